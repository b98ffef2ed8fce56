// The host calls that need no scenario: registration order, numbers, the engine's slots and the
// result flag, pages, the transaction table, the end of the game.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/Timer.h"
#include "world/APITestData.h"
#include "world/KVGameAPI.h"
#include "world/TransTable.h"

namespace {

using apitest::Arg;
using vesk::ValueType;

// Each test gets a fresh engine with a recording host and no scenario. Tests go through the
// Caller, which runs a host call by its script name with tagged arguments, and then check the
// returned type, value and text, the engine's own state, or what the host recorded in its console
// and calls lists. The members build on each other: the engine takes the host and the caller takes
// the engine, so they must keep this order.
class APIBasicTest : public ::testing::Test
{
protected:
    apitest::RecordingHost host;
    EventEngine engine{host};
    apitest::Caller call{engine};
};

TEST_F(APIBasicTest, AllCallsAreRegisteredInTheirFixedOrder)
{
    // Names are compared by position counted from DOut, so a call inserted in the middle shifts
    // every later entry and has to be entered here at the same place.
    static const char* const kOrder[] = {
        "DOut",
        "ToInt",
        "ToFlt",
        "IsSuccess",
        "Random",
        "GetStr",
        "SetState",
        "GetState",
        "CreateArray",
        "SetGlobalState",
        "GetGlobalState",
        "GetProperty",
        "SetProperty",
        "Return",
        "Reply",
        "GetTurn",
        "ShowUI",
        "UpdateUI",
        "HideUI",
        "SetTTCaption",
        "SetDirectoryFilter",
        "AddDirectory",
        "ClearDirectory",
        "GetCurCitizen",
        "GetAdvisor",
        "BeginCitizen",
        "NextCitizen",
        "GetCitizen",
        "GetCitType",
        "GetActivity",
        "GetCurActivity",
        "GetActivityType",
        "JoinActivity",
        "RemoveActor",
        "GetActor",
        "AddActivityParam",
        "GetActivityParam",
        "GetTableItem",
        "GetTableItemCount",
        "AddReplyParam",
        "ModulateMood",
        "SetMood",
        "ChangeCitType",
        "ChangeCitCategory",
        "GetPlayer",
        "AddItemToInv",
        "GetItemFromInv",
        "IterateInvItem",
        "RemoveItemFromInv",
        "GetItem",
        "GetWealthItem",
        "IterateItem",
        "GoToParent",
        "CreateNewEvent",
        "AddEventParam",
        "GetEventParam",
        "GetBusiness",
        "GetBuzzType",
        "AddContact",
        "ShowInvItem",
        "ClearInvItems",
        "RemoveContact",
        "AddCitExp",
        "SelectCitizen",
        "CountCitizen",
        "SelectItem",
        "AddNewspaper",
        "GWSetInfo",
        "GWGetInfo",
        "GWEnableSwitch",
        "GWPrintLog",
        "GWGetAttacker",
        "GWAddToQueue",
        "GWGetFromQueue",
        "GWMoveAttacker",
        "GWDecreaseHealth",
        "GWSetState",
        "GWEndGangWar",
        "GetDifficulty",
        "GetCurItem",
        "EndGame",
        "KillCitizen",
        "GetGameInfo",
    };
    // Ties the table to the registered count at compile time, so the loop below can index kOrder
    // up to kCallCount without running past its end.
    static_assert(std::size(kOrder) == KVGameAPI::kCallCount);
    const auto& list = engine.VM().APIList();
    std::size_t first = 0;
    // Other calls may stand ahead of the host's, so the block is found by its first name. If DOut
    // is missing, first ends at list.size() and the assertion below stops the test before any
    // element is read.
    while (first < list.size() && list[first]->GetName() != "DOut")
        ++first;
    ASSERT_LE(first + KVGameAPI::kCallCount, list.size());
    for (std::size_t i = 0; i < KVGameAPI::kCallCount; ++i)
        EXPECT_EQ(list[first + i]->GetName(), kOrder[i]) << "index " << i;
    EXPECT_TRUE(host.console.empty()) << host.console.front(); // no name registered twice
}

TEST_F(APIBasicTest, NumbersConvertByTheirTag)
{
    struct Case
    {
        const char* name;
        Arg arg;
        ValueType type;
        vesk::Word expected;
    };
    // Conversion cuts towards zero: -2.9 gives -2, not -3. 1e20 does not fit in 32 bits and must
    // give the fixed word 0x80000000; a bare C++ cast of such a value is undefined, so the result
    // is pinned here.
    const Case cases[] = {
        {"ToInt", 2.9f, ValueType::INT, 2u},
        {"ToInt", -2.9f, ValueType::INT, static_cast<vesk::Word>(-2)},
        {"ToInt", 7, ValueType::INT, 7u}, // an integer passed for the float is its value
        {"ToInt", 1e20f, ValueType::INT, 0x80000000u},
        {"ToFlt", 3, ValueType::FLT, vesk::FloatToWord(3.0f)},
        {"ToFlt", -1, ValueType::FLT, vesk::FloatToWord(-1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const apitest::Result r = call(c.name, {c.arg});
        // The word alone does not settle the answer: 3.0f is the word 0x40400000, which read as an
        // integer is quite another number.
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.value, c.expected);
    }
    EXPECT_EQ(call("ToInt").Int(), 0); // a missing argument reads as 0
}

TEST_F(APIBasicTest, RandomCallsDrawFromTheSharedGenerator)
{
    ResetRandom();
    // The upper bound is exclusive, so 3 to 7 may come out. If 8 were drawn evenly as a sixth
    // value, fifty draws would miss it about once in 9000 runs.
    for (int i = 0; i < 50; ++i) {
        const apitest::Result r = call("Random", {3, 8});
        EXPECT_GE(r.Int(), 3);
        EXPECT_LT(r.Int(), 8);
    }
    struct Case
    {
        int boost, chance;
        bool expected;
    };
    // RandomRange(0, chance) < boost: a boost of 0 never succeeds, one at the chance always does;
    // a negative chance counts as 0.
    const Case cases[] = {{0, 10, false}, {10, 10, true}, {1, -5, true}, {0, -5, false}};
    for (const Case& c : cases) {
        for (int i = 0; i < 10; ++i) {
            const apitest::Result r = call("IsSuccess", {c.boost, c.chance});
            EXPECT_EQ(r.type, ValueType::BOOL);
            EXPECT_EQ(r.value != 0, c.expected) << c.boost << "/" << c.chance;
        }
    }
}

TEST_F(APIBasicTest, TracePrintsOnlyWhenTheSettingsAskForIt)
{
    // Tracing is off in a new engine, so both calls run without leaving a line.
    call("DOut", {"quiet"});
    call("IsSuccess", {1, 4});
    EXPECT_TRUE(host.console.empty());
    engine.SetScriptTrace(true);
    call("DOut", {"hello"});
    // The printed chance is 0 although -2 was passed: the trace shows the number after the
    // negative chance has been raised to 0.
    call("IsSuccess", {3, -2});
    ASSERT_EQ(host.console.size(), 2u);
    EXPECT_EQ(host.console[0], "hello");
    EXPECT_EQ(host.console[1], "Betting --> boost: 3, chance: 0");
}

TEST_F(APIBasicTest, GlobalStateKeepsTheKindOfEachValue)
{
    call("SetGlobalState", {5, 2.5f});
    apitest::Result r = call("GetGlobalState", {5});
    EXPECT_EQ(r.type, ValueType::FLT);
    EXPECT_EQ(r.Float(), 2.5f);

    call("SetGlobalState", {6, "Bank job"});
    r = call("GetGlobalState", {6});
    EXPECT_EQ(r.type, ValueType::REF);
    EXPECT_EQ(r.text, "Bank job");

    // A boolean does not keep its own tag in a slot. It is stored as an integer, so true reads
    // back as INT 1 and not as BOOL.
    call("SetGlobalState", {7, true});
    r = call("GetGlobalState", {7});
    EXPECT_EQ(r.type, ValueType::INT);
    EXPECT_EQ(r.Int(), 1);

    // 29 is the last slot; together with the error at 30 below it fixes the upper bound from both
    // sides.
    call("SetGlobalState", {29, -4});
    EXPECT_EQ(call("GetGlobalState", {29}).Int(), -4);

    // The engine has 30 slots: -1 and 30 are outside.
    for (int slot : {-1, 30}) {
        EXPECT_THROW(call("SetGlobalState", {slot, 1}), Exception) << slot;
        EXPECT_THROW(call("GetGlobalState", {slot}), Exception) << slot;
    }
}

TEST_F(APIBasicTest, ReturnSetsTheResultFlagInSlotZero)
{
    // Return writes the same slot that a script reads as global state 0 and the engine reads
    // through kResultSlot, so the test looks at it both ways. The argument is reduced to 0 or 1:
    // the 3 below is stored as 1. A later false overwrites an earlier true.
    call("Return", {true});
    EXPECT_EQ(call("GetGlobalState", {0}).Int(), 1);
    call("Return", {false});
    EXPECT_EQ(engine.GetInt(EventEngine::kResultSlot), 0);
    call("Return", {3}); // any non-zero integer is true
    EXPECT_EQ(engine.GetInt(EventEngine::kResultSlot), 1);
}

TEST_F(APIBasicTest, PageIdentifiersFollowTheirTable)
{
    struct Case
    {
        const char* call;
        const char* id;
        bool valid;
    };
    // The two calls accept different sets. task_list, quest_list and card_game can be shown but
    // not hidden, talk_screen and trans_table can be hidden but not shown. The identifier must
    // match in case, and the empty text is no page.
    const Case cases[] = {
        {"ShowUI", "directory", true},
        {"ShowUI", "contact", true},
        {"ShowUI", "inventory", true},
        {"ShowUI", "buzz_info", true},
        {"ShowUI", "cit_info", true},
        {"ShowUI", "task_list", true},
        {"ShowUI", "act_panel", true},
        {"ShowUI", "quest_list", true},
        {"ShowUI", "card_game", true},
        {"ShowUI", "talk_screen", false},
        {"ShowUI", "trans_table", false},
        {"ShowUI", "Directory", false},
        {"ShowUI", "", false},
        {"HideUI", "directory", true},
        {"HideUI", "contact", true},
        {"HideUI", "inventory", true},
        {"HideUI", "buzz_info", true},
        {"HideUI", "cit_info", true},
        {"HideUI", "act_panel", true},
        {"HideUI", "talk_screen", true},
        {"HideUI", "trans_table", true},
        {"HideUI", "task_list", false},
        {"HideUI", "quest_list", false},
        {"HideUI", "card_game", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.id);
        host.calls.clear();
        if (c.valid) {
            // The extra 1 reaches the host for ShowUI, as in "show directory 1". HideUI gets it
            // too but passes on the identifier alone.
            call(c.call, {c.id, 1});
            ASSERT_EQ(host.calls.size(), 1u);
            // c.call is a plain character pointer; wrapping one side in std::string makes this a
            // comparison of texts and not of addresses.
            EXPECT_EQ(host.calls[0], std::string(c.call == std::string("ShowUI") ? "show " : "hide ") + c.id +
                                         (c.call == std::string("ShowUI") ? " 1" : ""));
        } else {
            // EXPECT_THROW would show only the exception's type; the description and the file name
            // are part of what is checked, so the exception is caught by hand.
            try {
                call(c.call, {c.id, 0});
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Description(), u"Invalid page identifier");
                EXPECT_EQ(e.File(), u"game");
            }
            EXPECT_TRUE(host.calls.empty());
        }
    }
}

TEST_F(APIBasicTest, GangWarPageIsARequestNotAPage)
{
    // The identifier "gangwar" is accepted but leads to a request stored in the engine, and the
    // host's list stays empty. An argument of 0 leaves a request of 1, so the stored number is not
    // the bare argument.
    call("ShowUI", {"gangwar", 0});
    EXPECT_EQ(engine.GangWarRequest(), 1);
    call("HideUI", {"gangwar"}); // no war model: nothing to close
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(APIBasicTest, PageTheHostRefusesIsAnInvalidIdentifier)
{
    // "directory" is a valid identifier for both calls, so the refusal by the host is what causes
    // the errors here.
    host.refuse = true;
    EXPECT_THROW(call("ShowUI", {"directory", 0}), Exception);
    EXPECT_THROW(call("HideUI", {"directory"}), Exception);
}

TEST_F(APIBasicTest, TransactionCaptionsByArgumentCount)
{
    TransTable& table = engine.GetTransTable();
    // Both captions start with known texts, so each call below shows what it leaves alone. One
    // argument sets the mode, a second the first caption, a third the other caption; an argument
    // left out keeps the old text and does not blank it.
    table.SetCaption(u"old", u"old2");
    call("SetTTCaption", {3});
    EXPECT_EQ(table.Mode(), 3);
    EXPECT_EQ(table.Caption(), u"old");
    call("SetTTCaption", {1, "Give"});
    EXPECT_EQ(table.Mode(), 1);
    EXPECT_EQ(table.Caption(), u"Give");
    EXPECT_EQ(table.Caption2(), u"old2");
    call("SetTTCaption", {4, "Pay", "Receive"});
    EXPECT_EQ(table.Caption(), u"Pay");
    EXPECT_EQ(table.Caption2(), u"Receive");
}

TEST_F(APIBasicTest, TableItemsAreReadOnlyInSelectMode)
{
    TransTable& table = engine.GetTransTable();
    // Both entries land in table 0 and table 1 stays empty. The second text is the one a script
    // reads: entry 1 answers "Rick Vance", not "Rick".
    table.AddToTable(u"Gun", u"Gun", 2);
    table.AddToTable(u"Rick", u"Rick Vance", 1);
    // Outside select mode: the empty text and -1, whatever the index.
    for (int index : {-1, 0, 1, 2}) {
        const apitest::Result text = call("GetTableItem", {0, index});
        EXPECT_EQ(text.type, ValueType::REF);
        EXPECT_EQ(text.text, "");
        // The count of -1 tells a script that nothing can be selected now; within select mode an
        // entry that does not exist counts 0.
        EXPECT_EQ(call("GetTableItemCount", {0, index}).Int(), -1);
    }
    table.SetSelectMode(true);
    // A table number other than 0 and 1 or a negative index is refused with a console line; an
    // index past the entries is an ordinary empty answer.
    struct Case
    {
        int table, index;
        const char* text;
        int count;
        bool refused;
    };
    // Entries 0 and 1 exist, so index 2 is the first one past the end and counts as an ordinary
    // empty answer.
    const Case cases[] = {
        {0, -1, "", 0, true}, {0, 0, "Gun", 2, false},       {0, 1, "Rick Vance", 1, false},
        {0, 2, "", 0, false}, {1, 0, "", 0, false},          {2, 0, "", 0, true},
        {-1, 0, "", 0, true}, {0, -2147483647, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "/" << c.index);
        host.console.clear();
        EXPECT_EQ(call("GetTableItem", {c.table, c.index}).text, c.text);
        EXPECT_EQ(call("GetTableItemCount", {c.table, c.index}).Int(), c.count);
        // A refused row makes one console line per call, in the order of the two calls above. The
        // assertion guards the indexes 0 and 1 used below.
        ASSERT_EQ(host.console.size(), c.refused ? 2u : 0u);
        if (c.refused) {
            EXPECT_NE(host.console[0].find("GetTableItem: table"), std::string::npos) << host.console[0];
            EXPECT_NE(host.console[1].find("GetTableItemCount: table"), std::string::npos) << host.console[1];
        }
    }
}

TEST_F(APIBasicTest, FirstEndOfGameCodeWins)
{
    // An unknown name leaves the code at 0, so a proper result can still be set afterwards. Once
    // the code is non-zero, later results are ignored.
    call("EndGame", {"NOT_A_RESULT"});
    EXPECT_EQ(engine.EndOfGame(), 0);
    call("EndGame", {"LOSE_POLICE_CAPTURE"});
    EXPECT_EQ(engine.EndOfGame(), kLosePoliceCapture);
    call("EndGame", {"WIN_KILL_KORVANE"});
    EXPECT_EQ(engine.EndOfGame(), kLosePoliceCapture);

    struct Case
    {
        const char* name;
        std::int32_t code;
    };
    const Case cases[] = {{"WIN_KILL_KORVANE", 1}, {"WIN_BUY_BUSINESS", 2},    {"WIN_MAX_WEALTH", 3},
                          {"LOSE_DEAD", 4},        {"LOSE_POLICE_CAPTURE", 5}, {"win_max_wealth", 0}};
    for (const Case& c : cases) {
        // Without this reset the first row's code would stay and every later row would read 1. The
        // last row expects 0 because names must match in case.
        engine.SetEndOfGame(0);
        call("EndGame", {c.name});
        EXPECT_EQ(engine.EndOfGame(), c.code) << c.name;
    }
}

TEST_F(APIBasicTest, GameQueriesWithoutAGame)
{
    // Without a game the turn reads 1, not 0, while the other queries answer 0.
    EXPECT_EQ(call("GetTurn").Int(), 1);
    EXPECT_EQ(call("GetDifficulty").Int(), 0);
    EXPECT_EQ(call("GetGameInfo", {"Tutorial"}).Int(), 0);
    EXPECT_EQ(call("GetGameInfo", {"other"}).Int(), 0);
    const apitest::Result item = call("GetCurItem");
    EXPECT_EQ(item.type, ValueType::UINT);
    EXPECT_EQ(item.value, 0u);
    call("UpdateUI");
    // The whole list is compared, so this also shows that the queries above did not reach the
    // host.
    EXPECT_EQ(host.calls, std::vector<std::string>{"refresh"});
}

} // namespace
