// The command-line script host: load an assembly file, run it, call its functions by name.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "script/Streams.h"
#include "script/VirtualMachine.h"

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

int Usage()
{
    std::fputs("usage: vesk FILE.asm [--call NAME]...\n"
               "  Loads FILE.asm, runs it from its entry address, then calls each NAME in order.\n"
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
        vm.LoadProcess(script, file, false, vesk::kSourceFile);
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
