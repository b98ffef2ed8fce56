// The gang war's state machine: opening, the first pick, switches, script states, outcomes and
// closing.
#include <gtest/gtest.h>

#include "world/GangWarFixture.h"

namespace {

using gangwartest::GangWarFixture;

// These tests move the war frame by frame with Tick and check the state after each step. The usual
// path is opening, the queues sliding in, one start-up frame, the player's pick, the enemy's pick
// and then the turns. Clicks, script state names and outcomes cut into that path, and the tests
// check what each leaves behind. OpenAndBringIn skips to the point where both sides have a
// fighter; tests about the first pick walk there themselves.
class GangWarStateTest : public GangWarFixture
{
};

TEST_F(GangWarStateTest, OpeningSlidesTheQueuesInThenThePlayerPicks)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    EXPECT_TRUE(war.IsOpen());
    EXPECT_EQ(war.State(), kGwsShowGangQueue);
    EXPECT_EQ(war.QueueY(kPlayerSide), GangWar::kQueueHiddenY);
    EXPECT_EQ(war.Line(kPlayerSide).cell, 6);
    EXPECT_EQ(war.Line(kEnemySide).pixel, 276);
    EXPECT_EQ(war.PortraitOf(kPlayerSide).x, 450);
    EXPECT_EQ(war.PortraitOf(kEnemySide).x, 465);

    // The limit of 100 keeps a slide that never ends from hanging the test; the exact count is
    // checked after the loop.
    int frames = 0;
    while (war.State() == kGwsShowGangQueue && frames < 100) {
        war.Tick();
        ++frames;
    }
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(war.QueueY(kEnemySide), GangWar::kQueueTargetY);
    EXPECT_EQ(war.QueueY(kPlayerSide), GangWar::kQueueTargetY);
    EXPECT_EQ(war.State(), kGwsStartUp);

    // Start-up takes a frame of its own, and only then do the pages, the queue's input and the
    // hint come on.
    war.Tick();
    EXPECT_EQ(war.State(), kGwsSwitchingGang);
    EXPECT_TRUE(war.PagesShown());
    EXPECT_TRUE(war.QueueAcceptsInput());
    EXPECT_TRUE(war.HintShown());
    EXPECT_EQ(war.HintAlphaReduction(), 240);
}

TEST_F(GangWarStateTest, ThePlayersPickSlidesInAndHandsTheTurnOver)
{
    Citizen& first = Gunman(u"first", 100, 3.0f, 5.0f, 8);
    Citizen& second = Gangster(u"second", 70);
    war.AddToQueue(kPlayerSide, &first);
    war.AddToQueue(kPlayerSide, &second);
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    TickWhile(kGwsShowGangQueue);
    war.Tick();

    // Picks the second row, so the test can tell the picked gangster from the one who happens to
    // be first.
    ASSERT_TRUE(war.ClickQueueRow(1));
    // The picked gangster leaves the queue at the click, before his portrait has moved.
    EXPECT_EQ(war.Queue(kPlayerSide).size(), 1u);
    int frames = 0;
    while (war.State() == kGwsSwitchPlayer && frames < 100) {
        war.Tick();
        ++frames;
    }
    EXPECT_EQ(frames, 20); // 450 to 50 in steps of 20
    EXPECT_FALSE(war.HintShown());
    EXPECT_EQ(war.State(), kGwsProcessAi);
    EXPECT_EQ(war.PortraitOf(kPlayerSide).x, GangWar::kPlayerPortraitX);
    EXPECT_EQ(war.PortraitOf(kPlayerSide).citizen.Get(), &second);
    ASSERT_NE(war.Fighter(kPlayerSide), nullptr);
    EXPECT_EQ(war.Fighter(kPlayerSide)->GetCitizen(), &second);
    // Only being brought in marks an entry as fought. The picked entry also moves to the front, so
    // entry 1 is now the gunman, who has not fought.
    EXPECT_TRUE(war.Fighter(kPlayerSide)->fought);
    EXPECT_FALSE(war.Entries(kPlayerSide)[1].fought);
    // The melee flags travel with their entries.
    EXPECT_EQ(war.Line(kPlayerSide).meleeFlags, (std::vector<std::int32_t>{1, 0}));
    // The panel shows the values of an unarmed fighter: range 2, and damage 1 from strength 0 + 1.
    const AttackerInfoValues& info = war.Info(kPlayerSide);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.citizen.Get(), &second);
    EXPECT_EQ(info.health, 70);
    EXPECT_EQ(info.range, 2);
    EXPECT_EQ(info.damage, 1);

    // A later switch: the fighter leaves to the end of the queue, the new one comes in.
    war.Tick(); // the opponent sends its fighter
    TickWhile(kGwsSwitchEnemy);
    war.Tick();
    ASSERT_EQ(war.State(), kGwsInput);
    ASSERT_TRUE(war.ChooseAction(u"GAV_SWITCH_GANG"));
    ASSERT_TRUE(war.ClickQueueRow(0));
    // The old portrait needs the same 20 frames to slide out, from 50 back to 450.
    for (int i = 0; i < 20; ++i)
        war.Tick();
    // Between the two slides nobody is fighting. The queue holds just the one who left, as the
    // gunman was taken out of it at the click.
    EXPECT_EQ(war.Fighter(kPlayerSide), nullptr);
    ASSERT_EQ(war.Queue(kPlayerSide).size(), 1u);
    EXPECT_EQ(war.GetFromQueue(kPlayerSide, 0), &second);
    TickWhile(kGwsSwitchPlayer);
    EXPECT_EQ(war.Fighter(kPlayerSide)->GetCitizen(), &first);
    // The range and shots of the new fighter's gun replace the melee values, in the panel and on
    // the line alike.
    EXPECT_EQ(war.Info(kPlayerSide).range, 5);
    EXPECT_EQ(war.Line(kPlayerSide).range, 5);
    EXPECT_EQ(war.Info(kPlayerSide).shots, 8);
}

TEST_F(GangWarStateTest, BringingTheFighterInAgainKeepsItOutOfTheQueue)
{
    Citizen& e0 = Gangster(u"e0");
    Citizen& e1 = Gangster(u"e1");
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &e0);
    war.AddToQueue(kEnemySide, &e1);
    OpenAndBringIn();
    ASSERT_EQ(war.Fighter(kEnemySide)->GetCitizen(), &e0);
    // The index counts all entries, the fighter included, so 0 is e0 himself; in the queue, which
    // leaves the fighter out, row 0 is e1. He slides out and back in, and must not end up both
    // fighting and queued.
    war.SwitchEnemyTo(0); // "GWEnableSwitch" false
    EXPECT_FALSE(war.Info(kEnemySide).shown);
    TickWhile(kGwsSwitchEnemy);
    // With the switch done the turn goes to the player.
    EXPECT_EQ(war.State(), kGwsUser);
    EXPECT_EQ(war.Fighter(kEnemySide)->GetCitizen(), &e0);
    ASSERT_EQ(war.Queue(kEnemySide).size(), 1u);
    EXPECT_EQ(war.GetFromQueue(kEnemySide, 0), &e1);
    EXPECT_TRUE(war.Info(kEnemySide).shown);
    EXPECT_EQ(war.PortraitOf(kEnemySide).x, GangWar::kEnemyPortraitX);
}

TEST_F(GangWarStateTest, AnEmptySidesLeaderFightsAlone)
{
    Citizen& boss = Gangster(u"boss", 100, 0.0f, u"ply");
    war.SetLeader(kPlayerSide, &boss);
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    ASSERT_EQ(war.Entries(kPlayerSide).size(), 1u);
    EXPECT_EQ(war.Entries(kPlayerSide)[0].GetCitizen(), &boss);
    // The flag tells how the side was before the leader stepped in, so it stays true although the
    // side now has an entry.
    EXPECT_TRUE(war.SideWasEmpty(kPlayerSide));
    EXPECT_FALSE(war.SideWasEmpty(kEnemySide));
    // The leader waits in the queue like any other gangster and still has to be picked.
    EXPECT_EQ(war.GetFromQueue(kPlayerSide, 0), &boss);
    EXPECT_FALSE(war.PendingOutcome().has_value());
}

TEST_F(GangWarStateTest, ASideWithNobodyEndsTheWarAtOnce)
{
    struct Case
    {
        bool playerHasOne, enemyHasOne;
        std::int32_t result;
        const char16_t* message;
    };
    // A side without gangsters or leader counts as having run away. With both sides empty the
    // player's is the one that counts, so the result is the player's flight.
    const Case cases[] = {
        {false, true, kWarPlayerFled, u"You has successfully run away from the GangWar."},
        {true, false, kWarEnemyFled, u"Enemy has run away for his pathetic life!"},
        {false, false, kWarPlayerFled, u"You has successfully run away from the GangWar."},
    };
    for (const Case& c : cases) {
        // Also forgets the leaders, so none can step in for an empty side.
        war.ClearForNewGame();
        if (c.playerHasOne)
            war.AddToQueue(kPlayerSide, &Gangster(u"p"));
        if (c.enemyHasOne)
            war.AddToQueue(kEnemySide, &Gangster(u"e"));
        war.Open(true);
        ASSERT_TRUE(war.PendingOutcome().has_value());
        EXPECT_EQ(war.PendingOutcome()->message, c.message);
        EXPECT_EQ(war.Result(), c.result);
        war.Tick();
        EXPECT_TRUE(war.IsOpen()); // the message waits for its OK
        // The OK only moves the war to its end state; the next frame closes it. The result can
        // still be read after that.
        war.AcknowledgeOutcome();
        EXPECT_EQ(war.State(), kGwsEnd);
        war.Tick();
        EXPECT_FALSE(war.IsOpen());
        EXPECT_EQ(war.State(), kGwsIdle);
        EXPECT_EQ(war.Result(), c.result);
        EXPECT_TRUE(world.contacts.Count() == 0); // an empty side: no advisor
    }
}

TEST_F(GangWarStateTest, ScriptStateNames)
{
    struct Case
    {
        const char16_t* name;
        std::optional<std::int32_t> state;
    };
    const Case cases[] = {
        {u"GWS_START_UP", 0},       {u"GWS_END", 1},
        {u"GWS_SHOW_GANGQUEUE", 2}, {u"GWS_SHOW_ATTACKER", 3},
        {u"GWS_PROCESS_AI", 4},     {u"GWS_USER", 5},
        {u"GWS_SWITCHING_GANG", 6}, {u"GWS_SWITCH_PLAYER", 7},
        {u"GWS_SWITCH_ENEMY", 8},   {u"GWS_MOVE_PLAYER", 9},
        {u"GWS_MOVE_ENEMY", 10},    {u"GWS_PLAYER_HEALTH", 11},
        {u"GWS_ENEMY_HEALTH", 12},  {u"gws_user", std::nullopt},
        {u"GWS_USR", std::nullopt}, {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Starting from idle shows that an unknown name leaves the state as it was. Names must
        // match exactly, so "gws_user" in lower case is refused.
        war.SetState(kGwsIdle);
        EXPECT_EQ(GangWar::StateFromName(c.name), c.state);
        EXPECT_EQ(war.SetStateByName(c.name), c.state.has_value());
        EXPECT_EQ(war.State(), c.state.value_or(kGwsIdle));
    }
}

TEST_F(GangWarStateTest, UserStateFromAScriptGivesInputDuringTheEnemysWalk)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    OpenAndBringIn();
    // The false makes the fighter walk over several frames, so the script's state change lands in
    // the middle of the walk.
    war.MoveAttacker(kEnemySide, 2, false);
    war.Tick();
    EXPECT_EQ(war.State(), kGwsMoveEnemy);
    ASSERT_TRUE(war.SetStateByName(u"GWS_USER"));
    // The user state lasts one frame and then turns into input.
    war.Tick();
    EXPECT_EQ(war.State(), kGwsInput);
    war.Tick();
    EXPECT_TRUE(war.InputOpen());
    // A number that no state has is kept as it is: the frame does nothing with it, and input stays
    // closed.
    war.SetState(99);
    war.Tick();
    EXPECT_EQ(war.State(), 99);
    EXPECT_FALSE(war.InputOpen());
}

TEST_F(GangWarStateTest, ClosingWhileAPortraitSlidesResetsTheWar)
{
    Citizen& leader = Gangster(u"kv", 100, 0.0f, u"kv");
    war.SetLeader(kEnemySide, &leader);
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    TickWhile(kGwsShowGangQueue);
    war.Tick();
    ASSERT_TRUE(war.ClickQueueRow(0));
    // One frame of the 20 leaves the portrait between its hidden place and its fighting place when
    // the war is closed.
    war.Tick();
    war.PrintLog(u"a line");
    war.Open(false);
    EXPECT_FALSE(war.IsOpen());
    EXPECT_EQ(war.State(), kGwsIdle);
    EXPECT_TRUE(war.Entries(kPlayerSide).empty());
    EXPECT_TRUE(war.Queue(kEnemySide).empty());
    EXPECT_TRUE(war.Log().empty());
    EXPECT_TRUE(war.Line(kPlayerSide).meleeFlags.empty());
    // Compared with the portrait's own hiddenX, because the two sides hide at different places,
    // 450 and 465.
    EXPECT_EQ(war.PortraitOf(kPlayerSide).x, war.PortraitOf(kPlayerSide).hiddenX);
    EXPECT_EQ(war.PortraitOf(kPlayerSide).citizen.Get(), nullptr);
    EXPECT_FALSE(war.Info(kPlayerSide).shown);
    // Leaders stay from war to war; a new game forgets them.
    EXPECT_EQ(war.Leader(kEnemySide), &leader);
    war.ClearForNewGame();
    EXPECT_EQ(war.Leader(kEnemySide), nullptr);
}

TEST_F(GangWarStateTest, AnOutcomeHoldsTheWarUntilItsOk)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    OpenAndBringIn();
    war.ShowOutcome(u"The police", kWarPolice);
    // Even a script that asks for the end cannot close the war while the outcome waits for its OK;
    // five frames pass without effect.
    ASSERT_TRUE(war.SetStateByName(u"GWS_END"));
    for (int i = 0; i < 5; ++i)
        war.Tick();
    EXPECT_TRUE(war.IsOpen());
    war.AcknowledgeOutcome();
    war.Tick();
    EXPECT_FALSE(war.IsOpen());
    EXPECT_EQ(war.Result(), kWarPolice);
}

TEST_F(GangWarStateTest, OutcomeMessages)
{
    struct Case
    {
        const char16_t* who;
        std::int32_t result;
        const char16_t* message;
    };
    // Results 1 to 4 put the given name in front of a fixed text. The police message ignores the
    // name, and an unknown result such as 9 shows the given text alone.
    const Case cases[] = {
        {u"You", 1, u"You win the GangWar!"},
        {u"Enemy", 2, u"Enemy wins the GangWar. You lose!"},
        {u"You", 3, u"You has successfully run away from the GangWar."},
        {u"Enemy", 4, u"Enemy has run away for his pathetic life!"},
        {u"Anyone", 5, u"Police arrives at the scene. Everybody runs away"},
        {u"A truce", 9, u"A truce"},
    };
    for (const Case& c : cases) {
        war.ShowOutcome(c.who, c.result);
        ASSERT_TRUE(war.PendingOutcome().has_value());
        EXPECT_EQ(war.PendingOutcome()->message, c.message);
        EXPECT_EQ(war.PendingOutcome()->result, c.result);
        EXPECT_EQ(war.State(), kGwsIdle);
        war.AcknowledgeOutcome();
        EXPECT_FALSE(war.PendingOutcome().has_value());
    }
}

TEST_F(GangWarStateTest, TheLogKeepsTheLastSixteenLines)
{
    // One line more than the log holds, so exactly the first must drop out at the front.
    for (int i = 1; i <= 17; ++i)
        war.PrintLog(platform::FormatWide("line %d", i));
    ASSERT_EQ(war.Log().size(), 16u);
    EXPECT_EQ(war.Log().front(), u"line 2");
    EXPECT_EQ(war.Log().back(), u"line 17");
}

TEST_F(GangWarStateTest, ADeletedGangsterReadsAsNone)
{
    // The test owns this gangster itself so that it can delete him while he is queued. He is
    // registered with the manager first, as the others are not deleted this way.
    auto loner = std::make_unique<Citizen>();
    manager.Register(*loner);
    war.AddToQueue(kEnemySide, loner.get());
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    loner.reset();
    // The entry keeps its place after the deletion and reads as nobody, with an attack power of 0.
    // Positions do not shift, so the enemy's pick is entry 1.
    EXPECT_EQ(war.GetFromQueue(kEnemySide, 0), nullptr);
    EXPECT_EQ(war.Entries(kEnemySide)[0].GetAttackPower(2.0f), 0);
    EXPECT_EQ(war.PickEnemyAttacker(), 1);
    EXPECT_EQ(war.GetSidePower(kEnemySide), 10);
}

} // namespace
