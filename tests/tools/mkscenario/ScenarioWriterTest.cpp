// The scenario writer: field order read back through the game's record reader, and source errors.
#include <gtest/gtest.h>

#include <sstream>

#include "core/RecordFile.h"
#include "support/TempDir.h"
#include "tools/mkscenario/ScenarioWriter.h"

using nlohmann::json;

namespace {

// Reads the file back one field at a time, so a field that is missing, added or moved shifts every
// later read. Fields the source leaves out are still written, as zero, an empty text or their
// default.
TEST(ScenarioWriter, WritesActFieldsInLoaderOrder)
{
    TempDir dir;
    const json act = json::parse(R"({
        "first": 4,
        "activityGroups": [{"key": "ply", "citizenType": "ply", "name": "Boss", "description": 77,
            "activities": [{"ActID": "rob", "ActName": "Rob", "kind": 2, "script": "s.asm", "Learned": false}]}],
        "citizenTypes": [{"CitTypeID": "pol", "CitTypeText": "Boss", "ActiveCitType": false}],
        "questChains": [[{"key": "q1", "Power": 1.5}], [], []]
    })");
    // Numbering starts at 500. "Boss" takes 500 and "Rob" 501, the second "Boss" reuses 500, and
    // the description is already a number, so it takes none.
    ScenarioWriter writer(500);
    writer.WriteAct(act, dir / "t.act");

    kfile::FileLoader in;
    in.Open(dir / "t.act", "ACTF");
    EXPECT_EQ(in.ReadInt(), 4);
    EXPECT_EQ(in.ReadInt(), 1) << "one group";
    EXPECT_EQ(in.ReadString(), u"ply");
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadString(), u"ply");
    EXPECT_EQ(in.ReadInt(), 500) << "a text gets the first free number";
    EXPECT_EQ(in.ReadInt(), 77) << "a number stays";
    EXPECT_EQ(in.ReadInt(), 1) << "one activity";
    EXPECT_EQ(in.ReadString(), u"rob");
    EXPECT_EQ(in.ReadInt(), 501);
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadInt(), 2);
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadString(), u"s.asm");
    EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadString(), u"");
    // The stored value is the opposite of the source's: false becomes 1, and true becomes 0.
    EXPECT_EQ(in.ReadInt(), 1) << "Learned false is stored inverted";
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadInt(), 0) << "repeat defaults to true, stored as 0";
    EXPECT_EQ(in.ReadInt(), 1) << "one type";
    EXPECT_EQ(in.ReadString(), u"pol");
    EXPECT_EQ(in.ReadInt(), 500) << "the same text shares its number";
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadInt(), 1) << "HiddenCitType defaults to false, stored inverted";
    EXPECT_EQ(in.ReadInt(), 1) << "ActiveCitType false";
    // The source names none of these five lists. Each still writes a count of zero, which the
    // loader needs to keep its place.
    for (int list = 0; list < 5; ++list)
        EXPECT_EQ(in.ReadInt(), 0) << "items, businesses, wealth items, replies, events";
    // The count of the first quest chain, whose single quest follows.
    EXPECT_EQ(in.ReadInt(), 1);
    EXPECT_EQ(in.ReadString(), u"q1");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadString(), u"");
    // This zero and the next are the counts of the two empty chains. A chain is written even when
    // it holds nothing.
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadInt(), 0);
    // Nothing may follow the last chain, so an extra field at the end fails here although every
    // earlier read matched.
    EXPECT_EQ(in.Remaining(), 0u);

    // Only texts that were given a number are listed, once each and in number order. The literal
    // 77 does not appear.
    EXPECT_EQ(writer.LanguageSource(), "500 \"Boss\"\n501 \"Rob\"\n");
}

TEST(ScenarioWriter, WritesCityOptionalTextsAndGender)
{
    TempDir dir;
    const json city = json::parse(R"({
        "info": {"text1": "Korv1", "flagText2": "x", "startMoney": 500},
        "citizens": [{"CitName": 9, "Gender": "F", "Trust": 0.5}]
    })");
    ScenarioWriter writer(1);
    writer.WriteCity(city, dir / "t.city");
    kfile::FileLoader in;
    in.Open(dir / "t.city", "CITY");
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadString(), u"Korv1");
    EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadInt(), 0);
    // An optional text is a flag followed by a string: 1 and "x" here, then 0 and an empty string
    // for the next one, which the source omits.
    EXPECT_EQ(in.ReadInt(), 1);
    EXPECT_EQ(in.ReadString(), u"x");
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadString(), u"");
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadInt(), 500);
    // These three numbers are read only to move on to the citizen count; their values are not
    // checked.
    for (int i = 0; i < 3; ++i)
        in.ReadInt();
    EXPECT_EQ(in.ReadInt(), 1) << "one citizen";
    EXPECT_EQ(in.ReadInt(), 9);
    for (int i = 0; i < 4; ++i)
        in.ReadString();
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_EQ(in.ReadInt(), 0);
    // Gender is stored as the character's code in a whole number, so "F" reads back as 70.
    EXPECT_EQ(in.ReadInt(), 'F');
}

TEST(ScenarioSource, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // The brackets balance, so the text is not malformed. A parser that recursed once per level
    // would need 20000 nested calls.
    const int depth = 20000;
    std::istringstream deep(std::string(depth, '[') + std::string(depth, ']'));
    EXPECT_THROW(ParseScenarioSource(deep), ScenarioError);
    std::istringstream broken("{\"act\": [1, }");
    EXPECT_THROW(ParseScenarioSource(broken), ScenarioError);
    // Ordinary nesting must still parse, which shows that the depth limit leaves real sources
    // alone.
    std::istringstream fine("{\"act\": {\"events\": [{\"mode\": 1}]}}");
    EXPECT_EQ(ParseScenarioSource(fine)["act"]["events"][0]["mode"], 1);
}

TEST(ScenarioWriter, SourceErrorsNameThePath)
{
    struct Case
    {
        const char* source;
        const char* error;
    };
    // The first key differs from the real field only in the case of its last letter. 5000000000 is
    // a whole number but exceeds the 32-bit maximum of 2147483647, so it gets the range message
    // and not the type message.
    const Case cases[] = {
        {R"({"citizenTypes": [{"CitTypeId": "x"}]})",
         "act.citizenTypes[0].CitTypeId is not a field of this record"},
        {R"({"events": [{"mode": "3"}]})", "act.events[0].mode must be a whole number"},
        {R"({"events": [{"mode": 5000000000}]})", "act.events[0].mode is out of range"},
        {R"({"questChains": [[]]})", "act.questChains must be an array of three chains"},
        {R"({"replies": {}})", "act.replies must be an array"},
        {R"({"activityGroups": [{"name": "say \"hi\""}]})",
         "act.activityGroups[0].name may not hold a double quote (the language file has no escape for it)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // A new writer for each case keeps text numbers and any half-written state from one
        // failure out of the next.
        ScenarioWriter writer(1);
        try {
            writer.WriteAct(json::parse(c.source), dir / "bad.act");
            ADD_FAILURE() << c.source << ": no error";
        } catch (const ScenarioError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        // This also lets the cases share one file name, as a file left by an earlier case would be
        // found here.
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.act")) << "a failed source leaves no file";
    }
}

} // namespace
