// Activities and their instances, game events and their schedule, quests.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "world/Activity.h"
#include "world/GameEvent.h"
#include "world/Quest.h"
#include "world/ScenarioData.h"
#include "world/WorldTestData.h"

namespace {

// Checks activities and their instances, pending events and quest chains without running scripts:
// a FakeRunner records each request and supplies the result. The fixture builds the world the
// activity tests need: AddActivity puts an activity into a scenario group, AddCitizen keeps the
// citizens, and both register what they make with the state manager. The save tests write a record
// through a RecordFile, load it into a fresh object and expect pointers to the same registered
// objects. Tests that link by key must build everything first and then call ResolveTypes.
class ActivityTest : public ::testing::Test
{
protected:
    // The vector holds pointers, so a returned reference stays valid when later citizens make it
    // grow.
    Citizen& AddCitizen(const std::u16string& name)
    {
        auto c = std::make_unique<Citizen>();
        c->citName = name;
        manager.Register(*c);
        citizens.push_back(std::move(c));
        return *citizens.back();
    }
    // The group is made on its first use and found again afterwards, so several activities can
    // share one. The group owns the activity; the returned reference is for the test to fill in.
    Activity& AddActivity(const std::u16string& group, const std::u16string& key)
    {
        ActivityGroup* g = scenario.FindActivityGroup(group);
        if (!g) {
            scenario.groups.push_back(std::make_unique<ActivityGroup>());
            g = scenario.groups.back().get();
            g->key = group;
            g->citizenTypeKey = group;
        }
        auto a = std::make_unique<Activity>();
        a->actID = key;
        manager.Register(*a);
        return g->AddActivity(std::move(a));
    }

    // Declared first and so destroyed last, after the scenario and the citizens registered with
    // it.
    StateManager manager;
    ScenarioData scenario;
    std::vector<std::unique_ptr<Citizen>> citizens;
};

TEST_F(ActivityTest, RemovingActorsKeepsTheSlotsWithoutGaps)
{
    Activity& act = AddActivity(u"pol", u"bribe");
    Citizen& a = AddCitizen(u"A");
    Citizen& b = AddCitizen(u"B");
    Citizen& c = AddCitizen(u"C");
    ActInstance instance(&act, &a);
    EXPECT_TRUE(instance.AddActor(&b));
    EXPECT_TRUE(instance.AddActor(&c));
    // Removing the leader from A, B, C moves the others down: B takes slot 0 and becomes the
    // leader, C takes slot 1, and slot 2 reads as null.
    instance.RemoveActor(&a);
    EXPECT_EQ(instance.ActorCount(), 2);
    EXPECT_EQ(instance.Leader(), &b);
    EXPECT_EQ(instance.Actor(1), &c);
    EXPECT_EQ(instance.Actor(2), nullptr);
    instance.RemoveActor(&a); // no longer an actor
    EXPECT_EQ(instance.ActorCount(), 2);
    // An actor may be added more than once. The two left plus three times A fill all five slots,
    // so the next add is refused with false.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(instance.AddActor(&a));
    EXPECT_FALSE(instance.AddActor(&a)); // five at most
    EXPECT_TRUE(instance.HasActor(&c));
}

TEST_F(ActivityTest, TaskTextNamesTheActors)
{
    // The string table is one instance shared by the whole process, so it is cleared before the
    // test and again at its end to leave nothing for other tests.
    StringTable::Instance().Clear();
    // The number of actors picks the text: two use 218, three use 217 and four use 216, which
    // names the first two. A single actor is named directly. 220 then joins the names and the
    // activity.
    StringTable::Instance().LoadText(u"216 \"%s, %s and others\" 217 \"%s, %s and %s\" 218 \"%s and %s\" "
                                     u"220 \"%s: %s\"");
    Activity& act = AddActivity(u"pol", u"bribe");
    act.actName = u"Bribe";
    Citizen& a = AddCitizen(u"A");
    Citizen& b = AddCitizen(u"B");
    Citizen& c = AddCitizen(u"C");
    Citizen& d = AddCitizen(u"D");
    ActInstance instance(&act, &a);
    EXPECT_EQ(instance.Describe(), u"A: Bribe");
    instance.AddActor(&b);
    EXPECT_EQ(instance.Describe(), u"A and B: Bribe");
    instance.AddActor(&c);
    EXPECT_EQ(instance.Describe(), u"A, B and C: Bribe");
    instance.AddActor(&d);
    // Once set, the passive name takes the place of actName. Describe reads it from the activity
    // at each call, so a later change shows in an existing instance.
    act.passiveName = u"bribing";
    EXPECT_EQ(instance.Describe(), u"A, B and others: bribing");
    StringTable::Instance().Clear();
}

TEST_F(ActivityTest, InstanceSurvivesSaveAndLoad)
{
    Activity& act = AddActivity(u"pol", u"bribe");
    Citizen& a = AddCitizen(u"A");
    Citizen& b = AddCitizen(u"B");
    ActInstance instance(&act, &a);
    manager.Register(instance);
    instance.AddActor(&b);
    instance.index = 4;
    // Two vectors of different lengths, so that reads past the end can be checked: vector 1 has no
    // entry 1 and vector 2 was never set, and both read as 0.
    instance.SetParamVector(0, {7, 8});
    instance.SetParamVector(1, {-1});
    worldtest::RecordFile file;
    file.Write([&](kfile::FileWriter& w) { instance.Save(w); });

    ActInstance loaded;
    file.Read([&](kfile::FileLoader& r) { loaded.Load(r); });
    // The loaded object takes over the saved id, although the original still exists.
    EXPECT_EQ(loaded.Id(), instance.Id());
    EXPECT_EQ(loaded.GetActivity(), &act);
    EXPECT_EQ(loaded.ActorCount(), 2);
    EXPECT_EQ(loaded.Actor(1), &b);
    EXPECT_EQ(loaded.index, 4);
    EXPECT_EQ(loaded.GetParam(0, 1), 8);
    EXPECT_EQ(loaded.GetParam(1, 0), -1);
    EXPECT_EQ(loaded.GetParam(1, 1), 0);
    EXPECT_EQ(loaded.GetParam(2, 0), 0);
}

// Each case writes a record by hand up to the value that must be refused. After the head come the
// number of actors, the activity, five actor slots and the length of the first parameter vector.
TEST_F(ActivityTest, CorruptInstancesAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(worldtest::Bytes&)> fill;
        std::u16string error;
    };
    auto head = [](worldtest::Bytes& b) { b.Int(-1).Int(0).Int(0).Int(0); }; // id, slots, properties, index
    const Case cases[] = {
        {"six actors",
         [&](worldtest::Bytes& b) {
             head(b);
             // One more than the five slots an instance has.
             b.Int(6);
         },
         u"Field type read from disk is different from field type requested"},
        {"activity outside the table",
         [&](worldtest::Bytes& b) {
             head(b);
             b.Int(1).Int(99999);
         },
         u"Buffer overflow while accessing Persistent State buffer"},
        {"huge parameter vector",
         [&](worldtest::Bytes& b) {
             head(b);
             b.Int(0).Int(0);
             for (int i = 0; i < 5; ++i)
                 b.Int(0);
             // Claims 268,435,456 entries with no data behind them; loading has to answer with an
             // error.
             b.Int(0x10000000);
         },
         u"Field type read from disk is different from field type requested"},
    };
    for (const Case& c : cases) {
        worldtest::Bytes bytes;
        c.fill(bytes);
        worldtest::RecordFile file;
        file.WriteBytes(bytes.data);
        ActInstance instance;
        // Caught by hand because the description is compared too. The failure line is reached just
        // when the load accepts the bad record.
        try {
            file.Read([&](kfile::FileLoader& r) { instance.Load(r); });
            ADD_FAILURE() << c.what;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Description(), c.error) << c.what;
        }
    }
}

TEST_F(ActivityTest, VisibilityNeedsLearningAndAnyNonZeroResult)
{
    Activity& act = AddActivity(u"pol", u"bribe");
    worldtest::FakeRunner runner;
    // An activity not yet learned is hidden without asking its script, so the runner has recorded
    // nothing.
    EXPECT_FALSE(act.IsVisible(runner));
    EXPECT_TRUE(runner.activityRuns.empty());
    act.learned = true;
    // Any result but 0 means yes, so -1 for a missing script leaves a learned activity visible and
    // enabled.
    runner.activityResult = -1; // no script
    EXPECT_TRUE(act.IsVisible(runner));
    EXPECT_TRUE(act.IsEnabled(runner));
    runner.activityResult = 0;
    EXPECT_FALSE(act.IsEnabled(runner));
    // Three runs for four calls: the first IsVisible came before the activity was learned and ran
    // nothing.
    EXPECT_EQ(runner.activityRuns, (std::vector<int>{kActVisible, kActEnable, kActEnable}));
}

TEST_F(ActivityTest, GroupsAndRepliesAreLinkedByKey)
{
    Activity& shop = AddActivity(u"pol", u"Shop");
    shop.subGroupKey = u"GANGWAR";
    shop.replyName = u"Hi";
    Activity& plain = AddActivity(u"pol", u"plain");
    // A key that matches no group leaves the link null; ResolveTypes does not throw for it.
    plain.subGroupKey = u"nowhere";
    AddActivity(u"gangwar", u"fight");
    auto reply = std::make_unique<Reply>();
    reply->name = u"Hi";
    manager.Register(*reply);
    scenario.replies.push_back(std::move(reply));

    // Turns the keys into pointers, so the groups and the reply have to be in the scenario by now.
    // Group keys match without regard to case, GANGWAR finding gangwar, while reply names must
    // match exactly.
    scenario.ResolveTypes();
    EXPECT_EQ(shop.subGroup, scenario.FindActivityGroup(u"gangwar"));
    EXPECT_EQ(shop.reply, scenario.FindReply(u"Hi"));
    EXPECT_EQ(plain.subGroup, nullptr);
    EXPECT_EQ(plain.reply, nullptr);
    EXPECT_EQ(plain.ChooseReply(), nullptr);
    EXPECT_EQ(scenario.FindReply(u"hi"), nullptr);
    EXPECT_EQ(shop.group->FindActivity(u"SHOP"), &shop);
    EXPECT_EQ(&scenario.GetActivityGroup(u"POL"), shop.group);
    // Unlike FindReply, which answers null, GetActivityGroup throws for an unknown key and puts
    // that key in the exception's parameters.
    try {
        scenario.GetActivityGroup(u"adv");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Description(),
                  u"Illegal Citizen Type found in the resource file. There is no activity list "
                  u"associated with given citizen type");
        EXPECT_EQ(e.Parameters().value_or(u""), u"Citizen Type: \"adv\"");
    }
}

TEST_F(ActivityTest, PendingEventsRunOnTheirSchedule)
{
    struct Case
    {
        const char* what;
        std::int32_t mode, limit, interval;
        std::vector<int> runTurns; // turns (1-based) on which the event runs
        int finishedTurn;          // the turn whose tick reports it finished; 0 for never
    };
    // With limit 3 and interval 2 the event runs on turns 2, 4 and 6, and the tick of the third
    // run also reports the end. Intervals below 1 count as 1. Mode 2 ignores both limit 1 and
    // interval 5, so it runs on all eight turns and never finishes.
    const Case cases[] = {
        {"periodic, limit 3, every 2nd turn", 0, 3, 2, {2, 4, 6}, 6},
        {"periodic, interval 0 counts as 1", 0, 2, 0, {1, 2}, 2},
        {"periodic, interval -4 counts as 1", 0, 1, -4, {1}, 1},
        {"once", 1, 1, 1, {1}, 1},
        {"every turn", 2, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
    };
    for (const Case& c : cases) {
        auto event = std::make_unique<GameEvent>();
        event->mode = c.mode;
        event->runLimit = c.limit;
        event->interval = c.interval;
        manager.Register(*event);
        PendingEvent pending(event.get());
        worldtest::FakeRunner runner;
        std::vector<int> runs;
        int finished = 0;
        // Eight turns bound the loop for the event that never finishes; the others stop it at
        // their last run.
        for (int turn = 1; turn <= 8 && !finished; ++turn) {
            // Tick returns whether the event is finished, not whether it ran, so a run is noticed
            // by the runner's list getting longer.
            const std::size_t before = runner.runs.size();
            if (pending.Tick(runner))
                finished = turn;
            if (runner.runs.size() > before)
                runs.push_back(turn);
        }
        EXPECT_EQ(runs, c.runTurns) << c.what;
        EXPECT_EQ(finished, c.finishedTurn) << c.what;
    }
}

TEST_F(ActivityTest, PendingEventSurvivesSaveAndLoad)
{
    auto event = std::make_unique<GameEvent>();
    manager.Register(*event);
    PendingEvent pending(event.get());
    // The two counters differ, so a load that swapped them would fail.
    pending.runCounter = 3;
    pending.turnCounter = 5;
    pending.AddParam(11);
    pending.AddParam(-2);
    worldtest::RecordFile file;
    file.Write([&](kfile::FileWriter& w) { pending.Save(w); });
    PendingEvent loaded;
    file.Read([&](kfile::FileLoader& r) { loaded.Load(r); });
    EXPECT_EQ(loaded.Event(), event.get());
    EXPECT_EQ(loaded.runCounter, 3);
    EXPECT_EQ(loaded.turnCounter, 5);
    EXPECT_EQ(loaded.ParamAt(1), -2);
    EXPECT_EQ(loaded.ParamAt(2), 0);

    // A record whose event is gone is finished at its next tick.
    event.reset();
    worldtest::FakeRunner runner;
    // The pending event does not own its event. Once that is destroyed Event() gives null, and
    // Tick returns true without running anything, so the record can be dropped.
    EXPECT_EQ(loaded.Event(), nullptr);
    EXPECT_TRUE(loaded.Tick(runner));
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(ActivityTest, QuestChainsAdvancePastCompletedQuests)
{
    QuestChains chains;
    for (int i = 0; i < 3; ++i) {
        auto quest = std::make_unique<Quest>();
        quest->text = std::u16string(1, static_cast<char16_t>(u'a' + i));
        manager.Register(*quest);
        // Everything goes into chain 1, which leaves chain 0 empty for the checks below.
        chains.Add(1, std::move(quest));
    }
    EXPECT_EQ(chains.Current(), nullptr);
    worldtest::FakeRunner runner;
    // The first two pass their test.
    runner.onTest = [](Quest& q) { q.completed = q.text != u"c"; };
    // NextOpen tests quests in order until one stays open: a and b complete, c does not. That
    // makes three tests and leaves the position at 2, the index of c.
    Quest* open = chains.NextOpen(1, runner);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text, u"c");
    EXPECT_EQ(chains.Position(1), 2);
    EXPECT_EQ(runner.tested.size(), 3u);
    chains.SetCurrentChain(1);
    EXPECT_EQ(chains.Current(), open);
    // Now c passes as well, so the chain has no open quest left and Current gives null even though
    // chain 1 is still selected.
    runner.onTest = [](Quest& q) { q.completed = true; };
    EXPECT_EQ(chains.NextOpen(1, runner), nullptr);
    EXPECT_EQ(chains.Current(), nullptr);
    EXPECT_EQ(chains.NextOpen(0, runner), nullptr);
    EXPECT_EQ(chains.NextOpen(5, runner), nullptr);
    // Selecting a chain that does not exist clears the selection to -1 instead of keeping chain 1.
    chains.SetCurrentChain(7);
    EXPECT_EQ(chains.CurrentChain(), -1);
}

} // namespace
