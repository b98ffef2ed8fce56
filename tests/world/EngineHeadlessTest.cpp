// The sample game played without a screen: it loads, plays deterministically, and its digest of
// 30 days matches the recorded one.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "EngineTestData.h"
#include "core/Timer.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "world/Activity.h"
#include "world/GameItem.h"
#include "world/HeadlessHost.h"
#include "world/NewsQueue.h"

namespace {

// Runs the built sample game without a screen and checks its data, one job, its day-by-day output
// and its saves. Some tests build an EventEngine on a recording host and inspect the world
// directly; the others call Play, which runs the headless game and returns its text for comparison
// or searching. The fixture points the global data root at the build tree and puts it back
// afterwards. The golden file lies in the source tree, so a newly recorded one lands among the
// sources.
const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";
const std::filesystem::path kGolden =
    std::filesystem::path(KORV_TEST_SOURCE_DIR) / "tests/world/golden/Headless30.txt";

// Plays the sample game from the data root of the build tree, with the generator reset.
class SampleGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns before previousRoot is filled in. TearDown still runs after a skip,
        // finds the path empty and leaves the data root alone.
        if (!std::filesystem::exists(kGameData / "GameData/Cities/Tutorial.act"))
            GTEST_SKIP() << "the sample data is not built";
        previousRoot = platform::DataRoot();
        platform::SetDataRoot(kGameData);
    }
    void TearDown() override
    {
        if (!previousRoot.empty())
            platform::SetDataRoot(previousRoot);
    }

    std::string Play(HeadlessOptions options, std::string* console = nullptr)
    {
        // The random generator is shared by the whole process. Without this reset a run would
        // depend on the tests and runs before it, and two equal calls could differ.
        ResetRandom();
        std::ostringstream out, err;
        // The digest and the console text go to separate streams, so a script's complaint can't
        // slip into the digest unnoticed.
        RunHeadlessGame(options, out, err);
        if (console)
            *console = err.str();
        return out.str();
    }

    std::filesystem::path previousRoot;
};

TEST_F(SampleGame, LoadsIntoANewGame)
{
    StringTable::Instance().Clear();
    StringTable::Instance().Load(platform::ResolvePath("eng.lang"));
    // The host is declared before the engine and so outlives it, as the engine is built on a
    // reference to it.
    enginetest::RecordingHost host;
    EventEngine engine(host);
    NewGameSettings settings;
    engine.NewGame(u"GameData\\Cities\\Tutorial", settings);
    EXPECT_NE(engine.Citizens().FindCitizen(u"Assistant"), nullptr);
    // Comparing the key matters because FindType answers an unknown key with the first type; a
    // null check would pass even if the type were absent.
    for (const char16_t* key : {u"ply", u"*hgang", u"pol", u"adv", u"kv", u"hptz", u"dead"})
        EXPECT_EQ(engine.Citizens().FindType(key)->citTypeID, key);
    EXPECT_GT(engine.PendingCount(), 0);
    EXPECT_NE(engine.Scenario().FindActivityGroup(u"gangwar"), nullptr);
    for (const char16_t* reply : {u"NP_Headline", u"NP_Article", u"NP_Advertisement"})
        EXPECT_NE(engine.Scenario().FindReply(reply), nullptr) << platform::Utf16ToUtf8(reply);
    // Every scripted object's script loaded and bound its events: nothing on the console.
    EXPECT_EQ(host.console, std::vector<std::string>{});
}

// What the talk pages show of the sample game exists: the citizens' portraits, the items' and
// businesses' pictures, a group behind every group row, a reply behind every reply row, the give
// and bribe activities the gift rule names, and idle words of the types one talks to.
TEST_F(SampleGame, TheTalkPagesFindEverythingTheyShow)
{
    StringTable::Instance().Clear();
    StringTable::Instance().Load(platform::ResolvePath("eng.lang"));
    enginetest::RecordingHost host;
    EventEngine engine(host);
    engine.NewGame(u"GameData\\Cities\\Tutorial", NewGameSettings{});
    // An empty path counts as missing before it is resolved, so an object without a picture fails
    // the check.
    const auto exists = [](const std::u16string& path) {
        return !path.empty() && std::filesystem::exists(platform::ResolvePath(path));
    };
    for (const auto& citizen : engine.Citizens().Citizens()) {
        if (citizen->IsBoss())
            continue;
        EXPECT_TRUE(exists(citizen->LargePicture().path)) << platform::Utf16ToUtf8(citizen->citName);
        EXPECT_TRUE(exists(citizen->SmallPicture().path)) << platform::Utf16ToUtf8(citizen->citName);
    }
    for (const auto& item : engine.Items().items)
        EXPECT_TRUE(exists(item->pictures[1].path)) << platform::Utf16ToUtf8(item->itemName);
    for (const auto& business : engine.Items().businesses) {
        EXPECT_TRUE(exists(business->pictures[0].path)) << platform::Utf16ToUtf8(business->itemName);
        EXPECT_TRUE(exists(business->pictures[1].path)) << platform::Utf16ToUtf8(business->itemName);
    }
    int tableGroups = 0;
    for (const auto& group : engine.Scenario().groups) {
        tableGroups += group->scenarioValue != 0 ? 1 : 0;
        for (const auto& activity : group->activities) {
            const std::string where = platform::Utf16ToUtf8(activity->actID);
            // Rows of kind 0 open another group and need it linked. The gangwar group is exempt
            // from this check.
            if (activity->kind == 0 && group->key != u"gangwar")
                EXPECT_NE(activity->subGroup, nullptr) << where;
            if (activity->kind == 4)
                EXPECT_NE(activity->reply, nullptr) << where;
        }
    }
    // Guards against a scenario in which no group carries a scenarioValue.
    EXPECT_GE(tableGroups, 1);
    // Each entry is a group key and an activity name joined by '>'. In the first one the '>'
    // stands at index 13, so the group is "hgang_GiveGun" and the activity, from index 14, is "Gve
    // Gun", looked up exactly as spelled here.
    for (const char16_t* gift :
         {u"hgang_GiveGun>Gve Gun", u"pol_Bribe>Bribe Him", u"hgang_TakeDrug>Give Alcohol"}) {
        const std::u16string path(gift);
        const std::size_t split = path.find(u'>');
        const ActivityGroup* group = engine.Scenario().FindActivityGroup(path.substr(0, split));
        // Ends the test on a missing group, since the next line calls a method on it.
        ASSERT_NE(group, nullptr) << platform::Utf16ToUtf8(path);
        EXPECT_NE(group->FindActivity(path.substr(split + 1)), nullptr) << platform::Utf16ToUtf8(path);
    }
    // The idle reply's name is the type key plus "_idle", star included: "*hgang_idle".
    for (const char16_t* type : {u"*hgang", u"pol", u"adv", u"cit", u"kv"})
        EXPECT_NE(engine.Scenario().FindReply(std::u16string(type) + u"_idle"), nullptr)
            << platform::Utf16ToUtf8(type);
    EXPECT_EQ(host.console, std::vector<std::string>{});
}

// The sample job of two days: a running task the next day, then the cash, an article in the
// next morning's paper and a word from the crew.
TEST_F(SampleGame, TheHeistIsATaskTheNextDayAndNewsTheDayAfter)
{
    StringTable::Instance().Clear();
    StringTable::Instance().Load(platform::ResolvePath("eng.lang"));
    enginetest::RecordingHost host;
    EventEngine engine(host);
    engine.NewGame(u"GameData\\Cities\\Tutorial", NewGameSettings{});
    Citizen* nico = engine.Citizens().FindCitizen(u"Nico Brandt");
    ASSERT_NE(nico, nullptr);
    Activity* heist = engine.Scenario().FindActivityGroup(u"hgang_Job")->FindActivity(u"hgang_Heist");
    ASSERT_NE(heist, nullptr);
    // Nico is contacted before the job is run, and the reply looked up at the end has to come from
    // him.
    engine.ContactCitizen(*nico);
    EXPECT_GT(engine.RunActivityEvent(*heist, kActRun), 0);
    ASSERT_EQ(engine.ActInstanceCount(), 1);
    // Read after the job has started, so whatever the start itself did to the money is left out of
    // the comparison.
    const std::int32_t money = engine.Human()->moneyScore;
    engine.EndTurn();
    // The job spans two turns: the first leaves the instance running, the second finishes and
    // removes it.
    EXPECT_EQ(engine.ActInstanceCount(), 1) << "the crew cases the place";
    engine.EndTurn();
    EXPECT_EQ(engine.ActInstanceCount(), 0);
    // A lower bound, because the two turns may bring in other money as well. Starting from 2000,
    // anything from 3500 up passes.
    EXPECT_GE(engine.Human()->moneyScore, money + 1500);
    bool article = false;
    // Other news may share the queue, so the whole of it is searched for an item that has both
    // this reply name and kind 1.
    for (const NewsItem& item : engine.GetNewsQueue().Items())
        article |= item.replyName == u"NP_HeistArticle" && item.kind == 1;
    EXPECT_TRUE(article);
    EXPECT_NE(engine.Contacts().FindReply(nico), nullptr) << "the crew reports";
    EXPECT_EQ(host.console, std::vector<std::string>{});
}

TEST_F(SampleGame, ThirtyDaysMatchTheRecordedDigest)
{
    // The city by itself, without the built-in player: the scripts' own days.
    HeadlessOptions options;
    options.turns = 30;
    options.autoPlay = false;
    std::string console;
    const std::string digest = Play(options, &console);
    // Plays the same options a second time within one process. This tells a game that isn't
    // deterministic apart from one that merely no longer matches the record.
    EXPECT_EQ(digest, Play(options)) << "two runs differ";
    EXPECT_EQ(console, "");
    // With the variable set to anything but an empty text, the digest becomes the new record and
    // the test reports a skip, as comparing it with itself would prove nothing.
    if (const char* record = std::getenv("KORV_RECORD_GOLDEN"); record && *record) {
        platform::WriteWholeFileAtomically(kGolden, std::vector<std::uint8_t>(digest.begin(), digest.end()));
        GTEST_SKIP() << "recorded " << kGolden;
    }
    const auto golden = platform::ReadWholeFile(kGolden);
    // Must end the test when the file can't be read, because the next line dereferences the
    // result.
    ASSERT_TRUE(golden.has_value()) << kGolden;
    EXPECT_EQ(digest, std::string(golden->begin(), golden->end()));
}

TEST_F(SampleGame, TheBuiltInPlayerPlaysTheGameToItsEnd)
{
    // The message about the end must appear at every difficulty; -1 is the one the game calls
    // easy.
    for (std::int32_t difficulty : {-1, 0, 1}) {
        SCOPED_TRACE(difficulty);
        HeadlessOptions options;
        options.difficulty = difficulty;
        const std::string played = Play(options);
        EXPECT_NE(played.find("End of the game: "), std::string::npos) << played;
        EXPECT_NE(played.find("Your move: "), std::string::npos);
    }
}

TEST_F(SampleGame, ASavedHeadlessGamePlaysOnAfterALoad)
{
    // The process id keeps two builds that test at the same time out of each other's saves. The
    // folder is still emptied first, as ids are reused and an older run may have left files.
    const std::filesystem::path saves =
        std::filesystem::temp_directory_path() / ("korv_engine_headless_saves_" + std::to_string(::getpid()));
    std::filesystem::remove_all(saves);
    std::filesystem::create_directories(saves);
    ::setenv("KORV_SAVE_DIR", saves.c_str(), 1);

    HeadlessOptions first;
    // A new game starts on day 1, so six turns lead to day 7, the day the save is expected to
    // name.
    first.turns = 6;
    first.difficulty = -1;
    first.saveName = u"run";
    const std::string played = Play(first);
    EXPECT_NE(played.find("Saved \"run\": day 7"), std::string::npos) << played;

    // No difficulty is set here, so the "easy" expected below has to come from the save. Three
    // turns from day 7 play days 7, 8 and 9, which makes day 9 the last one reported.
    HeadlessOptions second;
    second.turns = 3;
    second.loadName = u"run";
    const std::string continued = Play(second);
    EXPECT_NE(continued.find("Loaded \"run\": day 7, easy difficulty"), std::string::npos) << continued;
    EXPECT_NE(continued.find("Day 9: "), std::string::npos) << continued;

    ::unsetenv("KORV_SAVE_DIR");
    std::filesystem::remove_all(saves);
}

} // namespace
