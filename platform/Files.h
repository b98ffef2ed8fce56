// Whole-file reads and atomic writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Opens a regular file for reading ("rb"); nullptr for anything else. A FIFO or a device named
// where a file belongs is refused without blocking on it.
std::FILE* OpenForReading(const std::filesystem::path& path);

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// A file written in full or not at all: bytes go to a temporary file beside the target, and
// Commit flushes it to disk and renames it over the target. Without a successful Commit the
// temporary file is removed and the target is left as it was.
class AtomicFile
{
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(const std::filesystem::path& target);
    bool IsOpen() const { return file_ != nullptr; }
    bool Write(const void* data, std::size_t count);
    bool Commit();
    void Abandon();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path target_;
    std::filesystem::path temp_;
    bool failed_ = false;
};

bool WriteWholeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace platform
