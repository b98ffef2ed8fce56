// A new game from scenario files: identifiers, links, the starting gang, the start bonus, errors.
#include <gtest/gtest.h>

#include "EngineTestData.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Text.h"
#include "world/EventEngine.h"

using nlohmann::json;
using namespace enginetest;

namespace {

// Writes small scenario files, starts an EventEngine from them and checks the objects, links,
// start values, script calls and error texts that result. Start holds the common path: it writes
// the files, builds the engine on the recording host, hands it a fake binder and calls NewGame.
// The binder is filled from functions and actions, so a test has to set those before it calls
// Start. ErrorOf goes through Start and turns the exception into text. Tests with a swapped,
// damaged or absent file build the engine themselves and run it without a binder.
class NewGameTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetTexts(); }

    // Starts the game of the scenario; the engine keeps a fake binder with the given scripts.
    EventEngine& Start(const json& act, const json& city, NewGameSettings settings = {})
    {
        const std::u16string base = files.Write(act, city);
        engine = std::make_unique<EventEngine>(host);
        auto scripts = std::make_unique<FakeScriptBinder>();
        // Ownership moves to the engine in SetBinder, so this plain pointer is kept for the checks
        // and is good only as long as that engine lives.
        binder = scripts.get();
        binder->functions = functions;
        binder->actions = actions;
        engine->SetBinder(std::move(scripts));
        try {
            engine->NewGame(base, settings);
        } catch (const Exception& error) {
            // The exception goes on to the caller either way; the flag only decides whether a test
            // failure is recorded first. The summary is reported here because the test body may
            // not catch the exception itself.
            if (reportErrors)
                ADD_FAILURE() << error.Summary();
            throw;
        }
        return *engine;
    }

    // Expected errors must not count as test failures, so reporting is switched off, and it stays
    // off for the rest of the test. A game that starts without an exception gives "no error",
    // which then fails the caller's comparison with the expected text.
    std::string ErrorOf(const json& act, const json& city)
    {
        reportErrors = false;
        try {
            Start(act, city);
        } catch (const Exception& error) {
            return platform::Utf16ToUtf8(error.Description());
        }
        return "no error";
    }

    RecordingHost host;
    ScenarioFiles files;
    std::map<std::string, std::set<std::string>> functions;
    std::map<std::string, ScriptAction> actions;
    FakeScriptBinder* binder = nullptr;
    bool reportErrors = true;
    // Declared last, so it is destroyed first, while the host it was built on still exists.
    std::unique_ptr<EventEngine> engine;
};

TEST_F(NewGameTest, ObjectsAreRegisteredInFileOrderAfterThePlayer)
{
    EventEngine& e = Start(SmallAct(), SmallCity());
    // The human player and its boss come first; then activities (none), types, replies, citizens.
    EXPECT_EQ(e.Human()->Id(), 1);
    EXPECT_EQ(e.Human()->Boss()->Id(), 2);
    // 1 and 2 are taken by the player and its boss. The counter then runs on through all the
    // loops, so a gap or a changed registration order shows at the first object affected.
    std::int32_t expected = 3;
    for (const auto& type : e.Citizens().Types())
        EXPECT_EQ(type->Id(), expected++);
    EXPECT_EQ(e.Scenario().replies[0]->Id(), expected++);
    // Starts at 1 because index 0 holds the boss, which already has identifier 2.
    for (std::int32_t i = 1; i < e.Citizens().CitizenCount(); ++i)
        EXPECT_EQ(e.Citizens().CitizenAt(i)->Id(), expected++) << i;
    EXPECT_EQ(e.Day(), 1);
    EXPECT_EQ(host.Calls("progress"), (std::vector<std::string>{"progress 2", "progress 10", "progress 15",
                                                                "progress 18", "progress 20"}));
}

TEST_F(NewGameTest, CitizensAreLinkedToTypesWithFallBackToTheFirstType)
{
    json city = SmallCity();
    // "nobody" matches no type, so this citizen must fall back to type 0. "POL" differs from "pol"
    // only in case and must still link to it.
    city["citizens"][3]["CitTypeStr"] = "nobody";
    city["citizens"][1]["CitTypeStr"] = "POL";
    EventEngine& e = Start(SmallAct(), city);
    const Citizen* kim = e.Citizens().FindCitizen(u"Kim");
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(kim->Type(), e.Citizens().TypeAt(0));
    EXPECT_EQ(kim->GetCategory()->citTypeID, u"kv");
    EXPECT_EQ(e.Citizens().FindCitizen(u"Otto")->Type()->citTypeID, u"pol");
    // The fallback is no help to a type without activities, so every type is checked for its
    // group.
    for (const auto& type : e.Citizens().Types())
        ASSERT_NE(type->activityGroup, nullptr) << platform::Utf16ToUtf8(type->citTypeID);
}

TEST_F(NewGameTest, StartValuesFollowTheDifficulty)
{
    struct Case
    {
        // Difficulty 0 adds 1000 money and 1000 wealth, -1 adds 3000 and 2000 and also raises the
        // Korv maximum from 10 to 15, and 1 adds nothing.
        std::int32_t difficulty;
        std::int32_t money, wealth, korvMax;
        float policeTrust;
    };
    // Intellect 3 gives a Korv maximum of 2 x 3 + 4 = 10 before the bonus.
    const Case cases[] = {
        {0, 2000 + 1000, 500 + 1000, 10, 0.1f},
        {-1, 2000 + 3000, 500 + 2000, 15, 0.3f},
        {1, 2000, 500, 10, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        NewGameSettings settings;
        settings.difficulty = c.difficulty;
        settings.intellect = 3;
        EventEngine& e = Start(SmallAct(), SmallCity(), settings);
        const Player& human = *e.Human();
        EXPECT_EQ(e.Difficulty(), c.difficulty);
        EXPECT_EQ(human.moneyScore, c.money);
        EXPECT_EQ(human.wealthScore, c.wealth);
        EXPECT_EQ(human.korvMax, c.korvMax);
        // The score is 10 in all three cases, even where the maximum is 15: the bonus raises the
        // limit and not the score.
        EXPECT_EQ(human.korvScore, 10);
        EXPECT_EQ(human.bonusScore, 7);
        // Holds the money from before the bonus, so it is 2000 at every difficulty tested.
        EXPECT_EQ(human.prevMoneyScore, 2000);
        EXPECT_FLOAT_EQ(human.intellect, 3.0f);
        EXPECT_FLOAT_EQ(e.Citizens().FindCitizen(u"Otto")->trust, c.policeTrust);
        EXPECT_FLOAT_EQ(e.Citizens().FindCitizen(u"Kim")->trust, 0.5f);
        // Start builds the new engine before its assignment destroys the old one, so without this
        // reset two engines would exist at the same time in the next round.
        engine.reset();
    }
}

TEST_F(NewGameTest, StartingGangTakesSkillRowsAndRatings)
{
    NewGameSettings settings;
    settings.ChooseSkills(3, 9); // row 9 is outside the table: texts stay
    // Each row is one rating, in the order strength, speed, intellect, skillPoint, and each column
    // one starting member. {5, 1} thus gives Gina a strength of 5 and Hal a strength of 1.
    settings.skillValues = {{{5, 1}, {4, 2}, {3, 3}, {2, 4}}};
    functions["gang.kvs"] = kCitizenTypeEvents;
    json act = SmallAct();
    act["citizenTypes"][1]["script"] = "gang.kvs";
    EventEngine& e = Start(act, SmallCity(), settings);

    const Citizen& gina = *e.Citizens().FindCitizen(u"Gina");
    const Citizen& hal = *e.Citizens().FindCitizen(u"Hal");
    const Citizen& ivo = *e.Citizens().FindCitizen(u"Ivo");
    EXPECT_EQ(gina.ability, u"Ability 3");
    EXPECT_EQ(gina.skill, u"Skill 3");
    EXPECT_EQ(hal.ability, u"old ability");
    EXPECT_EQ(hal.skill, u"old skill");
    const float ginaRatings[] = {gina.strength, gina.speed, gina.intellect, gina.skillPoint};
    const float halRatings[] = {hal.strength, hal.speed, hal.intellect, hal.skillPoint};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(ginaRatings[i], static_cast<float>(settings.skillValues[i][0]));
        EXPECT_FLOAT_EQ(halRatings[i], static_cast<float>(settings.skillValues[i][1]));
    }
    EXPECT_EQ(ivo.ability, u"old ability"); // the third member is no starting member
    // Link runs contact + init for every scripted citizen, then the gang setup once more for two.
    const std::vector<std::string> expected = {
        "gang.kvs:contact", "gang.kvs:init",    "gang.kvs:contact", "gang.kvs:init",    "gang.kvs:contact",
        "gang.kvs:init",    "gang.kvs:contact", "gang.kvs:init",    "gang.kvs:contact", "gang.kvs:init"};
    // Three scripted citizens give three pairs of calls and the setup of Gina and Hal gives two
    // more, so ten calls in all.
    EXPECT_EQ(binder->calls, expected);
}

TEST_F(NewGameTest, ALoneGangMemberIsSetUpAlone)
{
    json city = SmallCity();
    // With one gang member left, the second row chosen below, 3, has nobody to go to. The first
    // row must be applied all the same.
    city["citizens"] = json::array({city["citizens"][0], city["citizens"][1]});
    NewGameSettings settings;
    settings.ChooseSkills(0, 3);
    EventEngine& e = Start(SmallAct(), city, settings);
    EXPECT_EQ(e.Citizens().FindCitizen(u"Gina")->ability, u"Ability 0");
}

TEST_F(NewGameTest, EventsOfModeThreeArePendingAtTheStart)
{
    json act = SmallAct();
    act["events"] = json::array({{{"name", "weekly"}, {"mode", 0}, {"interval", 0}},
                                 {{"name", "opening"}, {"mode", 3}, {"runLimit", 2}}});
    EventEngine& e = Start(act, SmallCity());
    ASSERT_EQ(e.PendingCount(), 1);
    EXPECT_EQ(e.PendingAt(0)->Event()->name, u"opening");
    // The pending event is also the current one right after the start, without a further call on
    // the engine.
    EXPECT_EQ(e.CurrentPendingEvent(), e.PendingAt(0));
    EXPECT_EQ(e.FindEvent(u"weekly")->interval, 1); // an interval of 0 counts as 1
}

TEST_F(NewGameTest, ScenarioErrorsGiveTheirRecordFileErrors)
{
    json noGroup = SmallAct();
    // Without this group one citizen type has no activities, and NewGame must throw instead of
    // leaving its activityGroup null.
    noGroup["activityGroups"].erase(2);
    EXPECT_EQ(
        ErrorOf(noGroup, SmallCity()),
        "Illegal Citizen Type found in the resource file. There is no activity list associated with given "
        "citizen type");

    // A city file in place of the activities file.
    files.Write(SmallAct(), SmallCity());
    // The file exists and can be read, but it carries the mark of a city file. Start is not used
    // from here on, because it would write the scenario files again.
    std::filesystem::copy_file(files.Folder() / "Test.city", files.Folder() / "Test.act",
                               std::filesystem::copy_options::overwrite_existing);
    engine = std::make_unique<EventEngine>(host);
    try {
        engine->NewGame(platform::Utf8ToUtf16((files.Folder() / "Test").string()), {});
        ADD_FAILURE() << "a city file was read as activities";
    } catch (const Exception& error) {
        EXPECT_EQ(platform::Utf16ToUtf8(error.Description()),
                  "Current opened file is not the required file type");
    }

    engine = std::make_unique<EventEngine>(host);
    try {
        engine->NewGame(platform::Utf8ToUtf16((files.Folder() / "Missing").string()), {});
        ADD_FAILURE() << "a missing scenario loaded";
    } catch (const Exception& error) {
        EXPECT_EQ(platform::Utf16ToUtf8(error.Description()), "Cannot create a specific file. Access Denied");
    }
}

TEST_F(NewGameTest, AFieldOfTheWrongTypeIsRefused)
{
    // A business instance count where the file holds a text: write the city by hand.
    files.Write(SmallAct(), SmallCity());
    {
        kfile::FileWriter out;
        // The mark "CITY" is right, so the error must come from reading the fields and not from
        // the file type check, which has a different text.
        out.Open(files.Folder() / "Test.city", "CITY");
        out.WriteInt(0);
        out.WriteString(u"not the city record's fields");
        out.Close();
    }
    engine = std::make_unique<EventEngine>(host);
    try {
        engine->NewGame(platform::Utf8ToUtf16((files.Folder() / "Test").string()), {});
        ADD_FAILURE() << "a damaged city file loaded";
    } catch (const Exception& error) {
        EXPECT_EQ(platform::Utf16ToUtf8(error.Description()),
                  "Field type read from disk is different from field type requested");
    }
}

TEST_F(NewGameTest, AbsurdCountsAreRefusedBeforeAnythingIsAllocated)
{
    files.Write(SmallAct(), SmallCity());
    {
        kfile::FileWriter out;
        out.Open(files.Folder() / "Test.act", "ACTF");
        out.WriteInt(0);
        out.WriteInt(0x7fffffff); // activity groups
        out.Close();
    }
    engine = std::make_unique<EventEngine>(host);
    // Only an Exception passes. A std::bad_alloc or std::length_error from trying to make room for
    // 0x7fffffff groups would fail the test.
    EXPECT_THROW(engine->NewGame(platform::Utf8ToUtf16((files.Folder() / "Test").string()), {}), Exception);
}

} // namespace
