// Type tags, conversions, literal kinds and text forms.
#include "ScriptTestData.h"

namespace vesk::test {
namespace {

TEST(ValueTest, Conversions)
{
    struct Case
    {
        // Values are raw words, so a float goes in and comes out as its bit pattern.
        Word value;
        ValueType from;
        ValueType to;
        Word expected;
    };
    // Float to integer truncates toward zero: 3.9 gives 3 and -2.5 gives -2. NaN and values out of
    // range, such as 1e20, give 0x80000000. A negative INT becomes 0 as UINT, while UBYTE and W8
    // keep the low byte: 300 - 256 = 44, and 256 gives 0. A float turned into W16 keeps its bits,
    // DBL shares the float's 32-bit form, and an unknown tag such as 99 leaves the value alone.
    const Case cases[] = {
        {Bits(3.9f), ValueType::FLT, ValueType::INT, 3},
        {Bits(-2.5f), ValueType::FLT, ValueType::INT, static_cast<Word>(-2)},
        {static_cast<Word>(-1), ValueType::INT, ValueType::UINT, 0},
        {300, ValueType::INT, ValueType::UBYTE, 44},
        {0, ValueType::INT, ValueType::UBYTE, 0},
        {256, ValueType::INT, ValueType::W8, 0},
        {Bits(2.0f), ValueType::FLT, ValueType::W16, Bits(2.0f)},
        {5, ValueType::INT, ValueType::BOOL, 1},
        {7, ValueType::INT, ValueType::FLT, Bits(7.0f)},
        {Bits(1.25f), ValueType::DBL, ValueType::FLT, Bits(1.25f)},
        {Bits(std::numeric_limits<float>::quiet_NaN()), ValueType::FLT, ValueType::INT, 0x80000000u},
        {Bits(1e20f), ValueType::FLT, ValueType::LNG, 0x80000000u},
        {9, ValueType::INT, static_cast<ValueType>(99), 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertValue(c.value, c.from, c.to), c.expected)
            << c.value << " " << GetTypeTagName(c.from) << " -> " << GetTypeTagName(c.to);
}

TEST(ValueTest, LiteralKinds)
{
    struct Case
    {
        const char* text;
        ValueType kind;
    };
    // One inner minus still counts as an integer ("12-3"), two make it text ("1-2-3"). A float may
    // have one point and an exponent marked e or d; a second point or a second e makes it text.
    // Words for true and false match in either case and by first letter, and empty text counts as
    // BOOL.
    const Case cases[] = {
        {"12", ValueType::INT},    {"-7", ValueType::INT},    {"12-3", ValueType::INT},
        {"019", ValueType::INT},   {"1.5", ValueType::FLT},   {"2e10", ValueType::FLT},
        {"-1e-5", ValueType::FLT}, {"3d2", ValueType::FLT},   {"1.2.3", ValueType::STR},
        {"1e5e", ValueType::STR},  {"+-1", ValueType::STR},   {"abc", ValueType::STR},
        {"True", ValueType::BOOL}, {"f", ValueType::BOOL},    {"FALSE", ValueType::BOOL},
        {"", ValueType::BOOL},     {"\"x\"", ValueType::STR}, {"1-2-3", ValueType::STR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuessLiteralType(c.text), c.kind) << c.text;
}

TEST(ValueTest, TextForms)
{
    struct Case
    {
        Word value;
        ValueType tag;
        const char* text;
    };
    // A REF is padded to four hex digits, so 26 becomes 0x001a. A STR value prints as its number,
    // not as the text it may refer to.
    const Case cases[] = {
        {Bits(1.5f), ValueType::FLT, "1.500000"},
        {26, ValueType::REF, "0x001a"},
        {3, ValueType::NA, "#3"},
        {1, ValueType::BOOL, "true"},
        {0, ValueType::BOOL, "false"},
        {static_cast<Word>(-4), ValueType::INT, "-4"},
        {12, ValueType::STR, "12"},
    };
    for (const Case& c : cases) {
        // FormatValue appends to the string it is given; the leading "x" would be lost if it
        // overwrote it.
        std::string s = "x";
        FormatValue(s, c.value, c.tag);
        EXPECT_EQ(s, std::string("x") + c.text);
    }
}

TEST(ValueTest, NameTables)
{
    ValueType t;
    ASSERT_TRUE(LookupSourceType("long", t));
    EXPECT_EQ(t, ValueType::LNG);
    ASSERT_TRUE(LookupSourceType("byte", t));
    EXPECT_EQ(t, ValueType::BYTE);
    ASSERT_TRUE(LookupSourceType("int", t));
    EXPECT_EQ(t, ValueType::INT);
    // Lookups are case-sensitive: source type names are lower case, tags upper case.
    EXPECT_FALSE(LookupSourceType("INT", t));
    // Returns the tag's number, or -1 when there is no such tag.
    EXPECT_EQ(LookupTypeTag("REF"), 14);
    EXPECT_EQ(LookupTypeTag("ref"), -1);
    EXPECT_STREQ(GetTypeTagName(ValueType::UBYTE), "UBYTE");
    EXPECT_STREQ(GetSourceTypeName(ValueType::NA), "void");
    EXPECT_STREQ(GetMnemonic(9), "external_call");
    EXPECT_STREQ(GetMnemonic(39), "sleep");
    // Opcode 39 is the last with a name; the number after it gives an empty string rather than a
    // null pointer.
    EXPECT_STREQ(GetMnemonic(40), "");
    EXPECT_EQ(ValueTypeSize(ValueType::W16), 2);
    EXPECT_EQ(ValueTypeSize(ValueType::BOOL), 1);
    // A tag outside the table counts as a full four-byte word.
    EXPECT_EQ(ValueTypeSize(static_cast<ValueType>(-3)), 4);
}

TEST(ValueTest, NumberReadersIgnoreTheLocale)
{
    EXPECT_EQ(ParseLeadingInt("019", false), 19);
    // The flag widens the accepted range to unsigned 32 bits. 4294967295 is 2^32 - 1, so it passes
    // with the flag and gives nullopt without it.
    EXPECT_EQ(ParseLeadingInt("4294967295", true), 4294967295LL);
    EXPECT_EQ(ParseLeadingInt("4294967295", false), std::nullopt);
    EXPECT_EQ(ParseLeadingInt("99999999999999999999", true), std::nullopt);
    EXPECT_EQ(ParseLeadingInt("-2147483648", false), -2147483648LL);
    EXPECT_FLOAT_EQ(ParseLeadingFloat("2.5"), 2.5f);
    // A d marks the exponent just as e does: -1 times 10^2 is -100.
    EXPECT_FLOAT_EQ(ParseLeadingFloat("-1d2"), -100.0f);
    EXPECT_FLOAT_EQ(ParseLeadingFloat("+.5x"), 0.5f);
    // Overflow gives infinity and text without a number gives 0, so the float reader has no
    // separate failure result, unlike ParseLeadingInt.
    EXPECT_EQ(ParseLeadingFloat("1e999"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseLeadingFloat("abc"), 0.0f);
    EXPECT_EQ(FormatFixed(2.5f, 4), "2.5000");
}

class ReportTest : public EngineTest
{
};

TEST_F(ReportTest, ReportLinesThroughTheConsole)
{
    // Report writes to the console only while rethrowing is off; otherwise it throws.
    SetRethrow(false);
    VMExcep(E26).Report();
    SyntaxError(E8, 12, "a.asm").Report();
    RunTimeError(E30, 7).Report();
    // The prefix shows where an error arose: VMExcep has no place, SyntaxError adds file and line,
    // and RunTimeError adds the instruction's label.
    const std::vector<std::string> expected = {
        "--> error E26 (high) : Global function with given identifier does not exist\n",
        "\n--> file \"a.asm\" line no. (12) : error E8 (high) : Invalid or unknown Assemblies "
        "instruction\n\n",
        "\n--> line-label (7) : error E30 (high) : Divide by zero. Undefined result\n\n",
    };
    EXPECT_EQ(console.lines, expected);
    // The 400-character file name would make the line far longer; it is cut to 255 characters.
    EXPECT_EQ(SyntaxError(E8, 1, std::string(400, 'x')).ReportLine().size(), 255u);
}

TEST_F(ReportTest, RethrowSwitchFollowsReportOnly)
{
    {
        // Constructing a machine sets the rethrow switch, which is read through a free function
        // and is not tied to one machine.
        VirtualMachine vm(Settings(false));
        EXPECT_TRUE(GetRethrow());
        try {
            SyntaxError(E8, 12, "a.asm").Report();
            FAIL() << "not thrown";
        } catch (const SyntaxError& e) {
            // The exception arrives with its own type and location, not reduced to a base error.
            EXPECT_EQ(e.line, 12);
            EXPECT_EQ(e.file, "a.asm");
        }
        EXPECT_TRUE(console.lines.empty());
    }
    VirtualMachine vm(Settings(true));
    EXPECT_FALSE(GetRethrow());
    SyntaxError(E8, 12, "a.asm").Report();
    EXPECT_EQ(console.lines.size(), 1u);
    VMSettings s;
    // Fetching the current settings first keeps the other fields as they were when Configure takes
    // the whole struct.
    vm.GetSettings(s);
    s.reportOnly = 0;
    s.traceFlags = 4;
    vm.Configure(s);
    EXPECT_TRUE(GetRethrow());
    EXPECT_EQ(GetTraceBits(), 4);
}

TEST_F(ReportTest, EveryCodeHasItsMessage)
{
    for (int code = 0; code < kErrorCount; ++code)
        EXPECT_GT(std::string(ErrorMessage(code)).size(), 10u) << code;
    EXPECT_STREQ(ErrorMessage(35), "Compile-time Error from the Vesk Compiler");
    EXPECT_STREQ(ErrorMessage(36), "Script stopped: it ran longer than a script may run");
    // A code past the last message gives an empty string, which is also what the length check
    // above would catch for a code without a text.
    EXPECT_STREQ(ErrorMessage(37), "");
}

} // namespace
} // namespace vesk::test
