// The record dumper's text for a small file, and its refusal of broken ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "core/RecordFile.h"
#include "support/TempDir.h"

namespace {

struct Result
{
    // Stays -1 when the pipe cannot be opened.
    int status;
    std::string output;
};

Result Dump(const std::filesystem::path& file)
{
    // Error text is merged into standard output, since popen reads one stream and the refusal test
    // searches it for the tool's name.
    const std::string command =
        std::string(KORV_TEST_BINARY_DIR) + "/bin/dumprecord '" + file.string() + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    Result result{-1, {}};
    if (!pipe)
        return result;
    char buffer[256];
    // A line longer than 255 characters arrives in several pieces, which appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    result.status = WEXITSTATUS(pclose(pipe));
    return result;
}

TEST(DumpRecord, PrintsEveryFieldOnItsLine)
{
    TempDir dir;
    kfile::FileWriter writer;
    writer.Open(dir / "small.sav", "SAVE");
    writer.WriteInt(-3);
    // 0.1 has no exact float form. Nine significant digits identify any float, hence 0.100000001
    // below.
    writer.WriteFloat(0.1f);
    writer.WriteString(u"Caf\u00E9 \"Ace\"\r\n\\");
    writer.WriteString(u"");
    writer.Close();
    const Result result = Dump(dir / "small.sav");
    EXPECT_EQ(result.status, 0);
    // The accented letter comes out as the two UTF-8 bytes C3 A9, while quotes, line breaks and
    // the backslash are escaped, so each text stays on one line.
    EXPECT_EQ(result.output, "SAVE\n"
                             "n -3\n"
                             "f 0.100000001\n"
                             "s \"Caf\xC3\xA9 \\\"Ace\\\"\\r\\n\\\\\"\n"
                             "s \"\"\n");
}

TEST(DumpRecord, RefusesBrokenFiles)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Explicit lengths keep the embedded zero bytes, at which a plain literal would end. The last
    // case announces 255 units of text but holds two bytes.
    const Case cases[] = {
        {"no header", "hello"},
        {"unknown tag", std::string("FIOSAVE\0x\0\0\0", 12)},
        {"stray bytes", std::string("FIOSAVE\0n\0", 10)},
        {"text too long", std::string("FIOSAVE\0s\0\0\0\xFF\0\0\0ab", 18)},
    };
    for (const Case& c : cases) {
        const Result result = Dump(dir.Write("bad.sav", c.bytes));
        EXPECT_EQ(result.status, 1) << c.name << ": " << result.output;
        EXPECT_NE(result.output.find("dumprecord:"), std::string::npos) << c.name;
    }
}

} // namespace
