// The command-line compiler: output files, the first error as "file:line: message", exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome
{
    // Holds -1 when the shell did not exit normally, so a crash cannot pass for an expected code.
    int exitCode;
    std::string errors;
};

class Vcompile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool_ = fs::path(KORV_TEST_BINARY_DIR) / "bin/vcompile";
        // The skip returns before dir_ is set. TearDown still runs after it, which is why it tests
        // for an empty path.
        if (!fs::exists(tool_))
            GTEST_SKIP() << "vcompile is not built";
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("korv_vcompile_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    Outcome Run(const std::string& args)
    {
        const fs::path err = dir_ / "stderr.txt";
        // Standard error goes to a file inside dir_, because system() hands back only a status.
        // TearDown removes that file with the outputs.
        const std::string command =
            tool_.string() + " " + args + " -o " + dir_.string() + " >/dev/null 2>" + err.string();
        const int status = std::system(command.c_str());
        std::ifstream in(err);
        std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors};
    }

    fs::path tool_;
    fs::path dir_;
};

TEST_F(Vcompile, CompilesEachSourceIntoTheFolder)
{
    Write("One.src", "class One { method void main() {} }");
    Write("Two.src", "class Two { method void main() {} }");
    const Outcome outcome = Run((dir_ / "One.src").string() + " " + (dir_ / "Two.src").string());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_TRUE(fs::exists(dir_ / "One.asm"));
    EXPECT_TRUE(fs::exists(dir_ / "Two.asm"));
}

TEST_F(Vcompile, StopsAtTheFirstErrorWithFileAndLine)
{
    Write("Bad.src", "class Bad {\n method void main() {\n x = 1\n }\n}");
    Write("Good.src", "class Good { method void main() {} }");
    const std::string bad = (dir_ / "Bad.src").string();
    const Outcome outcome = Run(bad + " " + (dir_ / "Good.src").string());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors, bad + ":4: Expected ;\n");
    // Good.src is valid but comes second, so its missing output shows that the run ended at
    // Bad.src.
    EXPECT_FALSE(fs::exists(dir_ / "Good.asm"));
}

} // namespace
