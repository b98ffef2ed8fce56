// The end of a war: casualties, mood, the leaders' fate, the end of the game, the advisor and
// experience.
#include <gtest/gtest.h>

#include "world/GangWarFixture.h"

namespace {

using gangwartest::GangWarFixture;

// The tests fill the two queues of a war, open it and force a result through EndWith, then read
// what the war wrote to the citizens, world.contacts and world.endCode. Health is set directly, so
// no blow has to be struck and each limit can be hit exactly. Tests that loop over cases reset the
// war, and the parts of the world they read, at the top of each pass, because the fixture is
// shared by all passes of one test.
class GangWarOutcomeTest : public GangWarFixture
{
protected:
    GangWarOutcomeTest()
    {
        // The advisor and the four replies have to exist before a war ends, as the tests expect
        // the message to come from this citizen under one of these names.
        assistant = &Gangster(u"Assistant", 100, 0.0f, u"adv");
        for (const char16_t* name :
             {u"adv_FleeGangWar", u"adv_CasualtyBoth", u"adv_CasualtyPlayer", u"adv_CasualtyEnemy"})
            AddReply(name);
    }

    // Ends the open war with the result as the state machine does: the OK, then one frame.
    void EndWith(std::int32_t result)
    {
        // The name goes with the side the result is about: "You" when the player wins or flees,
        // "Enemy" otherwise.
        war.ShowOutcome(result == kWarPlayerWins || result == kWarPlayerFled ? u"You" : u"Enemy", result);
        // The OK must come before the frame: an outcome still waiting for it keeps the war open
        // through any number of ticks.
        war.AcknowledgeOutcome();
        war.Tick();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_FALSE(war.IsOpen());
    }

    Citizen* assistant = nullptr;
};

TEST_F(GangWarOutcomeTest, CasualtiesGoToHospitalAndTheOthersMoodFollowsTheirHealth)
{
    struct Case
    {
        std::int32_t health;
        bool casualty;
        float synergy;
    };
    // Health below 5 makes a casualty, whose synergy keeps the 0.3 it started with. The others get
    // max((health - 50) x 0.04 - 1, -1) in its place: 60 gives 0.4 - 1 = -0.6, while 10 gives -2.6
    // and is held at -1.
    const Case cases[] = {
        {4, true, 0.3f},   {0, true, 0.3f},    {5, false, -1.0f},  {10, false, -1.0f},
        {75, false, 0.0f}, {100, false, 1.0f}, {60, false, -0.6f},
    };
    std::vector<Citizen*> gang;
    for (const Case& c : cases) {
        Citizen& citizen = Gangster(u"g", c.health);
        citizen.synergy = 0.3f;
        gang.push_back(&citizen);
        war.AddToQueue(kPlayerSide, &citizen);
    }
    // The rival has another type than the gang, so the key stored for him shows that the old type
    // is kept and not a fixed "gang". He also falls on the winning side, which spares nobody.
    Citizen& rival = Gangster(u"rival", 2, 0.0f, u"kv_cgw");
    war.AddToQueue(kEnemySide, &rival);
    war.Open(true);
    EndWith(kWarEnemyWins);
    for (std::size_t i = 0; i < gang.size(); ++i) {
        const Citizen& citizen = *gang[i];
        EXPECT_EQ(citizen.TypeKey() == u"hptz", cases[i].casualty) << cases[i].health;
        EXPECT_NEAR(citizen.synergy, cases[i].synergy, 1e-5) << cases[i].health;
        // A casualty's type and category both become "hptz"; strings 4 and 5 hold the keys from
        // before the change.
        if (cases[i].casualty) {
            EXPECT_EQ(citizen.CategoryKey(), u"hptz");
            ASSERT_NE(citizen.GetString(4), nullptr);
            EXPECT_EQ(*citizen.GetString(4), u"gang");
            EXPECT_EQ(*citizen.GetString(5), u"gang");
        }
    }
    EXPECT_EQ(*rival.GetString(4), u"kv_cgw");
    EXPECT_EQ(rival.TypeKey(), u"hptz");
}

TEST_F(GangWarOutcomeTest, FleeingCostsThePlayersWholeSideTrust)
{
    Citizen& healthy = Gangster(u"a", 90);
    Citizen& hurt = Gangster(u"b", 3);
    // The rate scales the loss of 1: 0.5 turns it into -0.5, while the hurt gangster, whose rate
    // is left alone, loses the full 1. Being a casualty does not excuse him.
    healthy.trustRate = 0.5f;
    Citizen& rival = Gangster(u"r", 90);
    for (Citizen* c : {&healthy, &hurt})
        war.AddToQueue(kPlayerSide, c);
    war.AddToQueue(kEnemySide, &rival);
    war.Open(true);
    EndWith(kWarPlayerFled);
    EXPECT_FLOAT_EQ(healthy.trust, -0.5f);
    EXPECT_FLOAT_EQ(hurt.trust, -1.0f);
    EXPECT_FLOAT_EQ(rival.trust, 0.0f);
}

TEST_F(GangWarOutcomeTest, TheAdvisorSumsUpTheCasualties)
{
    struct Case
    {
        std::int32_t result;
        std::vector<std::int32_t> player, enemy; // health at the end
        const char16_t* reply;                   // none: no message
        const char16_t* first;
        const char16_t* second;
    };
    // The counts use the same limit of 5, so enemy healths 1, 2, 4 and 5 make three casualties.
    // With losses on both sides the player's count comes first; with losses on one side that count
    // is first and the other parameter is "0". Fleeing takes precedence and reports zeros even
    // though both sides have casualties. No casualties and no flight means no message.
    const Case cases[] = {
        {kWarPlayerFled, {2, 100}, {0}, u"adv_FleeGangWar", u"0", u"0"},
        {kWarEnemyWins, {2, 3, 100}, {0}, u"adv_CasualtyBoth", u"2", u"1"},
        {kWarEnemyWins, {2, 100}, {50}, u"adv_CasualtyPlayer", u"1", u"0"},
        {kWarPlayerWins, {100}, {1, 2, 4, 5}, u"adv_CasualtyEnemy", u"3", u"0"},
        {kWarEnemyFled, {100}, {50}, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Without this reset the message of the previous case would still be counted and still be
        // the current one.
        war.ClearForNewGame();
        world.contacts.Clear();
        world.current = nullptr;
        for (std::int32_t health : c.player)
            war.AddToQueue(kPlayerSide, &Gangster(u"p", health));
        for (std::int32_t health : c.enemy)
            war.AddToQueue(kEnemySide, &Gangster(u"e", health));
        war.Open(true);
        EndWith(c.result);
        if (!c.reply) {
            EXPECT_EQ(world.contacts.Count(), 0);
            EXPECT_EQ(world.current, nullptr);
            continue;
        }
        ASSERT_EQ(world.contacts.Count(), 1);
        EXPECT_EQ(world.contacts.CitizenAt(0), assistant);
        Reply* contact = world.contacts.ReplyAt(0);
        EXPECT_EQ(contact->name, c.reply);
        // The message is also made the current one, not just added to the contacts.
        EXPECT_EQ(world.current, contact);
        const MessageText* text = contact->GetChosen();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->ParamCount(), 2);
        EXPECT_EQ(text->Param(0), c.first);
        EXPECT_EQ(text->Param(1), c.second);
        EXPECT_EQ(contact->Format(), std::u16string(c.first) + u" and " + c.second);
    }
}

TEST_F(GangWarOutcomeTest, ALeaderWhoFoughtAloneSilencesTheAdvisor)
{
    Citizen& boss = Gangster(u"boss", 100, 0.0f, u"ply");
    // The leader is set but not queued, so opening finds the player's side empty and lets him
    // fight alone.
    war.SetLeader(kPlayerSide, &boss);
    war.AddToQueue(kEnemySide, &Gangster(u"e", 0));
    war.Open(true);
    // Both sides now have somebody below 5, which would otherwise call for the message about
    // casualties on both sides.
    boss.hitPoint = 3;
    EndWith(kWarEnemyWins);
    EXPECT_EQ(world.contacts.Count(), 0);
}

TEST_F(GangWarOutcomeTest, ThePlayersLeaderDyingEndsTheGame)
{
    struct Case
    {
        std::int32_t leaderHealth;
        std::int32_t endBefore;
        std::int32_t endAfter;
        bool gainsExperience;
    };
    // A leader dies at 5 or less, one point above the limit for an ordinary casualty. His death
    // sets end code 4 only if none is set yet, so an earlier 2 stays. It also stops his experience
    // and the advisor's message; at 6 he gets both.
    const Case cases[] = {
        {5, 0, 4, false},
        {0, 0, 4, false},
        {5, 2, 2, false},
        {6, 0, 0, true},
    };
    for (const Case& c : cases) {
        war.ClearForNewGame();
        world.contacts.Clear();
        world.endCode = c.endBefore;
        Citizen& boss = Gangster(u"boss", 100, 0.0f, u"ply");
        Citizen& mate = Gangster(u"mate", 100);
        war.SetLeader(kPlayerSide, &boss);
        // The leader is queued as well, first in line, so he is the one brought in and counts as
        // having fought. The mate stays in the queue and earns nothing.
        war.AddToQueue(kPlayerSide, &boss);
        war.AddToQueue(kPlayerSide, &mate);
        war.AddToQueue(kEnemySide, &Gangster(u"e", 0));
        OpenAndBringIn();
        boss.hitPoint = c.leaderHealth;
        EndWith(kWarPlayerWins);
        EXPECT_EQ(world.endCode, c.endAfter) << c.leaderHealth;
        EXPECT_EQ(boss.expPoint > 0.0f, c.gainsExperience) << c.leaderHealth;
        EXPECT_EQ(world.contacts.Count(), c.gainsExperience ? 1 : 0) << c.leaderHealth;
        EXPECT_EQ(mate.expPoint, 0.0f); // never brought in
    }
}

TEST_F(GangWarOutcomeTest, AKilledRivalBossEndsTheGameWhenHeWasTheLast)
{
    struct Case
    {
        std::int32_t bossHealth;
        bool anotherBoss;
        bool killed;
        std::int32_t endCode;
    };
    // The limit is again 5. End code 1 needs the dead boss to be the last citizen of type "kv": in
    // the second case another one lives, so the boss dies but the game goes on.
    const Case cases[] = {
        {5, false, true, 1},
        {2, true, true, 0},
        {6, false, false, 0},
    };
    for (const Case& c : cases) {
        war.ClearForNewGame();
        world.runner.citizenRuns.clear();
        world.endCode = 0;
        Citizen& korvane = Gangster(u"Korvane", 100, 0.0f, u"kv");
        Citizen* other = c.anotherBoss ? &Gangster(u"Other", 100, 0.0f, u"kv") : nullptr;
        war.SetLeader(kEnemySide, &korvane);
        war.AddToQueue(kPlayerSide, &Gangster(u"p"));
        war.Open(true); // the enemy side is empty: Korvane fights alone
        ASSERT_TRUE(war.SideWasEmpty(kEnemySide));
        korvane.hitPoint = c.bossHealth;
        EndWith(kWarPlayerWins);
        EXPECT_EQ(korvane.TypeKey() == u"dead", c.killed) << c.bossHealth;
        EXPECT_EQ(world.endCode, c.endCode) << c.bossHealth;
        if (c.killed) {
            // The contact script runs before the death script, both for the boss; a boss who
            // survives triggers neither.
            ASSERT_EQ(world.runner.citizenRuns.size(), 2u);
            EXPECT_EQ(world.runner.citizenRuns[0], std::make_pair(&korvane, int{kCitContact}));
            EXPECT_EQ(world.runner.citizenRuns[1], std::make_pair(&korvane, int{kCitDead}));
        } else {
            EXPECT_TRUE(world.runner.citizenRuns.empty());
            EXPECT_EQ(korvane.TypeKey(), u"kv");
        }
        // Takes the second boss out of type "kv", so that he is not left over as a living rival in
        // the next case.
        if (other)
            other->SetType(citizens.FindType(u"gang"));
    }
}

TEST_F(GangWarOutcomeTest, ALeaderWhoseWholeGangFellIsHunted)
{
    Citizen& korvane = Gangster(u"Korvane", 100, 0.0f, u"kv");
    Citizen& boss = Gangster(u"boss", 100, 0.0f, u"ply");
    war.SetLeader(kEnemySide, &korvane);
    war.SetLeader(kPlayerSide, &boss);
    // Healths 1 and 4 are both casualties, so nobody of the queued gang is left. The leader
    // himself never fought and is unhurt, so he is not killed but turns from "kv" to "hkv".
    war.AddToQueue(kEnemySide, &Gangster(u"e1", 1));
    war.AddToQueue(kEnemySide, &Gangster(u"e2", 4));
    war.Open(true); // the player's boss fights alone
    EndWith(kWarPlayerWins);
    EXPECT_EQ(korvane.TypeKey(), u"hkv");
    EXPECT_EQ(korvane.CategoryKey(), u"hkv");
}

TEST_F(GangWarOutcomeTest, TheChangesApplyOncePerWar)
{
    Citizen& p = Gangster(u"p", 3);
    war.AddToQueue(kPlayerSide, &p);
    war.AddToQueue(kEnemySide, &Gangster(u"e", 100));
    war.Open(true);
    war.ShowOutcome(u"Enemy", kWarEnemyWins);
    // Applied by hand while the outcome still waits for its OK. A second pass that took effect
    // would add another message and store "hptz" over the "gang" in string 4, losing the type to
    // go back to.
    war.ApplyOutcome();
    war.ApplyOutcome();
    EXPECT_EQ(world.contacts.Count(), 1);
    EXPECT_EQ(*p.GetString(4), u"gang");
}

} // namespace
