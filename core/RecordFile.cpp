// The record file writer and reader, and the saved-game folder.
#include "core/RecordFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

#include "core/BackgroundCommit.h"
#include "core/Exception.h"
#include "core/Resources.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"

namespace kfile {
namespace {

// Writes and reads files made of an eight-byte header followed by fields, where typed fields start
// with a four-byte little-endian tag. On the writing side the fields collect in a buffer that goes
// to an AtomicFile when it fills, and closing commits that file. On the reading side the whole
// file is loaded first and a position moves through it. Both sides must be opened before fields
// can move, and the reader must ask for fields in the order they were written, since the stored
// tag is checked against the type requested.
constexpr std::size_t kHeaderSize = 8;

// 'F' 'I' 'O' and the identifier in the code page, zero-padded to five bytes.
std::array<std::uint8_t, kHeaderSize> MakeHeader(std::string_view identifier)
{
    std::array<std::uint8_t, kHeaderSize> header{'F', 'I', 'O', 0, 0, 0, 0, 0};
    const std::string bytes = platform::Utf16ToCodePage(platform::Utf8ToUtf16(identifier));
    // Bytes past the fifth are dropped, so identifiers that agree in their first five give the
    // same header: "SAVE01" and "SAVE02" both store "SAVE0".
    for (std::size_t i = 0; i < bytes.size() && i < 5; ++i)
        header[3 + i] = static_cast<std::uint8_t>(bytes[i]);
    return header;
}

void PutU32(std::uint8_t* out, std::uint32_t value)
{
    // The lowest byte goes first whatever the machine's own order: 0x01020304 is stored as 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in)
{
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

[[noreturn]] void ThrowFileTypeError(std::string_view identifier)
{
    KORV_THROW(u"Current opened file is not the required file type", u"FileHandle",
               FormatParams("Required File Identifier: %.*s", static_cast<int>(identifier.size()),
                            identifier.data()));
}

[[noreturn]] void ThrowCannotOpen(const std::filesystem::path& path)
{
    KORV_THROW(u"Cannot create a specific file. Access Denied", u"FileHandle", std::nullopt);
}

} // namespace

// ---- FileWriter ----

FileWriter::~FileWriter()
{
    // A writer that is never closed did not finish its file: the old file stays.
    Abandon();
}

bool FileWriter::WriteHeader(std::string_view identifier)
{
    if (readMode_)
        return false;
    const auto header = MakeHeader(identifier);
    Write(header.data(), header.size());
    return true;
}

void FileWriter::Open(const std::filesystem::path& path, std::string_view identifier)
{
    // A file still open is completed first, so its commit may replace the earlier target, or
    // throw, before the new path is touched.
    if (open_)
        Close();
    if (!file_)
        file_ = std::make_unique<platform::AtomicFile>();
    if (!file_->Open(path))
        ThrowCannotOpen(path);
    // The state is set before the header goes out, because WriteHeader refuses in read mode and
    // Grow throws on a closed writer.
    open_ = true;
    readMode_ = false;
    memory_ = false;
    buffer_.clear();
    buffer_.reserve(kFlushSize);
    if (!CheckIdentifier(identifier)) {
        Abandon();
        ThrowFileTypeError(identifier);
    }
}

void FileWriter::OpenMemory(std::string_view identifier)
{
    if (open_)
        Close();
    open_ = true;
    readMode_ = false;
    memory_ = true;
    buffer_.clear();
    CheckIdentifier(identifier);
}

void FileWriter::Flush()
{
    // Memory writers keep their bytes here, which is why GrowSlowly can call this without asking
    // which kind of writer it serves.
    if (memory_ || buffer_.empty())
        return;
    const bool ok = file_->Write(buffer_.data(), buffer_.size());
    // Emptied on failure too, so the same bytes are not offered twice; clear keeps the capacity
    // for the next fields.
    buffer_.clear();
    if (!ok)
        KORV_THROW(u"File write operation fails", u"FileWriter", std::nullopt);
}

void FileWriter::FlushForClose()
{
    try {
        Flush();
    } catch (...) {
        Abandon();
        throw;
    }
    // Reached only after a good flush. The writer counts as closed before the commit, so a second
    // Close does not try a failed commit again.
    open_ = false;
}

void FileWriter::Close()
{
    if (!open_)
        return;
    if (memory_) {
        open_ = false;
        return;
    }
    FlushForClose();
    if (!file_->Commit())
        BackgroundCommit::ThrowNotCompleted();
}

BackgroundCommit FileWriter::CloseInBackground()
{
    if (!open_ || memory_) {
        Close();
        return BackgroundCommit();
    }
    FlushForClose();
    BackgroundCommit commit(std::move(file_));
    // Flush and Close use file_ without a null test, so the pointer just moved away is replaced at
    // once.
    file_ = std::make_unique<platform::AtomicFile>();
    return commit;
}

void FileWriter::Abandon()
{
    if (file_)
        file_->Abandon();
    if (!memory_)
        buffer_.clear();
    open_ = false;
}

std::uint8_t* FileWriter::GrowSlowly(std::size_t n)
{
    if (!open_)
        KORV_THROW(u"File is not create yet to perform write operation", u"FileWriter", std::nullopt);
    // For a file this empties the buffer, so the new bytes go to its start; in memory it does
    // nothing and the buffer must grow instead.
    Flush();
    const std::size_t at = buffer_.size();
    // Doubling keeps the copying of a growing memory file small: with 1000 bytes held, a capacity
    // of 1024 and 100 more wanted, 2048 are reserved. A piece that needs more than twice the
    // capacity gets room for its own size.
    if (buffer_.capacity() - at < n)
        buffer_.reserve(std::max(at + n, 2 * buffer_.capacity()));
    buffer_.resize(at + n);
    return buffer_.data() + at;
}

void FileWriter::Write(const void* bytes, std::size_t count)
{
    // Grow(0) still runs for an empty write so that a closed writer throws; memcpy is skipped
    // because the source may then be null.
    if (count > 0)
        std::memcpy(Grow(count), bytes, count);
    else
        Grow(0);
}

void FileWriter::WriteInt(std::int32_t value)
{
    // WriteInt(5) appends 6E 00 00 00 05 00 00 00. The pointer is good only until the next Grow,
    // which may move or empty the buffer.
    std::uint8_t* field = Grow(8);
    PutU32(field, kTagInt);
    PutU32(field + 4, static_cast<std::uint32_t>(value));
}

void FileWriter::WriteFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::uint8_t* field = Grow(8);
    PutU32(field, kTagFloat);
    PutU32(field + 4, bits);
}

void FileWriter::WriteString(std::u16string_view text)
{
    // One code-page byte for each character, converted straight into the buffer.
    std::uint8_t* field = Grow(8 + text.size());
    PutU32(field, kTagString);
    PutU32(field + 4, static_cast<std::uint32_t>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        field[8 + i] =
            static_cast<std::uint8_t>(c < 0x80 ? static_cast<char>(c) : platform::CharToCodePage(c));
    }
}

// ---- FileLoader ----

FileLoader::~FileLoader()
{
    Close();
}

bool FileLoader::ReadHeader(std::string_view identifier)
{
    std::array<std::uint8_t, kHeaderSize> header{};
    if (Read(header.data(), header.size()) != header.size())
        return false;
    return header == MakeHeader(identifier);
}

void FileLoader::Open(const std::filesystem::path& path, std::string_view identifier)
{
    // Closing first means that a failed open leaves an empty, closed loader rather than the
    // previous file.
    Close();
    std::FILE* file = platform::OpenForReading(path);
    struct stat info
    {
    };
    if (file && fstat(fileno(file), &info) != 0) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file)
        ThrowCannotOpen(path);
    // One read of the whole file: a saved game has millions of fields.
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        KORV_THROW(u"File read operation fails", u"FileLoader", std::nullopt);
    bytes.resize(got); // a file that shrank while it was read ends where the read ended
    data_ = std::move(bytes);
    Start(identifier);
}

void FileLoader::OpenBytes(Bytes bytes, std::string_view identifier)
{
    Close();
    data_ = std::move(bytes);
    Start(identifier);
}

void FileLoader::Start(std::string_view identifier)
{
    position_ = 0;
    // Read refuses a closed loader, so the flag goes up before the header check, and Close takes
    // it down if the check fails.
    open_ = true;
    readMode_ = true;
    if (!CheckIdentifier(identifier)) {
        Close();
        ThrowFileTypeError(identifier);
    }
}

void FileLoader::Close()
{
    data_.clear();
    data_.shrink_to_fit();
    position_ = 0;
    open_ = false;
}

void FileLoader::RequireOpen() const
{
    if (!open_)
        KORV_THROW(u"File is not open to perform read operation", u"FileLoader", std::nullopt);
}

std::size_t FileLoader::Read(void* buffer, std::size_t count)
{
    RequireOpen();
    // A short read is not an error here: with 3 bytes left and 8 asked for, 3 are copied and 3 is
    // returned. Callers that need all of them compare the count.
    const std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(count, Remaining()));
    if (got > 0)
        std::memcpy(buffer, data_.data() + position_, got);
    position_ += got;
    return got;
}

std::uint64_t FileLoader::Remaining() const
{
    return position_ < data_.size() ? data_.size() - position_ : 0;
}

std::optional<std::uint32_t> FileLoader::PeekTag()
{
    RequireOpen();
    if (Remaining() < 4)
        return std::nullopt;
    return GetU32(data_.data() + position_);
}

std::optional<std::string> FileLoader::ReadIdentifier(const std::filesystem::path& path)
{
    std::FILE* file = platform::OpenForReading(path);
    if (!file)
        return std::nullopt;
    std::uint8_t header[kHeaderSize];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // The count is tested first, since a short read leaves part of header unset.
    if (got != sizeof header || header[0] != 'F' || header[1] != 'I' || header[2] != 'O')
        return std::nullopt;
    std::string identifier;
    for (std::size_t i = 3; i < kHeaderSize && header[i] != 0; ++i)
        identifier += static_cast<char>(header[i]);
    return platform::Utf16ToUtf8(platform::CodePageToUtf16(identifier));
}

void FileLoader::ExpectTag(FieldTag tag)
{
    // Prefilled with FF so that a cut tag cannot match: a lone 6E at the end of the file reads as
    // FFFFFF6E, not as kTagInt.
    std::uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    Read(bytes, sizeof bytes);
    if (GetU32(bytes) != tag)
        KORV_THROW(u"Field type read from disk is different from field type requested", u"FileLoader",
                   std::nullopt);
}

void FileLoader::ReadValue(void* buffer, std::size_t count)
{
    // A value that the end of the file cuts short is a damaged file, never a value made whole
    // with zeros: a save whose last field is cut must not load as if it were complete.
    const std::uint64_t left = Remaining();
    if (Read(buffer, count) != count)
        KORV_THROW(u"File read operation fails", u"FileLoader",
                   FormatParams("Bytes Wanted: %zu<br>Bytes Left: %llu", count,
                                static_cast<unsigned long long>(left)));
}

std::uint32_t FileLoader::ReadWord(FieldTag tag)
{
    // The common case in one check; a short or mistyped field takes the path that says why.
    if (open_ && Remaining() >= 8 && GetU32(data_.data() + position_) == tag) {
        const std::uint32_t value = GetU32(data_.data() + position_ + 4);
        position_ += 8;
        return value;
    }
    // This path ends in an exception: ExpectTag throws for a closed loader or a wrong tag, and a
    // right tag with fewer than eight bytes left fails in ReadValue.
    ExpectTag(tag);
    std::uint8_t bytes[4] = {};
    ReadValue(bytes, sizeof bytes);
    return GetU32(bytes);
}

std::int32_t FileLoader::ReadInt()
{
    return static_cast<std::int32_t>(ReadWord(kTagInt));
}

float FileLoader::ReadFloat()
{
    const std::uint32_t bits = ReadWord(kTagFloat);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string_view FileLoader::ReadStringBytes()
{
    const std::uint32_t length = ReadWord(kTagString);
    // The length comes from the file: never take more than the file still holds.
    if (length > Remaining())
        KORV_THROW(u"Cannot allocate a string buffer to read text from file", u"FileLoader",
                   FormatParams("Text Length: %u<br>Bytes Left: %llu", length,
                                static_cast<unsigned long long>(Remaining())));
    std::string_view bytes(reinterpret_cast<const char*>(data_.data() + position_), length);
    // The position passes the full stored length even if the text stops earlier: a length of 5
    // holding "ab", a zero and two more bytes gives "ab", and the next field starts after all
    // five.
    position_ += length;
    const std::size_t zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

std::u16string FileLoader::ReadString()
{
    return platform::CodePageToUtf16(ReadStringBytes());
}

} // namespace kfile

std::filesystem::path GetDataPath(std::u16string_view fileName)
{
    std::filesystem::path folder =
        platform::SaveFolder(platform::Utf16ToUtf8(LoadResourceString(kResEditionTitle)));
    if (folder.empty())
        folder = std::filesystem::current_path();
    return folder / platform::Utf16ToUtf8(fileName);
}
