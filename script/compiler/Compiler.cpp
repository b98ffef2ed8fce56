// The driver: lexer, parser, linker and writer for one source.
#include "script/compiler/Compiler.h"

#include <filesystem>
#include <new>

#include "platform/Format.h"
#include "script/Exceptions.h"
#include "script/Streams.h"
#include "script/compiler/CodeGen.h"
#include "script/compiler/Lexer.h"
#include "script/compiler/Parser.h"

namespace vesk::vesk_compile {

namespace {

// The file name of a path without its folder (either separator) and without its extension.
std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot counts, so "a.b.src" gives "a.b". A dot in first place is not an
    // extension, and a name such as ".src" stays whole.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// Puts the engine's rethrow switch back however the compilation ends.
class RethrowOff
{
public:
    // SetRethrow hands back the setting it replaces, which is what the destructor puts back.
    RethrowOff() : before_(SetRethrow(false)) {}
    ~RethrowOff() { SetRethrow(before_); }
    RethrowOff(const RethrowOff&) = delete;
    RethrowOff& operator=(const RethrowOff&) = delete;

private:
    bool before_;
};

} // namespace

Compiler::Compiler()
{
    // Built once per compiler; the lexer of a run only holds a reference to this table.
    BuildKeywordTable(keywords_);
}

std::string Compiler::OutputPath(const std::string& className) const
{
    const std::string file = className + ".asm";
    if (outputFolder_.empty())
        return file;
    return (std::filesystem::path(outputFolder_) / file).string();
}

bool Compiler::Compile(const std::string& sourcePath, std::string* outName, std::string* memoryOut,
                       bool toFile)
{
    return Run(sourcePath, nullptr, outName, memoryOut, toFile);
}

bool Compiler::CompileText(const std::string& source, std::string& memoryOut)
{
    // The text pointer is what selects TokenizeText; "<memory>" serves only as the name in the
    // console line, since the file name check needs toFile.
    return Run("<memory>", &source, nullptr, &memoryOut, false);
}

bool Compiler::Run(const std::string& sourcePath, const std::string* sourceText, std::string* outName,
                   std::string* memoryOut, bool toFile)
{
    // Declared before the lexer and the generator, so it is destroyed after them, also when an
    // exception that is not caught below leaves the function.
    const RethrowOff rethrowOff;
    // The return value is read from lastError_, so an error left by an earlier run must go first.
    lastError_.reset();
    Lexer lexer(keywords_);
    CodeGen gen(*this);
    try {
        GetConsoleStream()->WriteLine(platform::Format("--> Compiling Script: %s", sourcePath.c_str()));
        if (sourceText)
            lexer.TokenizeText(*sourceText);
        else
            lexer.Tokenize(sourcePath);
        // The order matters: parsing emits operands as names, Link turns them into numbers, and
        // only then can the text be written.
        Parser parser(gen, lexer);
        parser.Parse();
        gen.Link();
        // Set before the check below, so the caller gets the expected name even when that check
        // fails. For "scripts/Door.src" holding class Door it is "Door.asm" and the check passes;
        // a class Gate in that file stops the run before an output file is written.
        if (toFile && outName) {
            *outName = gen.ClassName() + ".asm";
            if (BaseName(sourcePath) != gen.ClassName())
                throw CompileError("Source and Assembly filenames must be the same.", 0);
        }
        if (toFile)
            gen.WriteAssemblyFile();
        if (memoryOut)
            *memoryOut = gen.WriteAssemblyMemory();
    } catch (const CompileError& error) {
        // CompileError derives from VeskExcep, so its handler has to stand first; otherwise the
        // general one would take it and the line number would be lost.
        lastError_ = error;
        error.Report();
    } catch (const VeskExcep& error) {
        // An engine error (a file that cannot be opened or written): reported as the engine
        // reports it, kept with line 0.
        lastError_ = CompileError(error.message, 0);
        error.Report();
    } catch (const std::bad_alloc&) {
        lastError_ =
            CompileError("Internal Compiler Error: cannot allocate a swap buffer for compiling codes", 0);
        lastError_->Report();
    }
    // Reached after success and after the errors handled above alike.
    lexer.Clear();
    gen.Release();
    return !lastError_;
}

} // namespace vesk::vesk_compile
