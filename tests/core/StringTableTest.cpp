// The language file's entries and syntax errors, and the glyph indices of the character set.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "support/TempDir.h"

namespace {

// Each case checks just the ids it lists, and an id not in the text gives the empty text instead
// of an error. Of the two entries with id 7 the one read first stays. An id such as 12x is read up
// to the blank, but its value comes from the leading digits, 12.
TEST(StringTable, ParsesEntries)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        std::vector<std::pair<int, std::u16string>> expected;
    };
    const Case cases[] = {
        {"two entries", u"1 \"One\"\r\n2 \"Two\"", {{1, u"One"}, {2, u"Two"}}},
        {"empty quotes", u"5 \"\"", {{5, u""}}},
        {"multi-line text", u"3 \"line one\r\nline two\"", {{3, u"line one\r\nline two"}}},
        {"first of two equal ids wins", u"7 \"first\" 7 \"second\"", {{7, u"first"}}},
        {"blanks around", u"\r\n\t 9   \"nine\" \r\n\r\n", {{9, u"nine"}}},
        {"signed id", u"-4 \"minus\"", {{-4, u"minus"}}},
        {"id with trailing junk reads its digits", u"12x \"twelve\"", {{12, u"twelve"}}},
        {"missing id gives the empty text", u"1 \"a\"", {{2, u""}}},
    };
    for (const Case& c : cases) {
        StringTable table;
        table.LoadText(c.text);
        for (const auto& [id, text] : c.expected)
            EXPECT_EQ(table.Get(id), text) << c.name << " id " << id;
    }
}

TEST(StringTable, SyntaxErrorsNameThePositionAndTheCharacter)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        std::u16string parameters;
        // Entries completed before the error stay in the table: the second case keeps "One"
        // although the text of entry 2 is not closed. Its index 14 is the length of the input, one
        // past the last character. In the tab case the id runs on to the blank at index 7, so the
        // quote is looked for at index 8, where the 2 stands.
        std::size_t entriesKept;
    };
    const Case cases[] = {
        {"tab ends no id", u"1\t\"One\" 2 \"Two\"", u"Invalid index: 8<br>Required character: \"", 0},
        {"text runs to the end", u"1 \"One\" 2 \"Two", u"Invalid index: 14<br>Required character: \"", 1},
        {"no opening quote", u"1 One", u"Invalid index: 2<br>Required character: \"", 0},
    };
    for (const Case& c : cases) {
        StringTable table;
        try {
            table.LoadText(c.text);
            // The checks on the error sit in the handler, so without this line a load that throws
            // nothing would go unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Description(), u"String table syntax structure is inconsistent. Cannot continue "
                                           u"reading string table entries. Plz check the file.")
                << c.name;
            EXPECT_EQ(error.SourceClass(), u"StringTable");
            EXPECT_EQ(error.Parameters().value_or(u""), c.parameters) << c.name;
        }
        EXPECT_EQ(table.Count(), c.entriesKept) << c.name;
    }
}

TEST(StringTable, LoadsAFileWhateverItsByteOrderMark)
{
    TempDir dir;
    std::string bytes = Utf16LeBytes(u"10 \"Caf\u00E9\"", false);
    // The explicit length keeps both zero bytes; taken as a plain C string the prefix would be
    // empty. They stand where the byte order mark would and are skipped whatever their value.
    const auto file = dir.Write("eng.lang", std::string("\0\0", 2) + bytes);
    StringTable table;
    table.Load(file);
    EXPECT_EQ(table.Get(10), u"Caf\u00E9");
    // A missing file leaves the table as it was, so the entry for 10 still counts.
    table.Load(dir / "missing.lang");
    EXPECT_EQ(table.Count(), 1u);
}

TEST(CharSet, GlyphIndices)
{
    TempDir dir;
    const auto lang = dir.Write("eng.lang", Utf16LeBytes(u"1 \"x\""));
    CharSet charSet;
    EXPECT_EQ(charSet.GlyphIndex(u'!', false), 0) << "without a code file, code - 33";
    charSet.Load(lang);
    EXPECT_FALSE(charSet.HasCodeFile());

    dir.Write("eng.lang.code", Utf16LeBytes(u"AB"));
    charSet.Load(lang);
    ASSERT_TRUE(charSet.HasCodeFile());
    EXPECT_EQ(charSet.GlyphIndex(u'A', false), 0);
    EXPECT_EQ(charSet.GlyphIndex(u'B', false), 1);
    // A character outside the list falls back to glyph 0, the index that A has too.
    EXPECT_EQ(charSet.GlyphIndex(u'Z', false), 0);
    // With true the list is passed over and the code counts: 67 - 33 = 34.
    EXPECT_EQ(charSet.GlyphIndex(67, true), 34);

    std::filesystem::remove(dir / "eng.lang.code");
    charSet.Load(lang);
    EXPECT_EQ(charSet.Characters(), u"AB") << "a missing code file keeps the old list";
    EXPECT_EQ(charSet.GlyphIndex(u'B', false), 66 - 33);
}

TEST(CharSet, IsASingleton)
{
    // No CharSet may be alive at this point; the one in the test above is a local and is gone by
    // its end.
    EXPECT_THROW(CharSet::Instance(), Exception);
    CharSet first;
    EXPECT_EQ(&CharSet::Instance(), &first);
    try {
        CharSet second;
        ADD_FAILURE() << "a second instance was allowed";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Description(),
                  u"Singleton class already exists. No two singleton classes could be instantiated");
    }
    // The failed construction must neither replace nor clear the registered instance.
    EXPECT_EQ(&CharSet::Instance(), &first);
}

} // namespace
