// How a fuzz harness names its entry points. The same harness file builds two ways:
//  - with libFuzzer (KORV_FUZZ=ON, clang): the macro defines LLVMFuzzerInitialize and
//    LLVMFuzzerTestOneInput, and the file is a fuzzer program of its own;
//  - without (KORV_FUZZ_REPLAY, any compiler): the macro adds the harness to Targets(), and the
//    regression test feeds it every input that once found a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);
using Setup = void (*)();

struct Target
{
    const char* name; // the folder tools/fuzz_<name> that holds its seeds and regressions
    Setup setup;      // run once before the first input
    Entry entry;      // run for every input; a fault aborts
};

// The harnesses linked into this program.
inline std::vector<Target>& Targets()
{
    static std::vector<Target> targets;
    return targets;
}

struct Registrar
{
    Registrar(const char* name, Setup setup, Entry entry) { Targets().push_back({name, setup, entry}); }
};

// For harnesses that need nothing before the first input.
inline void NoSetup() {}

// Sends the console lines of the code under test to nowhere while fuzzing, so the fuzzer's own
// lines stay readable. The replay test keeps them: they explain a failure.
inline void QuietConsole()
{
#ifndef KORV_FUZZ_REPLAY
    if (!std::freopen("/dev/null", "w", stdout))
        return;
#endif
}

// A folder of this process's own for readers that take a file, removed when the program ends.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path dir =
            std::filesystem::temp_directory_path(error) / ("korv-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir, error);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return dir;
    }();
    return folder;
}

// Writes the input as the file `name` in the scratch folder and returns its path.
inline std::filesystem::path WriteScratch(std::string_view name, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = ScratchFolder() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// A broken promise of the code under test: stop here, with the reason on standard error.
[[noreturn]] inline void Fail(const char* target, const char* what)
{
    std::fprintf(stderr, "fuzz_%s: %s\n", target, what);
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace fuzz

#ifdef KORV_FUZZ_REPLAY
#define KORV_FUZZ_TARGET(name, setup, entry)                                                                 \
    static const ::fuzz::Registrar kFuzzTarget_##name(#name, setup, entry)
#else
#define KORV_FUZZ_TARGET(name, setup, entry)                                                                 \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                       \
    {                                                                                                        \
        setup();                                                                                             \
        return 0;                                                                                            \
    }                                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                        \
    {                                                                                                        \
        return entry(data, size);                                                                            \
    }                                                                                                        \
    static_assert(true, "")
#endif
