// Whole-file reads, and files that are written in full or not at all.
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Reads regular files whole and replaces files through a temporary one. An AtomicFile goes through
// Open, Write and Commit in that order; a failed Write is remembered and makes Commit fail, and
// Abandon, also run by the destructor and by a new Open, clears up whatever is left.
mode_t DefaultFileMode()
{
    static const mode_t mode = [] {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644.
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

} // namespace

std::FILE* OpenForReading(const fs::path& path)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer; blocking again once the
    // descriptor is known to be a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info
    {
    };
    // Checking the descriptor instead of the path ensures that the file tested is the one read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& path)
{
    std::FILE* file = OpenForReading(path);
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got;
    // fread returns 0 at the end and on an error alike, so ferror decides afterwards whether the
    // bytes are complete.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

bool AtomicFile::Open(const fs::path& target)
{
    Abandon();
    target_ = target;
    // "save/a.dat" gives "save/.a.dat.XXXXXX". The temporary file lies in the target's folder
    // because rename cannot cross file systems.
    std::string pattern = (target.has_parent_path() ? target.parent_path() : fs::path(".")) /
                          ("." + target.filename().string() + ".XXXXXX");
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        std::remove(pattern.c_str());
        return false;
    }
    temp_ = pattern;
    failed_ = false;
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t count)
{
    if (!file_ || failed_)
        return false;
    if (count > 0 && std::fwrite(data, 1, count, file_) != count)
        failed_ = true;
    return !failed_;
}

bool AtomicFile::Commit()
{
    if (!file_)
        return false;
    // fflush hands the buffered bytes to the system before fsync forces them to disk; both must
    // precede the rename, or a crash could leave the new name on incomplete data.
    bool ok = !failed_ && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    // mkstemp makes the file 0600; a committed file gets the permissions of any new file.
    ok = ok && fchmod(fileno(file_), DefaultFileMode()) == 0;
    // fclose stands first so that it runs even after an earlier failure.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok)
        ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok)
        std::remove(temp_.c_str());
    // With the name cleared, a later Abandon has nothing to remove.
    temp_.clear();
    return ok;
}

void AtomicFile::Abandon()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

bool WriteWholeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    AtomicFile file;
    return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

} // namespace platform
