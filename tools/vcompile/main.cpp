// vcompile SOURCE... -o FOLDER [--mem-size]: compiles each script source to FOLDER/<class>.asm.
// Stops at the first error with "file:line: message" on standard error and exit code 1.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "script/compiler/Compiler.h"

namespace {

int Usage()
{
    std::fputs("usage: vcompile SOURCE... -o FOLDER [--mem-size]\n"
               "  Compiles each script source to FOLDER/<class name>.asm; a source must be named\n"
               "  after its class. --mem-size writes @mem_size to size the process block.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> sources;
    std::string folder;
    bool memSize = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            folder = argv[++i];
        else if (std::strcmp(argv[i], "--mem-size") == 0)
            memSize = true;
        else if (argv[i][0] == '-')
            return Usage();
        else
            sources.emplace_back(argv[i]);
    }
    if (sources.empty())
        return Usage();

    // The output folder is made when it is missing, as a build step expects.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "vcompile: cannot make the output folder %s: %s\n", folder.c_str(),
                         error.message().c_str());
            return 1;
        }
    }

    vesk::vesk_compile::Compiler compiler;
    compiler.SetOutputFolder(folder);
    compiler.SetWriteMemSize(memSize);
    for (const std::string& source : sources) {
        std::string outName;
        if (!compiler.Compile(source, &outName, nullptr, true)) {
            const auto& error = compiler.LastError();
            std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), error ? error->Line() : 0,
                         error ? error->Text().c_str() : "compilation failed");
            return 1;
        }
    }
    return 0;
}
