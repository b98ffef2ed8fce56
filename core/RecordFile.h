// Record files: a header naming the kind of file, then a flat sequence of tagged fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace kfile {

class BackgroundCommit;

// Allocates bytes without clearing them: a record file's buffer is always written before it is
// read, and clearing megabytes of it first would cost as much as the writing.
template <class T> struct UninitializedAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// The bytes of a record file in memory.
using Bytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

enum FieldTag : std::uint32_t
{
    kTagInt = 'n',
    kTagFloat = 'f',
    kTagString = 's',
};

// The common part of the writer and the reader. Paths are real paths: resolve game paths first
// with platform::ResolvePath.
class FileHandle
{
public:
    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    virtual ~FileHandle() = default;

    // Writes or reads the header for the identifier; false when the file is not of that kind.
    virtual bool CheckIdentifier(std::string_view identifier) = 0;

    virtual void Close() = 0;
    bool IsOpen() const { return open_; }

protected:
    bool open_ = false;
    bool readMode_ = false;
};

// Writes a record file. The fields go to a temporary file that replaces the target only when
// Close succeeds, so a failed save never damages the previous one. Fields are gathered in a
// buffer and written in large pieces; a writer opened on memory keeps them all there.
class FileWriter : public FileHandle
{
public:
    ~FileWriter() override;

    bool CheckIdentifier(std::string_view identifier) override { return WriteHeader(identifier); }
    bool WriteHeader(std::string_view identifier);

    void Open(const std::filesystem::path& path, std::string_view identifier);
    // A record file in memory: Close ends it, TakeBytes hands it out.
    void OpenMemory(std::string_view identifier);
    // Commits the file; throws when it cannot be completed.
    void Close() override;
    // Writes the last bytes to the temporary file and leaves flushing it to disk and renaming it
    // over the target to another thread: the target changes when the returned commit finishes.
    // Throws when the bytes cannot be written (the target stays as it was).
    BackgroundCommit CloseInBackground();
    // Drops everything written since Open; the target stays as it was.
    void Abandon();
    Bytes TakeBytes() { return std::move(buffer_); }
    // Room for that many bytes ahead, so that a large file in memory is not copied as it grows.
    void Reserve(std::size_t bytes) { buffer_.reserve(bytes); }

    void Write(const void* bytes, std::size_t count);
    void WriteInt(std::int32_t value);
    void WriteFloat(float value);
    void WriteString(std::u16string_view text);

private:
    static constexpr std::size_t kFlushSize = 1 << 20;
    void Flush();
    // Appends n bytes to the buffer; gives where they go. Most fields fit in the room the buffer
    // has, which is checked here; the rest take GrowSlowly.
    std::uint8_t* Grow(std::size_t n)
    {
        const std::size_t at = buffer_.size();
        if (!open_ || buffer_.capacity() - at < n)
            return GrowSlowly(n);
        buffer_.resize(at + n);
        return buffer_.data() + at;
    }
    std::uint8_t* GrowSlowly(std::size_t n);
    // Writes the buffer out; throws (abandoning the file) when the bytes cannot be written.
    void FlushForClose();

    std::unique_ptr<platform::AtomicFile> file_ = std::make_unique<platform::AtomicFile>();
    Bytes buffer_;
    bool memory_ = false;
};

// Reads a record file field by field; every length is checked against the bytes that remain.
class FileLoader : public FileHandle
{
public:
    ~FileLoader() override;

    bool CheckIdentifier(std::string_view identifier) override { return ReadHeader(identifier); }
    bool ReadHeader(std::string_view identifier);

    // Reads the whole file at once: the fields are then taken from memory.
    void Open(const std::filesystem::path& path, std::string_view identifier);
    // A record file held in memory (as FileWriter::OpenMemory makes one).
    void OpenBytes(Bytes bytes, std::string_view identifier);
    void Close() override;

    // Reads up to count bytes; the rest of the buffer is left as it was. Returns the bytes read.
    std::size_t Read(void* buffer, std::size_t count);
    void ExpectTag(FieldTag tag);
    std::int32_t ReadInt();
    float ReadFloat();
    std::u16string ReadString();
    // A text field's code-page bytes up to its first zero, as they lie in the loaded file: valid
    // until the loader closes.
    std::string_view ReadStringBytes();

    // Bytes not yet read.
    std::uint64_t Remaining() const;
    // The tag of the next field without reading it; nothing at the end of the file.
    std::optional<std::uint32_t> PeekTag();

    // The identifier in a record file's header (for tools that read any kind); nothing when the
    // file cannot be read or has no record file header.
    static std::optional<std::string> ReadIdentifier(const std::filesystem::path& path);

private:
    void RequireOpen() const;
    // Reads exactly count bytes of a field's value; "File read operation fails" when the file
    // ends first.
    void ReadValue(void* buffer, std::size_t count);
    // The value of a 4-byte field of that tag.
    std::uint32_t ReadWord(FieldTag tag);

    void Start(std::string_view identifier);

    Bytes data_;
    std::uint64_t position_ = 0;
};

} // namespace kfile

// The full path of a file in the player's saved-game folder; the current folder when no such
// folder can be had.
std::filesystem::path GetDataPath(std::u16string_view fileName);
