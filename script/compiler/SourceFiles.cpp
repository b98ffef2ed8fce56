// Reading sources and writing assembly files through the installed file stream.
#include "script/compiler/SourceFiles.h"

#include "script/Exceptions.h"
#include "script/Streams.h"
#include "script/compiler/CompileError.h"

namespace vesk::vesk_compile {

namespace {

// Closes a file of the installed file stream however the block that opened it ends.
class OpenFile
{
public:
    OpenFile(const std::string& path, int mode) : files_(*GetFileStream()), handle_(files_.Open(path, mode))
    {
    }
    ~OpenFile() { files_.Close(handle_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    FileStream& Files() { return files_; }
    FileStream::Handle Handle() const { return handle_; }

private:
    FileStream& files_;
    FileStream::Handle handle_;
};

} // namespace

std::string ReadSourceFile(const std::string& path, std::size_t maxBytes)
{
    OpenFile file(path, FileStream::kRead);
    const std::int64_t size = file.Files().GetSize(file.Handle());
    // Refused before anything is allocated: the size comes from outside.
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes)
        throw CompileError("Source file is too large.", 0);
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t read = file.Files().Read(file.Handle(), text.data(), text.size());
    text.resize(read);
    return text;
}

void WriteOutputFile(const std::string& path, std::string_view text)
{
    OpenFile file(path, FileStream::kWrite);
    if (file.Files().Write(file.Handle(), text.data(), text.size()) != text.size())
        throw VMExcep(E1);
}

} // namespace vesk::vesk_compile
