// The turn: order of its steps, pending events, activity instances, moods, gang wars, errors.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "EngineTestData.h"
#include "core/Exception.h"
#include "script/Exceptions.h"
#include "script/VirtualMachine.h"
#include "world/EventEngine.h"
#include "world/TransTable.h"

using nlohmann::json;
using namespace enginetest;

namespace {

// A scenario whose objects are scripted by the test: an activity group for "kv" with a lasting
// activity "job" and an immediate one "tip", events "tick" (every turn) and "slow" (every third).
json TurnAct(bool repeat)
{
    // Index 3 must be the "kv" entry in both lists of SmallAct: the replacements here go by
    // position, while the tests look the group up by name.
    json act = SmallAct();
    // Only "job" has a reply. Starting it makes "Hello" the current reply, and a turn of its
    // instance turns it into a contact.
    act["activityGroups"][3]["activities"] = json::array(
        {{{"ActID", "job"}, {"kind", 1}, {"script", "job.kvs"}, {"repeat", repeat}, {"reply", "Hello"}},
         {{"ActID", "tip"}, {"kind", 4}, {"script", "tip.kvs"}}});
    act["citizenTypes"][3]["script"] = "kv.kvs";
    // "other" has the same mode as "tick" and stands behind it, so a test can queue both and see
    // what the result, error or gang war request of one does to the next.
    act["events"] = json::array(
        {{{"name", "tick"}, {"script", "tick.kvs"}, {"mode", 2}},
         {{"name", "slow"}, {"script", "slow.kvs"}, {"mode", 0}, {"interval", 3}, {"runLimit", 10}},
         {{"name", "other"}, {"script", "other.kvs"}, {"mode", 2}}});
    return act;
}

class EngineTurnTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetTexts(); }

    // Has to run before On(), Job() or Kim(), because binder and engine are null until then. The
    // returned engine stays owned by the fixture.
    EventEngine& Start(bool repeat = true)
    {
        const std::u16string base = files.Write(TurnAct(repeat), SmallCity());
        engine = std::make_unique<EventEngine>(host);
        auto scripts = std::make_unique<FakeScriptBinder>();
        // The raw pointer is kept because ownership moves to the engine below. Moving the
        // unique_ptr leaves the object where it is, so On() can still change its actions later.
        binder = scripts.get();
        for (const char* path : {"job.kvs", "tip.kvs"})
            binder->functions[path] = kActivityEvents;
        for (const char* path : {"tick.kvs", "slow.kvs", "other.kvs"})
            binder->functions[path] = kEventEvents;
        binder->functions["kv.kvs"] = kCitizenTypeEvents;
        engine->SetBinder(std::move(scripts));
        engine->NewGame(base, {});
        // Loading a game may already log calls. Both logs are emptied so that a test compares only
        // what it caused itself.
        host.calls.clear();
        binder->calls.clear();
        return *engine;
    }

    // Every script call also goes to the host's log, so one list shows the order of everything.
    void On(const std::string& path, ScriptAction action)
    {
        // The call is logged before the action runs, so whatever the action triggers appears
        // behind it in the list. A second On() for the same path replaces the first action. The
        // action is copied, but what a test's lambda captured by reference must outlive the turn.
        binder->actions[path] = [this, path, action](const std::string& fn) {
            host.Log(path + ":" + fn);
            if (action)
                action(fn);
        };
    }

    Activity& Job() { return *engine->Scenario().FindActivityGroup(u"kv")->FindActivity(u"job"); }
    Citizen& Kim() { return *engine->Citizens().FindCitizen(u"Kim"); }

    RecordingHost host;
    ScenarioFiles files;
    FakeScriptBinder* binder = nullptr;
    // Declared last and therefore destroyed first, while the host it was built with still exists.
    // The binder pointer above does not own its object.
    std::unique_ptr<EventEngine> engine;
};

// Prepares one piece of work for each step (a pending event, a running instance, a scripted type)
// and then compares the complete call list, so an extra call fails the test as much as a missing
// or misplaced one.
TEST_F(EngineTurnTest, OneTurnRunsItsStepsInOrder)
{
    EventEngine& e = Start();
    On("tick.kvs", [&](const std::string&) { e.SetGangWarRequest(1); });
    On("job.kvs", {});
    On("kv.kvs", [&](const std::string& fn) {
        // The value counts only if the engine reads the slot after "emote"; Kim's synergy of 0.2
        // further down shows that it did.
        if (fn == "emote")
            e.SetFloat(EventEngine::kSynergySlot, 0.2f);
    });
    e.QueueEvent(u"tick");
    e.SetCurrentCitizen(&Kim());
    // The current citizen set just before becomes the leader of the new instance, so the order of
    // these two calls matters.
    ASSERT_EQ(e.RunActivityEvent(Job(), kActRun), 1);
    ASSERT_EQ(e.ActInstanceCount(), 1);
    // Starting "job" has already called its script, and those calls do not belong to the turn.
    host.calls.clear();

    e.EndTurn();
    const std::vector<std::string> expected = {
        "tick.kvs:run", "music stop", "jukebox 0", "gangwar", "jukebox 2", // the request opens at once
        "job.kvs:run",                                                     // the running instance
        "kv.kvs:emote",                                                    // moods
        "kv.kvs:alert",                                                    // Kim's type is active
        "refresh",      "refresh",                                         // before and after the day
    };
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(e.Day(), 2);
    EXPECT_FLOAT_EQ(Kim().synergy, 0.2f);
    // The instance's leader asked to talk: the activity's reply became a contact.
    ASSERT_EQ(e.Contacts().Count(), 1);
    EXPECT_EQ(e.Contacts().CitizenAt(0), &Kim());
    // No instance stays current once the loop over them is done, unlike the citizen checked next.
    EXPECT_EQ(e.CurrentActInstance(), nullptr);
    EXPECT_EQ(e.CurrentCitizen(), &Kim()); // left by the "alert" step
}

// Slot 0 decides after a run: 0 drops the record, and a script that sets nothing keeps it. With an
// interval of 3, "slow" is passed over on the first two turns and runs on the third.
TEST_F(EngineTurnTest, PendingEventsStayOrGoByTheirResult)
{
    EventEngine& e = Start();
    On("tick.kvs", [&](const std::string&) { e.SetInt(EventEngine::kResultSlot, 0); }); // Return(false)
    On("other.kvs", [&](const std::string&) { e.SetInt(EventEngine::kResultSlot, 0); });
    On("slow.kvs", {});
    e.QueueEvent(u"tick");
    // Queued between two records that get dropped, so the walk over the list must cope with
    // removals on both sides of one that stays, and the 0 left by "tick" must not count for it.
    e.QueueEvent(u"slow");
    e.QueueEvent(u"other");
    e.EndTurn();
    // "tick" and "other" said false; "slow" was not due and stays whatever slot 0 was before.
    ASSERT_EQ(e.PendingCount(), 1);
    EXPECT_EQ(e.PendingAt(0)->Event()->name, u"slow");
    e.EndTurn();
    EXPECT_TRUE(host.Calls("slow.kvs").empty());
    e.EndTurn();
    EXPECT_EQ(host.Calls("slow.kvs"), std::vector<std::string>{"slow.kvs:run"});
    EXPECT_EQ(e.PendingCount(), 1);
    // The record handled last stays current after the turn, as long as it still exists.
    EXPECT_EQ(e.CurrentPendingEvent(), e.PendingAt(0));
}

// Dropping the record deletes the object the engine calls current, so that pointer has to become
// null and not keep the old address.
TEST_F(EngineTurnTest, ADroppedRecordIsNoLongerCurrent)
{
    EventEngine& e = Start();
    On("tick.kvs", [&](const std::string&) { e.SetInt(EventEngine::kResultSlot, 0); });
    e.QueueEvent(u"tick");
    e.EndTurn();
    EXPECT_EQ(e.PendingCount(), 0);
    EXPECT_EQ(e.CurrentPendingEvent(), nullptr);
}

TEST_F(EngineTurnTest, ANonRepeatingInstanceRunsOnce)
{
    // Passing false makes "job" non-repeating: the first turn runs and removes the instance, and
    // the second finds nothing to run.
    EventEngine& e = Start(false);
    On("job.kvs", {});
    e.SetCurrentCitizen(&Kim());
    e.RunActivityEvent(Job(), kActRun);
    ASSERT_EQ(e.ActInstanceCount(), 1);
    e.EndTurn();
    e.EndTurn();
    // The log was not cleared after the start, so a "run" made while starting the instance would
    // be counted here too.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "job.kvs:run"), 1);
    EXPECT_EQ(e.ActInstanceCount(), 0);
}

TEST_F(EngineTurnTest, StartingALastingActivityAsksRunableAndPassesParameters)
{
    EventEngine& e = Start();
    On("job.kvs", [&](const std::string& fn) {
        if (fn != "runable")
            return;
        // The first argument picks the parameter vector, the second is the value to append. Values
        // added during "runable" end up in the instance started afterwards; vectors 0 and 1 exist,
        // and a value for vector 2 is ignored.
        e.AddActivityParam(0, 11);
        e.AddActivityParam(1, 22);
        e.AddActivityParam(2, 33); // no such vector
    });
    e.SetCurrentCitizen(&Kim());
    // "runable" set no result here, which counts as consent.
    EXPECT_EQ(e.RunActivityEvent(Job(), kActRun), 1);
    ASSERT_EQ(e.ActInstanceCount(), 1);
    const ActInstance& instance = *e.ActInstanceAt(0);
    EXPECT_EQ(instance.Leader(), &Kim());
    EXPECT_EQ(instance.GetParam(0, 0), 11);
    EXPECT_EQ(instance.GetParam(1, 0), 22);
    EXPECT_EQ(e.FindActInstanceOf(&Kim()), &instance);
    ASSERT_NE(e.CurrentReply(), nullptr);
    EXPECT_EQ(e.CurrentReply()->name, u"Hello");

    // "runable" saying no starts nothing.
    On("job.kvs", [&](const std::string& fn) {
        // A 0 in the result slot refuses the start: the call returns 0 and the instance from
        // before remains the only one.
        if (fn == "runable")
            e.SetInt(EventEngine::kResultSlot, 0);
    });
    EXPECT_EQ(e.RunActivityEvent(Job(), kActRun), 0);
    EXPECT_EQ(e.ActInstanceCount(), 1);
}

TEST_F(EngineTurnTest, AnInstanceRemovedByAScriptWhileTheInstancesRunIsDeletedAfterTheLoop)
{
    EventEngine& e = Start();
    e.SetCurrentCitizen(&Kim());
    On("job.kvs", {});
    e.RunActivityEvent(Job(), kActRun);
    e.RunActivityEvent(Job(), kActRun);
    ASSERT_EQ(e.ActInstanceCount(), 2);
    // The id is copied, since the instance itself is gone by the time of the last check.
    const std::int32_t second = e.ActInstanceAt(1)->Id();
    int runs = 0;
    // The first instance's run stops both; the second must not run, and nothing is freed early.
    On("job.kvs", [&](const std::string& fn) {
        if (fn != "run")
            return;
        ++runs;
        // The instance still waiting for its run is removed first, then the running one. Freeing
        // either at once would break the loop that is walking over them, so the removal must be
        // held back until it ends.
        e.RemoveActInstance(second);
        e.RemoveActInstance(e.CurrentActInstance()->Id());
        EXPECT_NE(e.CurrentActInstance(), nullptr);
    });
    e.EndTurn();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(e.ActInstanceCount(), 0);
    // The lookup by id must fail as well, which shows that the object left the state manager and
    // not just the instance list.
    EXPECT_EQ(e.States().Find(second), nullptr);
}

// Only the "kv" type gets a script in this scenario, so nothing rewrites the changes of "pol".
// They are added again each turn: two turns of -0.25 make -0.5.
TEST_F(EngineTurnTest, AnUnscriptedTypeKeepsApplyingItsLastMoodChanges)
{
    EventEngine& e = Start();
    CitizenType& police = *e.Citizens().FindType(u"pol");
    Citizen& otto = *e.Citizens().FindCitizen(u"Otto");
    const float trust = otto.trust;
    e.EndTurn(); // changes of 0 at the start
    EXPECT_FLOAT_EQ(otto.trust, trust);
    police.trustChange = -0.25f;
    e.EndTurn();
    e.EndTurn();
    EXPECT_FLOAT_EQ(otto.trust, trust - 0.5f);
}

// This error abandons the remaining steps: neither the instance nor the moods run, and "refresh"
// comes once where a full turn has two. The day still goes from 1 to 2.
TEST_F(EngineTurnTest, AScriptEngineErrorSkipsTheRestOfTheDayButTheDayAdvances)
{
    EventEngine& e = Start();
    On("tick.kvs", [](const std::string&) { throw vesk::RunTimeError(vesk::E3, 7); });
    On("job.kvs", {});
    e.SetCurrentCitizen(&Kim());
    e.RunActivityEvent(Job(), kActRun);
    e.QueueEvent(u"tick");
    // Removes the calls made by starting "job"; otherwise the check for an empty job.kvs log would
    // fail.
    host.calls.clear();
    e.EndTurn();
    EXPECT_EQ(e.Day(), 2);
    EXPECT_TRUE(host.Calls("job.kvs").empty());
    EXPECT_TRUE(host.Calls("kv.kvs").empty());
    EXPECT_EQ(host.Calls("refresh").size(), 1u);
    EXPECT_FALSE(host.console.empty());
}

TEST_F(EngineTurnTest, ARunawayEventScriptEndsAtItsBoundAndTheTurnGoesOn)
{
    // Real scripts on the engine's machine: "tick" loops for ever, "other" writes one line.
    auto script = [this](const char* name, const char* body) {
        const auto path = files.Folder() / name;
        // Counted from 1, as the entry point is, the two instructions before the body are 1 and 2.
        // run() therefore maps to 3, and "goto 3" jumps to itself. The temporary stream closes at
        // the end of the statement, so the file is complete before the engine loads it.
        std::ofstream(path) << "@version 100000\r\n@asm_entry 1\r\n@func_map \"void run()\" 3 0\r\n@end\r\n"
                               "set_stack 0 INT\r\nreturn\r\n"
                            << body;
        return path.string();
    };
    json act = SmallAct();
    act["events"] = json::array(
        {{{"name", "tick"}, {"script", script("loop.asm", "goto 3\r\n")}, {"mode", 2}},
         {{"name", "other"},
          {"script", script("other.asm", "set_stack 42 INT\r\ndout\r\nset_stack 0 INT\r\nreturn\r\n")},
          {"mode", 2}}});
    const std::u16string base = files.Write(act, SmallCity());
    // Start() is not used, so no fake binder is installed and On() must not be called in this
    // test.
    engine = std::make_unique<EventEngine>(host);
    vesk::VMSettings settings;
    // The current settings are read first so that Configure changes nothing but the step limit.
    engine->VM().GetSettings(settings);
    settings.runStepLimit = 100000; // the default bound, only smaller, so that the test is quick
    engine->VM().Configure(settings);
    engine->NewGame(base, {});
    engine->QueueEvent(u"tick"); // pending events that set no result stay for the next day
    engine->QueueEvent(u"other");
    for (int day = 1; day <= 2; ++day) { // a second day shows that the machine still runs scripts
        host.console.clear();
        engine->EndTurn();
        EXPECT_EQ(engine->Day(), day + 1);
        // An ASSERT, because the lines below index both entries. The console is emptied each day,
        // so two lines means one error from "tick" and one output from "other" on that day.
        ASSERT_EQ(host.console.size(), 2u) << "day " << day;
        EXPECT_NE(host.console[0].find("error E36"), std::string::npos) << host.console[0];
        EXPECT_EQ(host.console[1], "42");
    }
}

// Unlike a script engine error, an Exception is caught around the single event: "other" still runs
// and the turn finishes. The console line joins the second argument and the first with a colon,
// without the source position.
TEST_F(EngineTurnTest, AGameErrorInAScriptEndsOnlyThatEvent)
{
    EventEngine& e = Start();
    On("tick.kvs", [](const std::string&) {
        throw Exception(u"Invalid page identifier", u"KVGameAPI", std::nullopt, __LINE__, __FILE__);
    });
    On("other.kvs", {});
    e.QueueEvent(u"tick");
    e.QueueEvent(u"other");
    e.EndTurn();
    EXPECT_EQ(host.Calls("other.kvs"), std::vector<std::string>{"other.kvs:run"});
    ASSERT_EQ(host.console.size(), 1u);
    EXPECT_EQ(host.console[0], "KVGameAPI: Invalid page identifier");
    EXPECT_EQ(e.Day(), 2);
}

TEST_F(EngineTurnTest, AGangWarRequestedByAnEventOpensRightAfterIt)
{
    EventEngine& e = Start();
    On("tick.kvs", [&](const std::string&) { e.SetGangWarRequest(1); });
    On("other.kvs", {});
    e.QueueEvent(u"tick");
    e.QueueEvent(u"other");
    e.EndTurn();
    std::vector<std::string> order;
    // No instance was started, so the ":run" calls kept here come from the two events alone.
    for (const auto& call : host.calls)
        if (call == "gangwar" || call.find(":run") != std::string::npos)
            order.push_back(call);
    EXPECT_EQ(order, (std::vector<std::string>{"tick.kvs:run", "gangwar", "other.kvs:run"}));
}

TEST_F(EngineTurnTest, RunActivityByNameGivesTheItemThroughTheTable)
{
    EventEngine& e = Start();
    GameItem item;
    item.itemName = u"Watch";
    std::u16string seen;
    bool selectMode = false;
    On("tip.kvs", [&](const std::string& fn) {
        const std::u16string* text = e.GetTransTable().GetItemText(0, 0);
        // The text is copied because the table is emptied again before RunActivityByName returns.
        seen = text ? *text : u"";
        selectMode = e.GetTransTable().SelectMode();
    });
    // What the player picked before is not given with the gift.
    e.GetTransTable().AddItem(u"Earlier pick", u"Earlier pick", 0, 3);
    // The path is group, '>' and activity. "TIP" finds "tip", so letter case does not matter.
    // During the script the item is entry 0 of list 0, in select mode; afterwards both are reset.
    EXPECT_TRUE(e.RunActivityByName(u"kv>TIP", &item));
    EXPECT_EQ(seen, u"Watch");
    EXPECT_TRUE(selectMode);
    EXPECT_FALSE(e.GetTransTable().SelectMode());
    EXPECT_EQ(e.GetTransTable().EntryCount(0), 0);
    EXPECT_EQ(host.Calls("inventory").size(), 1u);
    // Unknown groups, activities and texts without '>' run nothing.
    for (const char16_t* path : {u"nogroup>tip", u"kv>nothing", u"kv"}) {
        EXPECT_FALSE(e.RunActivityByName(path, nullptr));
        EXPECT_FALSE(e.RunActivityByName(path, &item)) << "a gift without its activity is not given";
    }
    EXPECT_EQ(host.Calls("inventory").size(), 1u);
    EXPECT_EQ(host.Calls("tip.kvs").size(), 1u);
}

TEST_F(EngineTurnTest, CheckEndOfGame)
{
    EventEngine& e = Start();
    EXPECT_FALSE(e.CheckEndOfGame());
    EXPECT_TRUE(host.calls.empty());

    e.SetEndOfGame(kLoseDead);
    // A set code gives true and the page is shown; "leave" follows if the code is still set
    // afterwards.
    EXPECT_TRUE(e.CheckEndOfGame());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"endgame 4", "leave"}));

    // The end-game page may let the player play on.
    host.calls.clear();
    // Clearing the code from within the page cancels "leave", yet the check still returns true
    // because an end was handled.
    host.onEndOfGame = [&](int) { e.SetEndOfGame(0); };
    e.SetEndOfGame(kWinMaxWealth);
    EXPECT_TRUE(e.CheckEndOfGame());
    EXPECT_EQ(host.calls, std::vector<std::string>{"endgame 3"});
    EXPECT_STREQ(EndOfGameName(kWinKillKorvane), "WIN_KILL_KORVANE");
}

TEST_F(EngineTurnTest, CurrentObjectsAreClearedWhenTheirObjectIsDeleted)
{
    EventEngine& e = Start();
    // Add returns the contact book's own copy, which dies with the contacts. The scenario's reply
    // would survive the turn and prove nothing.
    Reply* copy = e.Contacts().Add(*e.Scenario().FindReply(u"Hello"), &Kim());
    e.SetCurrentReplyAsIs(copy);
    e.EndTurn(); // clears the contacts, deleting the copy
    EXPECT_EQ(e.CurrentReply(), nullptr);
}

} // namespace
