// The script compiler's driver: source file in, assembly text out (to a file or to memory).
#pragma once

#include <optional>
#include <string>

#include "script/compiler/CompileError.h"
#include "script/compiler/Symbols.h"

namespace vesk::vesk_compile {

class Compiler
{
public:
    Compiler();

    // The folder that WriteAssemblyFile writes "<class name>.asm" into; empty is the current one.
    void SetOutputFolder(std::string folder) { outputFolder_ = std::move(folder); }
    const std::string& OutputFolder() const { return outputFolder_; }
    std::string OutputPath(const std::string& className) const;

    // Whether the assembly text sizes the process block with @mem_size (off by default: the
    // virtual machine's own block size then applies).
    void SetWriteMemSize(bool on) { writeMemSize_ = on; }
    bool WriteMemSize() const { return writeMemSize_; }

    const KeywordTable& Keywords() const { return keywords_; }

    // Compiles one source file. With toFile the text is written to the output folder and, when
    // outName is given, it receives "<class name>.asm" and the source must be named after the
    // class; memoryOut, when given, receives the text. Errors are reported on the console stream
    // and kept in LastError; returns whether the compilation succeeded.
    bool Compile(const std::string& sourcePath, std::string* outName, std::string* memoryOut, bool toFile);

    // As Compile, for a source held in memory; the text goes to memoryOut.
    bool CompileText(const std::string& source, std::string& memoryOut);

    const std::optional<CompileError>& LastError() const { return lastError_; }

private:
    bool Run(const std::string& sourcePath, const std::string* sourceText, std::string* outName,
             std::string* memoryOut, bool toFile);

    KeywordTable keywords_;
    bool writeMemSize_ = false;
    std::string outputFolder_;
    std::optional<CompileError> lastError_;
};

} // namespace vesk::vesk_compile
