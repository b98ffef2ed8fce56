// Default file and console streams, and the process-wide installed ones.
#include "script/Streams.h"

#include <cstdio>

#include "script/Exceptions.h"

namespace vesk {

namespace {

// Implements file and console access over C stdio and holds the process-wide pointers to the
// streams in use. A getter replaces a null pointer with its function-local default, so installing
// null or resetting brings the default back at the next get. The pointers own nothing.
FileStream* gFiles = nullptr;
ConsoleStream* gConsole = nullptr;

std::FILE* AsFile(FileStream::Handle h)
{
    return static_cast<std::FILE*>(h);
}

} // namespace

FileStream::Handle FStream::Open(const std::string& path, int mode)
{
    static const char* const kModes[] = {"rb", "wb", "ab", "w+b", "a+b"};
    // Guards the index into kModes, whose order matches FileStream::Mode: 3 opens with "w+b".
    if (mode < 0 || mode > 4)
        throw VMExcep(E1);
    std::FILE* f = std::fopen(path.c_str(), kModes[mode]);
    if (!f)
        throw VMExcep(E1);
    return f;
}

void FStream::Close(Handle file)
{
    // fclose on a null pointer is undefined, so a null handle is skipped.
    if (file)
        std::fclose(AsFile(file));
}

std::int64_t FStream::GetSize(Handle file)
{
    std::FILE* f = AsFile(file);
    std::rewind(f);
    if (std::fseek(f, 0, SEEK_END) != 0)
        throw VMExcep(E2);
    const long size = std::ftell(f);
    // Rewinding before the check leaves the position at the start even when ftell failed.
    std::rewind(f);
    if (size < 0)
        throw VMExcep(E2);
    return size;
}

std::int32_t FStream::Seek(Handle file, std::int32_t offset, bool fromCurrent)
{
    if (std::fseek(AsFile(file), offset, fromCurrent ? SEEK_CUR : SEEK_SET) != 0)
        throw VMExcep(E2);
    // Gives back the argument, not the new position: moving 10 on from 50 returns 10.
    return offset;
}

std::size_t FStream::Read(Handle file, void* buffer, std::size_t count)
{
    return std::fread(buffer, 1, count, AsFile(file));
}

std::size_t FStream::Write(Handle file, const void* buffer, std::size_t count)
{
    return std::fwrite(buffer, 1, count, AsFile(file));
}

void CStream::ReadLine(char* buffer, std::size_t size)
{
    // Without room for the terminator, no input is consumed either.
    if (size == 0)
        return;
    std::size_t n = 0;
    int c = std::getchar();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        c = std::getchar();
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        // An overlong word is still read to its end and the excess dropped: with size 4, "hello"
        // gives "hel". End of input before a word leaves an empty string.
        if (n + 1 < size)
            buffer[n++] = static_cast<char>(c);
        c = std::getchar();
    }
    buffer[n] = '\0';
}

void CStream::WriteLine(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

FileStream* GetFileStream()
{
    static FStream defaultFiles;
    if (!gFiles)
        gFiles = &defaultFiles;
    return gFiles;
}

ConsoleStream* GetConsoleStream()
{
    static CStream defaultConsole;
    if (!gConsole)
        gConsole = &defaultConsole;
    return gConsole;
}

void SetConsoleStream(ConsoleStream* console)
{
    gConsole = console;
}
void SetFileStream(FileStream* files)
{
    gFiles = files;
}

void ResetStreams()
{
    gFiles = nullptr;
    gConsole = nullptr;
}

} // namespace vesk
