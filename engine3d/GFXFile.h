// Tagged binary files: the scene file (".dms"), the terrain map, the particle file and the light
// file. Three header bytes and a five-byte type tag, then typed fields, each a 32-bit type code
// (the field letter) and its value, read back in exactly the order they were written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/Math3D.h"

namespace gfxfile {

// Field type codes: the field letter in the low byte.
enum FieldCode : std::uint32_t
{
    kInt = 'n',      // 32-bit signed integer
    kFloat = 'f',    // 32-bit float
    kVector = 'v',   // three floats
    kMatrix = 'M',   // sixteen floats, row by row
    kText = 's',     // 32-bit length, then that many Windows-1252 bytes
    kFileName = 'l', // as kText
    kBytes = 'b',    // two fields: 'b' with the length, then 'b' with the bytes
};

constexpr std::size_t kHeaderBytes = 3;
constexpr std::size_t kTagBytes = 5;

// The type tags of a city's files.
constexpr std::string_view kSceneTag = "DMSXX";
constexpr std::string_view kTerrainTag = "MAPF";
constexpr std::string_view kParticleTag = "PARMF";
constexpr std::string_view kLightTag = "LIGT";

// The five tag bytes of a type tag, zero-padded.
std::string PaddedTag(std::string_view tag);
// Whether a file's tag is acceptable where `expected` is asked for. The scene tag stands for the
// family of tags that begin with "DMS"; every other tag must match exactly.
bool TagMatches(std::string_view fileTag, std::string_view expected);

} // namespace gfxfile

// An open file and what is left of it. Every failure throws CFileExcep.
class CGFXFileHandle
{
public:
    CGFXFileHandle() = default;
    CGFXFileHandle(const CGFXFileHandle&) = delete;
    CGFXFileHandle& operator=(const CGFXFileHandle&) = delete;
    virtual ~CGFXFileHandle();

    // Opens a game path (or a real absolute one) for reading and checks its header against the
    // expected type tag. A file still open is closed first.
    void OpenRead(std::u16string_view path, std::string_view expectedTag);
    void OpenRead(const std::filesystem::path& realPath, std::string_view expectedTag);
    // Reads up to count bytes; fewer at the end of the file. Throws when no file is open or the
    // read fails.
    std::size_t Read(void* destination, std::size_t count);
    void Close();

    bool IsOpen() const { return file_ != nullptr; }
    // Bytes between the read position and the end of the file.
    std::uint64_t Remaining() const { return size_ - position_; }

protected:
    // Non-zero when the open file is of the expected kind.
    virtual bool CheckFileType(std::string_view expectedTag) = 0;

private:
    std::FILE* file_ = nullptr;
    int mode_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

// Reads the typed fields of a tagged file. A field of another type than asked for, a field missing
// at the end of the file, and a value or length that runs past the end all throw CFileExcep; the
// file stays open for its owner to close.
class CGFXFileLoader : public CGFXFileHandle
{
public:
    void ExpectTag(std::uint32_t code);
    std::int32_t ReadInt();
    float ReadFloat();
    void ReadVector(D3DXVECTOR3& out);
    void ReadMatrix(D3DXMATRIX& out);
    std::u16string ReadText();
    std::u16string ReadFileName();
    // The two halves of a 'b' block: its length, then exactly count bytes.
    std::uint32_t ReadByteCount();
    void ReadBytes(void* destination, std::size_t count);

    // Refuses a count read from the file that is negative or larger than the items of at least
    // minBytesEach bytes that the rest of the file could hold: nothing is allocated for it.
    void CheckCount(std::int64_t count, std::uint64_t minBytesEach);
    // Refuses a value read from the file outside lo..hi, as a damaged field.
    void CheckRange(std::int64_t value, std::int64_t lo, std::int64_t hi);

    // The type tag of the open file, without its padding.
    const std::string& FileTag() const { return fileTag_; }

protected:
    bool CheckFileType(std::string_view expectedTag) override;

private:
    void ReadExactly(void* destination, std::size_t count);
    std::string ReadCodePageText(std::uint32_t code);

    std::string fileTag_;
};

// Builds a tagged file in memory; the scene writer and the tests make files with it.
class CGFXFileWriter
{
public:
    explicit CGFXFileWriter(std::string_view typeTag);

    void WriteInt(std::int32_t value);
    void WriteFloat(float value);
    void WriteVector(const D3DXVECTOR3& value);
    void WriteMatrix(const D3DXMATRIX& value);
    // UTF-16 text stored in Windows-1252 ('?' for what it cannot hold).
    void WriteText(std::u16string_view text);
    void WriteFileName(std::u16string_view name);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // A raw word, for files that break the format on purpose.
    void WriteRaw(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Writes the file in full or not at all.
    bool Save(const std::filesystem::path& realPath) const;

private:
    void Word(std::uint32_t value);
    void Encoded(std::uint32_t code, std::u16string_view text);

    std::vector<std::uint8_t> bytes_;
};
