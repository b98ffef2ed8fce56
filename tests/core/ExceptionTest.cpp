// The error record's defaults and the exact bytes of the HTML error log.
#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include "core/Exception.h"
#include "support/TempDir.h"

namespace {

// Runs the test body with a fresh user data folder (where the log goes) and a fresh current
// folder (where it must not go).
class ErrorLogTest : public ::testing::Test
{
protected:
    // The environment variable and the current folder belong to the whole process, so the old
    // folder is kept here for TearDown to restore.
    void SetUp() override
    {
        setenv("KORV_SAVE_DIR", dir_.Path().c_str(), 1);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(current_.Path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        unsetenv("KORV_SAVE_DIR");
        EXPECT_TRUE(std::filesystem::is_empty(current_.Path())) << "nothing is written to the current folder";
    }

    std::string Log() const { return TempDir::Read(dir_ / "ErrorLog.html"); }

    TempDir dir_;
    TempDir current_;
    std::filesystem::path previous_;
};

const char16_t kHeader[] = u"<html>\n<head><title>Korvane Error Log</title></head>\n"
                           u"<body text=\"#008000\" bgcolor=\"#000000\">\n<h2>Korvane Error Log</h2>\n";

// Builds the whole log a single record should give: header, fields in their fixed order, closing
// tags. Nothing is escaped here, so callers pass texts as they should appear in the file, with
// entities such as &lt; already written out.
std::string Expected(std::u16string_view file, int line, std::u16string_view description,
                     std::u16string_view sourceClass, std::u16string_view parameters)
{
    std::u16string text = kHeader;
    text += u"<p><b>Exception thrown from file: \"";
    text += file;
    text += u"\" at line no: ";
    // std::to_string gives narrow characters, which a UTF-16 string cannot append directly. Digits
    // and the minus sign are ASCII, so widening them one by one is exact; -5 becomes "-5".
    for (char c : std::to_string(line))
        text += static_cast<char16_t>(c);
    text += u"</b></p><p><b>Description:<br></b>";
    text += description;
    text += u"</p><p><b>Source Class:</b><font face=\"Courier\"> ";
    text += sourceClass;
    text += u"</font></p><p><b>Parameters:<br></b><font face=\"Courier\">";
    text += parameters;
    text += u"</font></p></body>\n</html>";
    return Utf16LeBytes(text, false);
}

TEST_F(ErrorLogTest, RecordWithParametersIsWrittenByteForByte)
{
    // The two %d take 3 and 7 in order, and the <br> in the format must reach the log as a line
    // break.
    const Exception error(u"Cannot find state", u"StateManager",
                          FormatParams("Availiable State Count: %d<br>State Index: %d", 3, 7), 42,
                          "world/StateManager.cpp");
    WriteErrorLog(error);
    EXPECT_EQ(Log(), Expected(u"world/StateManager.cpp", 42, u"Cannot find state", u"StateManager",
                              u"Availiable State Count: 3<br>State Index: 7"));
}

TEST_F(ErrorLogTest, MissingTextsTakeTheirDefaults)
{
    // Description, source class and file are empty and the parameters are absent, so each takes
    // its default text. The line number has no default: even -5 is printed as given.
    WriteErrorLog(Exception({}, {}, std::nullopt, -5, {}));
    EXPECT_EQ(Log(), Expected(u"not specified", -5, u"Unknown Error", u"Unknown Source", u"<none>"));
}

TEST_F(ErrorLogTest, SecondLogReplacesTheFirstAndLongParametersAreWhole)
{
    WriteErrorLog(Exception(u"first", u"A", std::nullopt, 1, "a.cpp"));
    // 5000 units is long enough to show that the parameters are not cut to a small fixed buffer.
    // As Expected holds one record only, text left from the first log would also fail the
    // comparison.
    const std::u16string longText(5000, u'x');
    WriteErrorLog(Exception(u"second", u"B", longText, 2, "b.cpp"));
    EXPECT_EQ(Log(), Expected(u"b.cpp", 2, u"second", u"B", longText));
}

// Texts in the log may come from outside (a save's name, a script's text, a file name): they are
// shown, never obeyed as markup; a parameter's line break stays a line break.
TEST_F(ErrorLogTest, MarkupInTheTextsIsWrittenAsText)
{
    WriteErrorLog(Exception(u"bad <script>x</script>", u"A&B", u"name: \"<img src=x>\"<br>next<BR/>", 3,
                            "dir/<f>.cpp"));
    // Angle brackets, ampersands and quotes become entities in every field, the file name
    // included. Only the break tags in the parameters survive, and <BR/> comes out in the plain
    // form <br>.
    EXPECT_EQ(Log(), Expected(u"dir/&lt;f&gt;.cpp", 3, u"bad &lt;script&gt;x&lt;/script&gt;", u"A&amp;B",
                              u"name: &quot;&lt;img src=x&gt;&quot;<br>next<br>"));
}

TEST_F(ErrorLogTest, LineEndsAreSingleLineFeedUnits)
{
    WriteErrorLog(Exception(u"x", u"y", std::nullopt, 1, "z"));
    const std::string log = Log();
    // Each UTF-16 unit takes two bytes, so an odd size would mean a torn unit and would put the
    // loop below out of step.
    ASSERT_EQ(log.size() % 2, 0u);
    // Steps by two to stay on unit boundaries; a carriage return is the low byte '\r' followed by
    // a zero high byte.
    for (std::size_t i = 0; i + 1 < log.size(); i += 2)
        EXPECT_FALSE(log[i] == '\r' && log[i + 1] == 0) << "CR at unit " << i / 2;
    // The length 6 is given because the text contains zero bytes; without it the string would end
    // after the line feed and match almost anything.
    EXPECT_NE(log.find(std::string("\n\0<\0h\0", 6)), std::string::npos);
}

TEST(ExceptionTest, ThrowMacroRecordsTheSourceLine)
{
    int line = 0;
    try {
        // The macro must stay on the very next line, or the expected number no longer matches the
        // one it records.
        line = __LINE__ + 1;
        KORV_THROW(u"Boom", u"Tester", FormatParams("Address: %d", 12));
    } catch (const Exception& error) {
        EXPECT_EQ(error.Line(), line);
        EXPECT_EQ(error.Description(), u"Boom");
        EXPECT_EQ(error.SourceClass(), u"Tester");
        EXPECT_EQ(error.Parameters().value(), u"Address: 12");
        // Only the file name is searched for, since the folder part of a source path depends on
        // how the build was run.
        EXPECT_NE(error.Summary().find("ExceptionTest.cpp"), std::string::npos);
    }
}

} // namespace
