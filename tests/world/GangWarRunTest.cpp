// Whole wars fought to their end by the built-in player policy.
#include <algorithm>

#include <gtest/gtest.h>

#include "world/GangWarFixture.h"
#include "world/GangWarPolicy.h"

namespace {

using gangwartest::GangWarFixture;

// These tests set up both sides and let RunToEnd drive the frames, with the policy making the
// player's picks and moves, until the war closes or a frame limit is reached. RunToEnd also gives
// the OK to the outcome, so the changes to the citizens are already applied when it returns. Two
// tests call the policy directly instead, to check a single decision. Where the course of a fight
// may vary, the test accepts each result that fits the setup.
class GangWarRunTest : public GangWarFixture
{
protected:
    // Two gunmen and a brawler per side, the player's a little better armed.
    void BalancedWar()
    {
        // The gunmen have equal health, range and shots; only the third argument differs, 3
        // against 2. The brawlers are equal, so the guns are the player's whole advantage.
        for (int i = 0; i < 2; ++i) {
            war.AddToQueue(kPlayerSide, &Gunman(u"p", 100, 3.0f, 3.0f, 6));
            war.AddToQueue(kEnemySide, &Gunman(u"e", 100, 2.0f, 3.0f, 6));
        }
        war.AddToQueue(kPlayerSide, &Gangster(u"pb", 100, 8.0f));
        war.AddToQueue(kEnemySide, &Gangster(u"eb", 100, 8.0f));
    }

    SimpleGangWarPolicy policy;
};

TEST_F(GangWarRunTest, TheBetterArmedGangWinsAndTheChangesApply)
{
    BalancedWar();
    war.Open(true);
    EXPECT_EQ(war.RunToEnd(policy), kWarPlayerWins);
    EXPECT_FALSE(war.IsOpen());
    EXPECT_EQ(war.State(), kGwsIdle);
    EXPECT_TRUE(war.Entries(kPlayerSide).empty());
    // Names starting with "e" are the enemy's, and all of them must have fallen for the player to
    // win. The player's gangsters stayed out of hospital, so their mood follows their health: 80
    // gives 30 x 0.04 - 1 = 0.2, and 50 or less gives -1.
    for (const auto& citizen : citizens.Citizens()) {
        if (citizen->citName.starts_with(u"e")) {
            EXPECT_EQ(citizen->TypeKey(), u"hptz");
        } else {
            EXPECT_GE(citizen->hitPoint, GangWar::kWoundedHealth);
            EXPECT_NEAR(citizen->synergy, std::max((citizen->hitPoint - 50) * 0.04f - 1.0f, -1.0f), 1e-5);
        }
    }
}

TEST_F(GangWarRunTest, ThePolicysChoicesInATurn)
{
    struct Case
    {
        const char* what;
        float range;          // of the player's gun
        std::int32_t health;  // of the player's fighter
        std::int32_t cell;    // of the player's fighter
        std::int32_t enemies; // strong gunmen on the enemy side
        std::int32_t state;
        std::int32_t target; // for a step
    };
    // Each case changes one thing that tips the decision. Range 4 reaches the enemy from cell 6
    // and range 2 does not, so the fighter steps to 7. Against six strong gunmen he steps back
    // from 3 to 2, and at cell 0, with nowhere further to go, he flees.
    const Case cases[] = {
        {"in range: attack", 4.0f, 100, 6, 1, kGwsWaitPlayerAttack, 0},
        {"out of range: step forward", 2.0f, 100, 6, 1, kGwsMovePlayer, 7},
        {"wounded: switch", 4.0f, 20, 6, 1, kGwsSwitchingGang, 0},
        {"hopeless: fall back", 4.0f, 100, 3, 6, kGwsMovePlayer, 2},
        {"hopeless at the safe point: flee", 4.0f, 100, 0, 6, kGwsIdle, 0},
    };
    for (const Case& c : cases) {
        war.ClearForNewGame();
        war.AddToQueue(kPlayerSide, &Gunman(u"p", 100, 1.0f, c.range, 10));
        // The mate gives the wounded fighter somebody to switch to.
        war.AddToQueue(kPlayerSide, &Gangster(u"mate", 90));
        for (int i = 0; i < c.enemies; ++i)
            war.AddToQueue(kEnemySide, &Gunman(u"e", 100, 10.0f, 4.0f, 10));
        OpenAndBringIn();
        // Health and cell are set only after the fighter is in, as there is no fighter before
        // that. The true places him at once, without a walk to wait for, so the policy can play in
        // the same frame.
        war.Fighter(kPlayerSide)->GetCitizen()->hitPoint = c.health;
        war.MoveAttacker(kPlayerSide, c.cell, true);
        policy.PlayTurn(war);
        EXPECT_EQ(war.State(), c.state) << c.what;
        if (c.state == kGwsMovePlayer) {
            EXPECT_EQ(war.TargetCell(), c.target) << c.what;
        }
        // Fleeing shows an outcome, which leaves the state idle until the OK, so the result is
        // what tells it from a war that did nothing.
        if (c.state == kGwsIdle) {
            EXPECT_EQ(war.Result(), kWarPlayerFled) << c.what;
        }
    }
}

TEST_F(GangWarRunTest, ThePolicyPicksTheStrongestHealthyGangster)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"weak", 100, 1.0f));
    war.AddToQueue(kPlayerSide, &Gangster(u"strong but hurt", 4, 50.0f));
    war.AddToQueue(kPlayerSide, &Gangster(u"strong", 60, 9.0f));
    war.AddToQueue(kPlayerSide, &Gangster(u"as strong", 90, 9.0f));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    // The queues have to slide in and one more frame has to pass before the war waits for a pick.
    TickWhile(kGwsShowGangQueue);
    war.Tick();
    policy.PickGangster(war);
    // The strongest is passed over because his health is 4. The two of strength 9 tie and the
    // earlier one wins, although the later one is healthier.
    EXPECT_EQ(war.SwitchIndex(kPlayerSide), 2);
}

TEST_F(GangWarRunTest, TheSameGeneratorFightsTheSameWar)
{
    std::vector<std::int32_t> results;
    std::vector<std::vector<std::int32_t>> healths;
    for (int run = 0; run < 2; ++run) {
        // Both runs need the same citizens in the same order, since the healths are compared by
        // position. The types are added again after the clearing because the gangsters and the
        // hospital need them.
        citizens.Clear();
        for (const char16_t* key : {u"gang", u"ply", u"kv", u"hkv", u"kv_cgw", u"hptz", u"dead"})
            AddType(key);
        war.ClearForNewGame();
        BalancedWar();
        // Reset after the sides are built and right before opening, so both wars start from the
        // same generator state.
        ResetRandom(12345);
        war.Open(true);
        results.push_back(war.RunToEnd(policy));
        std::vector<std::int32_t> health;
        for (const auto& citizen : citizens.Citizens())
            health.push_back(citizen->hitPoint);
        healths.push_back(health);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(healths[0], healths[1]);
}

TEST_F(GangWarRunTest, AWeakRivalBossRunsAway)
{
    // No gang is queued, so the boss fights alone against three gunmen. Running away in time
    // leaves his type "kv": he is neither dead nor hunted.
    Citizen& korvane = Gangster(u"Korvane", 100, 0.0f, u"kv");
    war.SetLeader(kEnemySide, &korvane);
    for (int i = 0; i < 3; ++i)
        war.AddToQueue(kPlayerSide, &Gunman(u"p", 100, 6.0f, 4.0f, 10));
    war.Open(true);
    EXPECT_EQ(war.RunToEnd(policy), kWarEnemyFled);
    EXPECT_EQ(korvane.TypeKey(), u"kv");
}

TEST_F(GangWarRunTest, AStrongGangBeatsALoneBrawler)
{
    for (int i = 0; i < 3; ++i)
        war.AddToQueue(kPlayerSide, &Gunman(u"p", 100, 1.0f, 4.0f, 40));
    Citizen& brawler = Gangster(u"brawler", 100, 1.0f);
    war.AddToQueue(kEnemySide, &brawler);
    war.Open(true);
    const std::int32_t result = war.RunToEnd(policy);
    // The lone brawler either falls or runs once its side is hopeless.
    EXPECT_TRUE(result == kWarPlayerWins || result == kWarEnemyFled) << result;
    if (result == kWarPlayerWins) {
        EXPECT_EQ(brawler.TypeKey(), u"hptz");
    }
}

TEST_F(GangWarRunTest, AHopelessPlayerFallsBackAndFlees)
{
    Citizen& loner = Gangster(u"loner", 100);
    war.AddToQueue(kPlayerSide, &loner);
    // The enemy's guns reach only one cell, so they must come close. The loner may get back to the
    // safe point first or be caught on the way, and both ends are accepted.
    for (int i = 0; i < 4; ++i)
        war.AddToQueue(kEnemySide, &Gunman(u"e", 100, 8.0f, 1.0f, 20));
    war.Open(true);
    const std::int32_t result = war.RunToEnd(policy);
    EXPECT_TRUE(result == kWarPlayerFled || result == kWarEnemyWins) << result;
}

TEST_F(GangWarRunTest, AWarWithNobodyOnASideEndsAtOnce)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.Open(true);
    // The outcome is already waiting when the war opens; RunToEnd only has to acknowledge it and
    // let the war close.
    EXPECT_EQ(war.RunToEnd(policy), kWarEnemyFled);
    EXPECT_FALSE(war.IsOpen());
}

TEST_F(GangWarRunTest, AWarThatIsNotOpenHasNoResult)
{
    EXPECT_EQ(war.RunToEnd(policy), kWarGoingOn);
    EXPECT_FALSE(war.Step(&policy));
}

// A policy that never plays: the war is left open after the frame limit.
class IdlePolicy : public GangWarPolicy
{
public:
    void PlayTurn(GangWar&) override {}
    void PickGangster(GangWar&) override {}
};

TEST_F(GangWarRunTest, AStalledWarStopsAtTheFrameLimit)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    IdlePolicy idle;
    // The war needs a first pick that this policy never makes, so it stays in the switching state
    // until the 500 frames are used up. "Going on" with the war still open tells this from a
    // finished war.
    EXPECT_EQ(war.RunToEnd(idle, 500), kWarGoingOn);
    EXPECT_TRUE(war.IsOpen());
    EXPECT_EQ(war.State(), kGwsSwitchingGang);
}

} // namespace
