// Reading and writing tagged binary files.
#include "engine3d/GFXFile.h"

#include <cstring>
#include <system_error>

#include "engine3d/Excep.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// Reads and writes files made of an eight-byte header and type tag followed by fields, each a
// 32-bit code and its value. OpenRead notes the file size and checks the tag, which leaves the
// position at the first field; the typed reads then go forward only, so they must be called in the
// order in which the fields were written. Read keeps count of the bytes taken, and text lengths
// found in the file are measured against what remains. CGFXFileWriter produces the same layout in
// memory, and Save stores it in one go.
constexpr const char16_t* kFieldTypeMessage =
    u"Field type read from disk is different from field type requested";
constexpr const char16_t* kReadMessage = u"File read operation fails";

// Builds the value low byte first whatever the machine's own order: 6E 00 00 00 gives the code
// 'n'. The casts come before the shifts because a byte promoted to signed int could not hold a top
// byte of 0x80 or more.
std::uint32_t LoadWord(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float WordToFloat(std::uint32_t word)
{
    float value;
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

} // namespace

namespace gfxfile {

std::string PaddedTag(std::string_view tag)
{
    // Longer tags are cut and shorter ones filled: "LIGT" becomes those four letters and one zero
    // byte.
    std::string padded(tag.substr(0, kTagBytes));
    padded.resize(kTagBytes, '\0');
    return padded;
}

bool TagMatches(std::string_view fileTag, std::string_view expected)
{
    const std::string file = PaddedTag(fileTag);
    if (expected == kSceneTag)
        return file.compare(0, 3, "DMS") == 0;
    return file == PaddedTag(expected);
}

} // namespace gfxfile

// ---- CGFXFileHandle ----

CGFXFileHandle::~CGFXFileHandle()
{
    Close();
}

void CGFXFileHandle::OpenRead(std::u16string_view path, std::string_view expectedTag)
{
    OpenRead(platform::ResolvePath(path), expectedTag);
}

void CGFXFileHandle::OpenRead(const std::filesystem::path& realPath, std::string_view expectedTag)
{
    Close();
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(realPath, ec);
    // The error_code overloads report failure without throwing, so a missing file, a folder and a
    // failed size query all end in the one exception below.
    const std::uintmax_t size = regular ? std::filesystem::file_size(realPath, ec) : 0;
    std::FILE* file = regular && !ec ? platform::OpenForReading(realPath) : nullptr;
    if (!file)
        throw CFileExcep(u"Cannot open a specific file");
    // Set before the tag check, because CheckFileType reads through Read, which needs the open
    // file and advances position_.
    file_ = file;
    mode_ = 1;
    size_ = size;
    position_ = 0;
    if (!CheckFileType(expectedTag))
        throw CFileExcep(u"Current opened file is not the required file type");
}

std::size_t CGFXFileHandle::Read(void* destination, std::size_t count)
{
    if (!file_)
        throw CFileExcep(u"File is not opened yet to perform write operation");
    const std::size_t got = count ? std::fread(destination, 1, count, file_) : 0;
    // A short count at the end of the file is a normal result; ferror picks out the real failure.
    if (got < count && std::ferror(file_))
        throw CFileExcep(kReadMessage);
    position_ += got;
    return got;
}

void CGFXFileHandle::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    size_ = position_ = 0;
}

// ---- CGFXFileLoader ----

bool CGFXFileLoader::CheckFileType(std::string_view expectedTag)
{
    if (!IsOpen())
        return false;
    char header[gfxfile::kHeaderBytes + gfxfile::kTagBytes];
    if (Read(header, sizeof header) != sizeof header)
        return false;
    const std::string_view tag(header + gfxfile::kHeaderBytes, gfxfile::kTagBytes);
    fileTag_ = std::string(tag.substr(0, tag.find('\0')));
    return gfxfile::TagMatches(tag, expectedTag);
}

void CGFXFileLoader::ReadExactly(void* destination, std::size_t count)
{
    if (count > Remaining())
        throw CFileExcep(kReadMessage);
    // Still needed after the size test, as the file may have become shorter since it was opened.
    if (Read(destination, count) != count)
        throw CFileExcep(kReadMessage);
}

void CGFXFileLoader::ExpectTag(std::uint32_t code)
{
    // At the end of the file these bytes stay 0xFF, giving 0xFFFFFFFF, which equals none of the
    // field codes, so a missing field fails the same test as a wrong one.
    std::uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    Read(bytes, sizeof bytes);
    if (LoadWord(bytes) != code)
        throw CFileExcep(kFieldTypeMessage);
}

std::int32_t CGFXFileLoader::ReadInt()
{
    ExpectTag(gfxfile::kInt);
    std::uint8_t bytes[4];
    ReadExactly(bytes, sizeof bytes);
    return static_cast<std::int32_t>(LoadWord(bytes));
}

float CGFXFileLoader::ReadFloat()
{
    ExpectTag(gfxfile::kFloat);
    std::uint8_t bytes[4];
    ReadExactly(bytes, sizeof bytes);
    return WordToFloat(LoadWord(bytes));
}

void CGFXFileLoader::ReadVector(D3DXVECTOR3& out)
{
    ExpectTag(gfxfile::kVector);
    std::uint8_t bytes[12];
    ReadExactly(bytes, sizeof bytes);
    out = D3DXVECTOR3(WordToFloat(LoadWord(bytes)), WordToFloat(LoadWord(bytes + 4)),
                      WordToFloat(LoadWord(bytes + 8)));
}

void CGFXFileLoader::ReadMatrix(D3DXMATRIX& out)
{
    ExpectTag(gfxfile::kMatrix);
    std::uint8_t bytes[64];
    ReadExactly(bytes, sizeof bytes);
    // Value 6 comes from bytes 24 to 27 and goes to m[1][2].
    for (int i = 0; i < 16; ++i)
        out.m[i / 4][i % 4] = WordToFloat(LoadWord(bytes + 4 * i));
}

std::string CGFXFileLoader::ReadCodePageText(std::uint32_t code)
{
    ExpectTag(code);
    std::uint8_t lengthBytes[4];
    ReadExactly(lengthBytes, sizeof lengthBytes);
    const std::uint32_t length = LoadWord(lengthBytes);
    // A length that the rest of the file cannot hold is refused before anything is allocated.
    if (length > Remaining())
        throw CFileExcep(code == gfxfile::kText
                             ? u"Cannot allocate a string buffer to read text from file"
                             : u"Cannot allocate a string buffer to read file name from file");
    std::string bytes(length, '\0');
    // The full length is consumed even when a zero byte comes sooner: "ab", a zero and "cd" give
    // "ab", and the next field still starts in the right place.
    ReadExactly(bytes.data(), length);
    // The text ends at its first zero byte.
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

std::u16string CGFXFileLoader::ReadText()
{
    return platform::CodePageToUtf16(ReadCodePageText(gfxfile::kText));
}

std::u16string CGFXFileLoader::ReadFileName()
{
    return platform::CodePageToUtf16(ReadCodePageText(gfxfile::kFileName));
}

std::uint32_t CGFXFileLoader::ReadByteCount()
{
    ExpectTag(gfxfile::kBytes);
    std::uint8_t bytes[4];
    ReadExactly(bytes, sizeof bytes);
    // Not compared with the rest of the file here; a caller that allocates from it can pass it to
    // CheckCount first.
    return LoadWord(bytes);
}

void CGFXFileLoader::ReadBytes(void* destination, std::size_t count)
{
    ExpectTag(gfxfile::kBytes);
    ReadExactly(destination, count);
}

void CGFXFileLoader::CheckCount(std::int64_t count, std::uint64_t minBytesEach)
{
    if (count < 0)
        throw CFileExcep(kFieldTypeMessage);
    // Dividing avoids the overflow that count times minBytesEach could cause: with 100 bytes left
    // and 12 each, 8 items pass and 9 are refused. A minimum of 0 leaves the count without an
    // upper limit.
    if (minBytesEach > 0 && static_cast<std::uint64_t>(count) > Remaining() / minBytesEach)
        throw CFileExcep(kFieldTypeMessage);
}

void CGFXFileLoader::CheckRange(std::int64_t value, std::int64_t lo, std::int64_t hi)
{
    if (value < lo || value > hi)
        throw CFileExcep(kFieldTypeMessage);
}

// ---- CGFXFileWriter ----

CGFXFileWriter::CGFXFileWriter(std::string_view typeTag)
{
    static constexpr char kHeader[gfxfile::kHeaderBytes] = {'G', 'F', 'X'};
    bytes_.insert(bytes_.end(), kHeader, kHeader + gfxfile::kHeaderBytes);
    const std::string tag = gfxfile::PaddedTag(typeTag);
    bytes_.insert(bytes_.end(), tag.begin(), tag.end());
}

void CGFXFileWriter::Word(std::uint32_t value)
{
    // Low byte first, as LoadWord expects.
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CGFXFileWriter::WriteInt(std::int32_t value)
{
    Word(gfxfile::kInt);
    Word(static_cast<std::uint32_t>(value));
}

void CGFXFileWriter::WriteFloat(float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    Word(gfxfile::kFloat);
    Word(word);
}

void CGFXFileWriter::WriteVector(const D3DXVECTOR3& value)
{
    Word(gfxfile::kVector);
    for (float f : {value.x, value.y, value.z}) {
        std::uint32_t word;
        std::memcpy(&word, &f, sizeof word);
        Word(word);
    }
}

void CGFXFileWriter::WriteMatrix(const D3DXMATRIX& value)
{
    Word(gfxfile::kMatrix);
    for (int i = 0; i < 16; ++i) {
        std::uint32_t word;
        std::memcpy(&word, &value.m[i / 4][i % 4], sizeof word);
        Word(word);
    }
}

void CGFXFileWriter::Encoded(std::uint32_t code, std::u16string_view text)
{
    // The length counts converted bytes, not UTF-16 units, so the conversion has to come first. No
    // terminating zero is added.
    const std::string bytes = platform::Utf16ToCodePage(text);
    Word(code);
    Word(static_cast<std::uint32_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void CGFXFileWriter::WriteText(std::u16string_view text)
{
    Encoded(gfxfile::kText, text);
}

void CGFXFileWriter::WriteFileName(std::u16string_view name)
{
    Encoded(gfxfile::kFileName, name);
}

void CGFXFileWriter::WriteBytes(std::span<const std::uint8_t> bytes)
{
    // Code, length and code again put 12 bytes before the data, so 10 bytes take 22; ReadByteCount
    // consumes the first two words, ReadBytes the third and the data.
    Word(gfxfile::kBytes);
    Word(static_cast<std::uint32_t>(bytes.size()));
    Word(gfxfile::kBytes);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void CGFXFileWriter::WriteRaw(std::span<const std::uint8_t> bytes)
{
    // Neither code nor length is added; the layout is the caller's.
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

bool CGFXFileWriter::Save(const std::filesystem::path& realPath) const
{
    return platform::WriteWholeFileAtomically(realPath, bytes_);
}
