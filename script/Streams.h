// The two stream interfaces through which the engine reads files and talks to a console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// A file service that holds no file of its own: Open hands out an opaque handle that the caller
// passes back to the other operations. Modes are binary.
class FileStream
{
public:
    using Handle = void*;
    enum Mode : int
    {
        kRead = 0,       // rb
        kWrite = 1,      // wb: new or truncated
        kAppend = 2,     // ab
        kReadWrite = 3,  // w+b: new or truncated
        kReadAppend = 4, // a+b
    };

    virtual ~FileStream() = default;
    // VMExcep E1 when the file cannot be opened.
    virtual Handle Open(const std::string& path, int mode) = 0;
    virtual void Close(Handle file) = 0;
    // Size in bytes; the position is at the start afterwards.
    virtual std::int64_t GetSize(Handle file) = 0;
    virtual void Flush(Handle file) = 0;
    // fromCurrent: relative to the current position, else to the start. VMExcep E2 on failure.
    virtual std::int32_t Seek(Handle file, std::int32_t offset, bool fromCurrent) = 0;
    virtual std::size_t Read(Handle file, void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(Handle file, const void* buffer, std::size_t count) = 0;
};

// The standard runtime's buffered files. Flush does nothing.
class FStream : public FileStream
{
public:
    Handle Open(const std::string& path, int mode) override;
    void Close(Handle file) override;
    std::int64_t GetSize(Handle file) override;
    void Flush(Handle file) override {}
    std::int32_t Seek(Handle file, std::int32_t offset, bool fromCurrent) override;
    std::size_t Read(Handle file, void* buffer, std::size_t count) override;
    std::size_t Write(Handle file, const void* buffer, std::size_t count) override;
};

// A console. Every trace and error report of the engine is one WriteLine; the game installs its
// own console, whose ReadLine gives no input.
class ConsoleStream
{
public:
    virtual ~ConsoleStream() = default;
    // Fills the caller's buffer with a zero-terminated line of at most size - 1 characters.
    virtual void ReadLine(char* buffer, std::size_t size) = 0;
    virtual void WriteLine(std::string_view text) = 0;
};

// Standard input and output: ReadLine reads one whitespace-delimited word; WriteLine writes the
// text and a line feed.
class CStream : public ConsoleStream
{
public:
    void ReadLine(char* buffer, std::size_t size) override;
    void WriteLine(std::string_view text) override;
};

// The installed streams; an FStream or CStream is made on first use and kept for the process.
FileStream* GetFileStream();
ConsoleStream* GetConsoleStream();
// Installs a stream; the caller keeps ownership and must keep it alive while it is installed.
void SetConsoleStream(ConsoleStream* console);
void SetFileStream(FileStream* files);
// Forgets both installed streams without deleting them (called once before anything starts).
void ResetStreams();

} // namespace vesk
