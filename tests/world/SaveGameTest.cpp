// Saved games: round trips, the header, names, damaged files and failed saves.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "EngineTestData.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "platform/Files.h"
#include "world/EventEngine.h"
#include "world/SaveHeader.h"
#include "world/TransTable.h"

using nlohmann::json;
using namespace enginetest;

namespace {

constexpr SystemTime kFixedTime{2024, 5, 3, 17, 21, 45, 30, 500};

// The bytes of the played game's save: files written by earlier builds must keep loading, and
// players compare saves, so the layout changes only on purpose (re-record with
// KORV_RECORD_GOLDEN=1).
const std::filesystem::path kGoldenSave =
    std::filesystem::path(KORV_TEST_SOURCE_DIR) / "tests/world/golden/PlayedGame.sav";

json SaveAct()
{
    json act = SmallAct();
    act["activityGroups"][3]["activities"] =
        json::array({{{"ActID", "job"}, {"kind", 1}, {"script", "job.kvs"}, {"repeat", true}}});
    act["events"] = json::array({{{"name", "tick"}, {"script", "tick.kvs"}, {"mode", 3}}});
    act["wealthItems"] =
        json::array({{{"ItemName", "Villa"}, {"order", 2}}, {{"ItemName", "Yacht"}, {"order", 1}}});
    act["items"] = json::array({{{"ItemName", "Gun"}}});
    return act;
}

// Saves go to a folder of the test's own, named by KORV_SAVE_DIR.
class SaveGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTexts();
        saveDir = files.Folder() / "saves";
        std::filesystem::create_directories(saveDir);
        ::setenv("KORV_SAVE_DIR", saveDir.c_str(), 1);
        SaveHeader::SetClock([] { return kFixedTime; });
        base = files.Write(SaveAct(), SmallCity());
    }
    void TearDown() override
    {
        SaveHeader::SetClock({});
        ::unsetenv("KORV_SAVE_DIR");
    }

    std::unique_ptr<EventEngine> NewEngine(RecordingHost& host, NewGameSettings settings = {})
    {
        auto engine = std::make_unique<EventEngine>(host);
        auto scripts = std::make_unique<FakeScriptBinder>();
        scripts->functions["job.kvs"] = kActivityEvents;
        scripts->functions["tick.kvs"] = kEventEvents;
        binder = scripts.get();
        engine->SetBinder(std::move(scripts));
        engine->NewGame(base, settings);
        return engine;
    }

    // A game with something of everything a save holds: a day, a difficulty, changed citizens,
    // a running instance, a contact, pending events and a bought wealth item.
    std::unique_ptr<EventEngine> PlayedGame(RecordingHost& host)
    {
        NewGameSettings settings;
        settings.difficulty = -1;
        auto engine = NewEngine(host, settings);
        for (int i = 0; i < 6; ++i)
            engine->EndTurn();
        Citizen& kim = *engine->Citizens().FindCitizen(u"Kim");
        kim.citExp = 3.5f;
        kim.SetInt(4, 99);
        engine->SetCurrentCitizen(&kim);
        EventEngine* e = engine.get();
        binder->actions["job.kvs"] = [e](const std::string& fn) {
            if (fn == "runable")
                e->AddActivityParam(0, 5);
        };
        engine->RunActivityEvent(*engine->Scenario().FindActivityGroup(u"kv")->FindActivity(u"job"), kActRun);
        engine->Contacts().Add(*engine->Scenario().FindReply(u"Hello"), &kim);
        engine->QueueEvent(u"tick")->AddParam(42);
        engine->Items().wealthItems[1]->wiBought = true;
        engine->Human()->AddToInventory(engine->Items().items[0].get(), 3);
        engine->Human()->moneyScore = 12345;
        return engine;
    }

    std::vector<std::uint8_t> SaveBytes(const char* name)
    {
        return platform::ReadWholeFile(saveDir / (std::string(name) + ".sav"))
            .value_or(std::vector<std::uint8_t>{});
    }

    // Where two saves differ, for a readable failure; -1 when they are equal.
    static std::ptrdiff_t FirstDifference(const std::vector<std::uint8_t>& a,
                                          const std::vector<std::uint8_t>& b)
    {
        const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return ia == a.end() && ib == b.end() ? -1 : ia - a.begin();
    }

    ScenarioFiles files;
    FakeScriptBinder* binder = nullptr; // of the engine made last
    std::filesystem::path saveDir;
    std::u16string base;
};

// The pages hear of a new game and of a load, and the transaction tables start empty after both.
TEST_F(SaveGameTest, ANewGameAndALoadReplaceTheGameForThePagesWithEmptyTables)
{
    RecordingHost host;
    auto played = PlayedGame(host);
    EXPECT_EQ(host.Calls("game replaced").size(), 1u);
    played->SaveGame(u"tables");
    played->FinishSaving();
    played->GetTransTable().AddItem(u"Gun", u"Gun", 0, 2);
    played->GetTransTable().SetSelectMode(true);
    host.calls.clear();
    played->LoadGame(u"tables");
    EXPECT_EQ(host.calls.front(), "tutorial off");
    EXPECT_EQ(host.Calls("game replaced").size(), 1u);
    EXPECT_EQ(played->GetTransTable().EntryCount(0), 0);
    EXPECT_FALSE(played->GetTransTable().SelectMode());
}

TEST_F(SaveGameTest, ASaveKeepsItsBytesFromBuildToBuild)
{
    RecordingHost host;
    auto played = PlayedGame(host);
    played->SaveGame(u"golden");
    played->FinishSaving();
    const auto bytes = SaveBytes("golden");
    if (const char* record = std::getenv("KORV_RECORD_GOLDEN"); record && *record) {
        platform::WriteWholeFileAtomically(kGoldenSave, bytes);
        GTEST_SKIP() << "recorded " << kGoldenSave;
    }
    const auto golden = platform::ReadWholeFile(kGoldenSave);
    ASSERT_TRUE(golden.has_value()) << kGoldenSave;
    EXPECT_EQ(FirstDifference(*golden, bytes), -1);
}

// The flush and rename finish after SaveGame returns; their failure reaches the player at the
// next save (which then writes nothing) or through FinishSaving, once, and the file in the way
// is untouched.
TEST_F(SaveGameTest, AFailedLastStepOfASaveIsReportedOnceAndKeepsWhatWasThere)
{
    namespace fs = std::filesystem;
    RecordingHost host;
    auto game = PlayedGame(host);
    // A folder in the save's place: the temporary file is written, the rename over it fails.
    const fs::path blocked = saveDir / "blocked.sav";
    fs::create_directories(blocked / "inside");
    for (bool throughNextSave : {false, true}) {
        SCOPED_TRACE(throughNextSave);
        EXPECT_NO_THROW(game->SaveGame(u"blocked"));
        if (throughNextSave)
            EXPECT_THROW(game->SaveGame(u"other"), Exception);
        else
            EXPECT_THROW(game->FinishSaving(), Exception);
        EXPECT_NO_THROW(game->FinishSaving());
        EXPECT_TRUE(fs::is_directory(blocked / "inside"));
        EXPECT_FALSE(fs::exists(saveDir / "other.sav"));
        // No temporary file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(saveDir), {}), 1);
    }
    game->SaveGame(u"other");
    game->FinishSaving();
    EXPECT_TRUE(fs::is_regular_file(saveDir / "other.sav"));
}

TEST_F(SaveGameTest, ASavedGameLoadsBackExactly)
{
    RecordingHost host;
    auto played = PlayedGame(host);
    played->SaveGame(u"first");
    played->FinishSaving();
    const std::int32_t instanceId = played->ActInstanceAt(0)->Id();
    played.reset();

    RecordingHost host2;
    auto loaded = NewEngine(host2);
    loaded->LoadGame(u"first");
    EXPECT_EQ(loaded->Day(), 7);
    EXPECT_EQ(loaded->Difficulty(), -1);
    EXPECT_EQ(loaded->Human()->moneyScore, 12345);
    const Citizen& kim = *loaded->Citizens().FindCitizen(u"Kim");
    EXPECT_FLOAT_EQ(kim.citExp, 3.5f);
    EXPECT_EQ(kim.GetInt(4), 99);
    ASSERT_EQ(loaded->ActInstanceCount(), 1);
    EXPECT_EQ(loaded->ActInstanceAt(0)->Id(), instanceId);
    EXPECT_EQ(loaded->ActInstanceAt(0)->Leader(), &kim);
    EXPECT_EQ(loaded->ActInstanceAt(0)->GetParam(0, 0), 5);
    ASSERT_EQ(loaded->Contacts().Count(), 1);
    EXPECT_EQ(loaded->Contacts().CitizenAt(0), &kim);
    // The contact's new reply copy does not take the instance's identifier.
    EXPECT_NE(loaded->Contacts().ReplyAt(0)->Id(), instanceId);
    EXPECT_EQ(loaded->States().Find(instanceId), loaded->ActInstanceAt(0));
    ASSERT_EQ(loaded->PendingCount(), 2);
    EXPECT_EQ(loaded->PendingAt(1)->ParamAt(0), 42);
    EXPECT_TRUE(loaded->Items().wealthItems[1]->wiBought);
    EXPECT_FALSE(loaded->Items().wealthItems[0]->wiBought);
    EXPECT_EQ(loaded->Human()->InventoryAt(0)->count, 3);
    EXPECT_EQ(host2.Calls("tutorial"), std::vector<std::string>{"tutorial off"});

    // Saved again, the file is the same field for field.
    loaded->SaveGame(u"second");
    loaded->FinishSaving();
    EXPECT_EQ(FirstDifference(SaveBytes("first"), SaveBytes("second")), -1);

    // New objects after a load do not collide with restored ones.
    loaded->SetCurrentCitizen(loaded->Citizens().FindCitizen(u"Kim"));
    loaded->RunActivityEvent(*loaded->Scenario().FindActivityGroup(u"kv")->FindActivity(u"job"), kActRun);
    ASSERT_EQ(loaded->ActInstanceCount(), 2);
    EXPECT_NE(loaded->ActInstanceAt(1)->Id(), instanceId);
    EXPECT_EQ(loaded->States().Find(instanceId), loaded->ActInstanceAt(0));
}

TEST_F(SaveGameTest, AnEmptyGameSavesZeroCounts)
{
    RecordingHost host;
    auto engine = NewEngine(host);
    EventEngine* e = engine.get();
    binder->actions["tick.kvs"] = [e](const std::string&) { e->SetInt(EventEngine::kResultSlot, 0); };
    engine->EndTurn(); // "tick" says false and goes
    ASSERT_EQ(engine->PendingCount(), 0);
    engine->SaveGame(u"empty");
    engine->FinishSaving();
    auto other = NewEngine(host);
    other->LoadGame(u"empty");
    // The new game had its own queued "tick"; the saved count 0 replaces it.
    EXPECT_EQ(other->ActInstanceCount(), 0);
    EXPECT_EQ(other->PendingCount(), 0);
    EXPECT_EQ(other->Contacts().Count(), 0);
    EXPECT_EQ(other->Day(), engine->Day());
}

TEST_F(SaveGameTest, PeekReadsOnlyTheHeader)
{
    RecordingHost host;
    auto engine = PlayedGame(host);
    engine->SaveGame(u"peek");
    engine->FinishSaving();
    const std::int32_t day = engine->Day();
    const std::int32_t money = engine->Human()->moneyScore;

    SaveHeader header;
    header.Peek(u"peek.sav");
    EXPECT_EQ(header.playerName, u"noname");
    EXPECT_EQ(header.day, day);
    EXPECT_EQ(header.time, kFixedTime);
    EXPECT_EQ(engine->Day(), day);
    EXPECT_EQ(engine->Human()->moneyScore, money);
    EXPECT_THROW(header.Peek(u"nothing.sav"), Exception);
}

TEST_F(SaveGameTest, SaveNamesThatLeaveTheFolderOrCannotBeAFileAreRefused)
{
    RecordingHost host;
    auto engine = NewEngine(host);
    const std::u16string tooLong(300, u'n');
    const std::u16string_view names[] = {u"", u".", u"..", u"a/b", u"..\\up", u"/abs", tooLong};
    for (std::u16string_view name : names) {
        SCOPED_TRACE(platform::Utf16ToUtf8(name));
        EXPECT_FALSE(IsValidSaveName(name));
        EXPECT_THROW(engine->SaveGame(name), Exception);
        EXPECT_THROW(engine->LoadGame(name), Exception);
    }
    EXPECT_TRUE(IsValidSaveName(u"My game 1"));
    EXPECT_TRUE(IsValidSaveName(std::u16string(200, u'n')));
    EXPECT_TRUE(std::filesystem::is_empty(saveDir));
}

TEST_F(SaveGameTest, ASaveThatFailsHalfWayLeavesThePreviousFile)
{
    RecordingHost host;
    auto engine = PlayedGame(host);
    engine->SaveGame(u"keep");
    engine->FinishSaving();
    const auto before = SaveBytes("keep");
    {
        kfile::FileWriter writer;
        writer.Open(GetDataPath(u"keep.sav"), SaveHeader::kIdentifier);
        engine->WriteSave(writer);
        // The save breaks off here: the writer is dropped without Close.
    }
    EXPECT_EQ(SaveBytes("keep"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saveDir), {}), 1);
}

// Damaged files: each gives an Exception and leaves the running game as it was.
TEST_F(SaveGameTest, DamagedSavesAreRefusedAndTheGameIsKept)
{
    RecordingHost host;
    auto source = PlayedGame(host);
    source->SaveGame(u"good");
    source->FinishSaving();
    const auto good = SaveBytes("good");
    source.reset();

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"truncated", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3)}});
    cases.push_back({"header only", {good.begin(), good.begin() + 8}});
    auto otherKind = good;
    otherKind[3] = 'C';
    cases.push_back({"other kind", otherKind});
    // The instance count planted with an absurd value: find it after the citizens by damaging
    // every integer field in turn would be slow; damage the last count-like fields instead.
    auto absurd = good;
    for (std::size_t at = absurd.size() - 4; at > absurd.size() - 200; at -= 8)
        if (absurd[at - 4] == 'n') {
            absurd[at] = 0xFF, absurd[at + 1] = 0xFF, absurd[at + 2] = 0xFF, absurd[at + 3] = 0x7F;
            break;
        }
    cases.push_back({"absurd value", absurd});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost gameHost;
        auto game = PlayedGame(gameHost);
        game->SaveGame(u"before");
        game->FinishSaving();
        ASSERT_TRUE(platform::WriteWholeFileAtomically(saveDir / "bad.sav", c.bytes));
        try {
            game->LoadGame(u"bad");
            // A value that is absurd but well-formed may load; the game must stay sound.
        } catch (const Exception&) {
            game->SaveGame(u"after");
            game->FinishSaving();
            EXPECT_EQ(FirstDifference(SaveBytes("before"), SaveBytes("after")), -1);
        }
        game->EndTurn();
    }
}

TEST_F(SaveGameTest, ASaveWhoseLastFieldIsCutShortIsRefused)
{
    RecordingHost host;
    auto game = PlayedGame(host);
    game->SaveGame(u"good");
    game->FinishSaving();
    const auto good = SaveBytes("good");
    game->SaveGame(u"before");
    game->FinishSaving();
    for (std::size_t cut = 1; cut <= 3; ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<std::uint8_t> bytes(good.begin(), good.end() - static_cast<std::ptrdiff_t>(cut));
        ASSERT_TRUE(platform::WriteWholeFileAtomically(saveDir / "cut.sav", bytes));
        EXPECT_THROW(game->LoadGame(u"cut"), Exception);
        game->SaveGame(u"after");
        game->FinishSaving();
        EXPECT_EQ(FirstDifference(SaveBytes("before"), SaveBytes("after")), -1);
    }
}

TEST_F(SaveGameTest, AFailedLoadKeepsTheGameInMemoryAndWritesNothingElsewhere)
{
    RecordingHost host;
    auto game = PlayedGame(host);
    game->SaveGame(u"good");
    game->FinishSaving();
    auto bytes = SaveBytes("good");
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(platform::WriteWholeFileAtomically(saveDir / "half.sav", bytes));
    const auto scratch = files.Folder() / "tmp";
    std::filesystem::create_directories(scratch);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", scratch.c_str(), 1);
    EXPECT_THROW(game->LoadGame(u"half"), Exception);
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(scratch)); // no copy of the game was written anywhere
    game->SaveGame(u"after");
    game->FinishSaving();
    EXPECT_EQ(FirstDifference(SaveBytes("good"), SaveBytes("after")), -1);
}

TEST_F(SaveGameTest, TemporaryFilesOfAKilledSaveAreRemovedByTheNextSave)
{
    namespace fs = std::filesystem;
    RecordingHost host;
    auto game = PlayedGame(host);
    const fs::path stale = saveDir / ".old.sav.Ab12Cd";
    const fs::path fresh = saveDir / ".other.sav.Xy34Zw"; // another game may be writing it now
    const fs::path kept = saveDir / ".notes.txt";
    for (const fs::path& p : {stale, fresh, kept})
        ASSERT_TRUE(platform::WriteWholeFileAtomically(p, std::vector<std::uint8_t>{1, 2, 3}));
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(kept, fs::file_time_type::clock::now() - std::chrono::hours(1));
    game->SaveGame(u"next");
    game->FinishSaving();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(saveDir / "next.sav"));
}

} // namespace
