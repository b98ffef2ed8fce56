// The command-line script host: load an assembly file (or compile a script source in memory),
// run it, call its functions by name.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "script/Streams.h"
#include "script/VirtualMachine.h"
#include "script/compiler/Compiler.h"

namespace {

// Console lines of the scripts go to standard output, one line each.
class StdoutConsole : public vesk::ConsoleStream
{
public:
    void ReadLine(char* buffer, std::size_t size) override { input_.ReadLine(buffer, size); }
    void WriteLine(std::string_view text) override
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }

private:
    vesk::CStream input_;
};

// The compiler's own console lines go to standard error, so that standard output carries only
// what the script writes.
class StderrConsole : public vesk::ConsoleStream
{
public:
    void ReadLine(char* buffer, std::size_t size) override
    {
        if (size > 0)
            buffer[0] = '\0';
    }
    void WriteLine(std::string_view text) override
    {
        std::fwrite(text.data(), 1, text.size(), stderr);
        if (text.empty() || text.back() != '\n')
            std::fputc('\n', stderr);
    }
};

bool IsSource(const std::string& file)
{
    return file.size() > 4 && file.ends_with(".src");
}

// Compiles a script source to assembly text in memory; on a compile error prints
// "FILE:LINE: message" on standard error and gives nullopt.
std::optional<std::string> CompileSource(const std::string& file, vesk::ConsoleStream& scriptConsole)
{
    StderrConsole compilerConsole;
    vesk::SetConsoleStream(&compilerConsole);
    vesk::vesk_compile::Compiler compiler;
    std::string text;
    const bool compiled = compiler.Compile(file, nullptr, &text, false);
    vesk::SetConsoleStream(&scriptConsole);
    if (compiled)
        return text;
    const auto& error = compiler.LastError();
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), error ? error->Line() : 0,
                 error ? error->Text().c_str() : "compilation failed");
    return std::nullopt;
}

int Usage()
{
    std::fputs("usage: vesk FILE.asm|FILE.src [--call NAME]...\n"
               "  Loads FILE.asm (or compiles FILE.src in memory), runs it from its entry address,\n"
               "  then calls each NAME in order. A compile error is reported as FILE:LINE: message.\n"
               "  Script output goes to standard output; a script error goes to standard error\n"
               "  and ends the program with exit code 1.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string file;
    std::vector<std::string> calls;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--call" && i + 1 < argc)
            calls.emplace_back(argv[++i]);
        else if (arg == "--help" || arg == "-h" || !file.empty() || arg.starts_with("--"))
            return Usage();
        else
            file = arg;
    }
    if (file.empty())
        return Usage();

    StdoutConsole console;
    vesk::ResetStreams();
    vesk::SetConsoleStream(&console);
    try {
        vesk::VMSettings settings; // reportOnly off: every engine error reaches the catch below
        vesk::VirtualMachine vm(settings);
        vesk::Script script;
        if (IsSource(file)) {
            const std::optional<std::string> text = CompileSource(file, console);
            if (!text)
                return 1;
            vm.LoadProcess(script, *text, false, vesk::kSourceMemory);
        } else {
            vm.LoadProcess(script, file, false, vesk::kSourceFile);
        }
        vm.Run(script);
        for (const std::string& name : calls)
            vm.CallFunction(script, script.GetFunction(name));
        std::fflush(stdout);
        return 0;
    } catch (const vesk::VeskExcep& error) {
        std::fflush(stdout);
        const std::string line = error.ReportLine();
        std::fputs(line.c_str(), stderr);
        if (line.empty() || line.back() != '\n')
            std::fputc('\n', stderr);
        return 1;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "vesk: %s\n", error.what());
        return 1;
    }
}
