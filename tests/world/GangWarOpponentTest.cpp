// The computer opponent: side strength, its choice of fighter and its decisions in a turn.
#include <gtest/gtest.h>

#include "world/GangWarFixture.h"

namespace {

using gangwartest::GangWarFixture;

// Both sides are described by small tables, so a case shows the numbers that its expected decision
// rests on.
class GangWarOpponentTest : public GangWarFixture
{
protected:
    struct Fighter
    {
        std::int32_t health;
        float strength;
        // 0 is a real gun with the lowest power, trunc(0 x 3.3 + 2) = 2; a negative value means
        // melee.
        float gunPower; // below 0: no gun
        std::int32_t shots;
        const char16_t* type = u"gang";
        float range = 4.0f;
    };

    Citizen& Make(const Fighter& f)
    {
        // All gangsters share one name, so tests tell them apart by index or pointer.
        Citizen& citizen = Gangster(u"g", f.health, f.strength, f.type);
        if (f.gunPower >= 0.0f)
            citizen.arm.Set(&Item(u"gun", u"pistol", f.gunPower, f.range, f.shots));
        return citizen;
    }

    void Fill(bool side, const std::vector<Fighter>& fighters)
    {
        for (const Fighter& f : fighters)
            war.AddToQueue(side, &Make(f));
    }

    // One turn of the opponent as the state machine runs it.
    void OpponentTurn()
    {
        // One tick from this state carries out one decision. A walk or switch it begins needs
        // further ticks.
        war.SetState(kGwsProcessAi);
        war.Tick();
    }
};

TEST_F(GangWarOpponentTest, SidePowerWeighsEveryEntryByHealthOrShots)
{
    // A gun of power 10 attacks with trunc(10 x 3.3 + 2) = 35.
    Fill(kEnemySide, {{100, 0, 10, 3}, {25, 0, 10, 12}, {4, 0, -1, 0}, {100, 0, -1, 0}});
    // The attack is multiplied by a tenth of the health or by the shots, whichever is larger:
    // health 100 gives 10 against 3 shots, and 12 shots beat health 25. The third, with health 4
    // and no gun, adds nothing, and the unarmed one adds 1 x 10.
    EXPECT_EQ(war.GetSidePower(kEnemySide), 35 * 10 + 35 * 12 + 0 + 10);
    EXPECT_EQ(war.GetSidePower(kPlayerSide), 0);
}

// The war is never opened here; the choice works on the queued entries and the cells alone. An
// empty side gives -1.
TEST_F(GangWarOpponentTest, PickEnemyAttackerScoresEachEntry)
{
    struct Case
    {
        const char* what;
        std::vector<Fighter> fighters;
        std::int32_t enemyCell; // distance = 16 - 6 - enemyCell
        std::int32_t expected;
    };
    // Each pair puts one value on either side of a limit. Melee loses points at distance 4 (cell
    // 6) but not at 3 (cell 7), and health 49 loses them but 50 does not. If all are wounded an
    // index still comes back, so a result of 0 or more does not mean a fit gangster.
    const Case cases[] = {
        {"empty side", {}, 6, -1},
        {"equal scores: the first", {{100, 0, -1, 0}, {100, 0, -1, 0}}, 6, 0},
        {"distant melee loses 5", {{100, 5, -1, 0}, {100, 0, 0, 5}}, 6, 1},
        {"near melee keeps its score", {{100, 5, -1, 0}, {100, 0, 0, 5}}, 7, 0},
        {"a gun without shots fights melee", {{100, 5, 0, 0}, {100, 0, 0, 5}}, 6, 1},
        {"below 50 loses 15", {{49, 10, -1, 0}, {100, 0, -1, 0}}, 6, 1},
        {"50 keeps its score", {{50, 10, -1, 0}, {100, 0, -1, 0}}, 6, 0},
        {"wounded lose 115", {{4, 50, -1, 0}, {100, 0, -1, 0}}, 6, 1},
        {"all wounded: still one", {{4, 0, -1, 0}, {3, 0, -1, 0}}, 6, 0},
    };
    for (const Case& c : cases) {
        war.ClearForNewGame();
        Fill(kEnemySide, c.fighters);
        war.MoveAttacker(kEnemySide, c.enemyCell, true);
        EXPECT_EQ(war.PickEnemyAttacker(), c.expected) << c.what;
    }
}

TEST_F(GangWarOpponentTest, DecisionsOfAFreshTurn)
{
    struct Case
    {
        const char* what;
        std::vector<Fighter> player, enemy;
        std::int32_t enemyHealth; // after the fighter came in
        std::int32_t enemyCell;
        std::int32_t state;
        // Checked only when the opponent walks; elsewhere the 0 is a filler.
        std::int32_t targetCell;
        // What remains stored for the next turn. Running away is kept across turns, while the
        // other decisions leave kAiDecide behind.
        std::int32_t keptAction;
        std::int32_t result;
    };
    // Cells count from each side's own end, so a retreat goes from 6 to 5 and an advance from 6 to
    // 7. The far weaker side has power 1 x 10 against 35 x 10. In the switching case a health of
    // 20 is enough, well above the limit at which a gangster counts as wounded.
    const Case cases[] = {
        {"a weak boss runs: steps back",
         {{100, 0, 10, 10}},
         {{100, 0, -1, 0, u"kv"}},
         100,
         6,
         kGwsMoveEnemy,
         5,
         kAiRunAway,
         0},
        {"a weak boss at its safe point is gone",
         {{100, 0, 10, 10}},
         {{100, 0, -1, 0, u"kv"}},
         100,
         0,
         kGwsIdle,
         0,
         kAiDecide,
         kWarEnemyFled},
        {"behind the safe point too",
         {{100, 0, 10, 10}},
         {{100, 0, -1, 0, u"kv"}},
         100,
         -1,
         kGwsIdle,
         0,
         kAiDecide,
         kWarEnemyFled},
        {"a wounded fighter of the stronger side is switched",
         {{100, 0, -1, 0}},
         {{100, 0, 10, 10}, {100, 0, 10, 10}},
         20,
         6,
         kGwsSwitchEnemy,
         0,
         kAiDecide,
         0},
        {"a far weaker side runs",
         {{100, 0, 10, 10}},
         {{100, 0, -1, 0}},
         100,
         6,
         kGwsMoveEnemy,
         5,
         kAiRunAway,
         0},
        {"in range it attacks",
         {{100, 0, -1, 0}},
         {{100, 0, 0, 10}},
         100,
         6,
         kGwsWaitEnemyAttack,
         0,
         kAiDecide,
         0},
        {"out of range it advances",
         {{100, 0, -1, 0}},
         {{100, 0, 0, 10, u"gang", 2.0f}},
         100,
         6,
         kGwsMoveEnemy,
         7,
         kAiDecide,
         0},
    };
    for (const Case& c : cases) {
        war.ClearForNewGame();
        Fill(kPlayerSide, c.player);
        Fill(kEnemySide, c.enemy);
        OpenAndBringIn();
        // Set after the fighter came in. Before that, a health of 20 would have made the opponent
        // send the other gangster.
        war.Fighter(kEnemySide)->GetCitizen()->hitPoint = c.enemyHealth;
        war.MoveAttacker(kEnemySide, c.enemyCell, true);
        OpponentTurn();
        EXPECT_EQ(war.State(), c.state) << c.what;
        EXPECT_EQ(war.OpponentAction(), c.keptAction) << c.what;
        EXPECT_EQ(war.Result(), c.result) << c.what;
        if (c.state == kGwsMoveEnemy) {
            EXPECT_EQ(war.TargetCell(), c.targetCell) << c.what;
        }
        if (c.state == kGwsSwitchEnemy) {
            EXPECT_EQ(war.SwitchIndex(kEnemySide), 1) << c.what;
        }
        if (c.result == kWarEnemyFled) {
            EXPECT_EQ(war.PendingOutcome()->message, u"Enemy has run away for his pathetic life!");
        }
    }
}

TEST_F(GangWarOpponentTest, ARetreatingOpponentStepsBackEachTurnAndThenRuns)
{
    Fill(kPlayerSide, {{100, 0, 10, 10}});
    Fill(kEnemySide, {{100, 0, -1, 0}});
    OpenAndBringIn();
    // Two cells from the safe point: two turns of stepping back, and the third, begun on cell 0,
    // ends the war.
    war.MoveAttacker(kEnemySide, 2, true);
    for (std::int32_t expected : {1, 0}) {
        OpponentTurn();
        ASSERT_EQ(war.State(), kGwsMoveEnemy);
        TickWhile(kGwsMoveEnemy);
        EXPECT_EQ(war.Line(kEnemySide).cell, expected);
        // The step used up the opponent's turn, so the player acts in between.
        EXPECT_EQ(war.State(), kGwsUser);
    }
    OpponentTurn();
    EXPECT_EQ(war.Result(), kWarEnemyFled);
}

TEST_F(GangWarOpponentTest, AUsedUpGunMakesTheNextActionASwitch)
{
    Fill(kPlayerSide, {{100, 0, -1, 0}});
    Fill(kEnemySide, {{100, 0, 0, 1}, {100, 0, -1, 0}});
    OpenAndBringIn();
    // Taken before the turn, so the checks below follow the gangster who fired.
    Citizen* fighter = war.Fighter(kEnemySide)->GetCitizen();
    OpponentTurn();
    EXPECT_EQ(war.State(), kGwsWaitEnemyAttack);
    EXPECT_FALSE(fighter->arm);
    EXPECT_EQ(war.Fighter(kEnemySide)->shots, 0);
    EXPECT_EQ(war.Line(kEnemySide).meleeFlags.front(), 1);
    // The switch is stored rather than done, because the attack animation of the last shot has to
    // play first.
    EXPECT_EQ(war.OpponentAction(), kAiSwitch);
    EXPECT_EQ(war.Info(kEnemySide).shots, 0);
}

TEST_F(GangWarOpponentTest, AnOpponentThatCannotComeCloserWaits)
{
    // A gun without reach: the opponent walks up to the gap and then lets the player play.
    Fill(kPlayerSide, {{100, 0, -1, 0}});
    Fill(kEnemySide, {{100, 0, 0, 10, u"gang", 0.0f}});
    OpenAndBringIn();
    // Cells 8 and 7 leave a distance of 1: too far for a range of 0, too near for another step.
    // The opponent must give up its turn, or the war would stand still.
    war.MoveAttacker(kPlayerSide, 8, true);
    war.MoveAttacker(kEnemySide, 7, true);
    OpponentTurn();
    EXPECT_EQ(war.State(), kGwsUser);
    EXPECT_EQ(war.Line(kEnemySide).cell, 7);
}

TEST_F(GangWarOpponentTest, TheFirstFighterIsAlwaysThePlayersPick)
{
    Fill(kPlayerSide, {{100, 0, -1, 0}});
    Fill(kEnemySide, {{100, 0, -1, 0}});
    war.Open(true);
    // Far more frames than showing the queue takes, so the war is truly waiting for a click and
    // the opponent sends nobody on its own.
    for (int i = 0; i < 200; ++i)
        war.Tick();
    EXPECT_EQ(war.State(), kGwsSwitchingGang);
    EXPECT_EQ(war.Fighter(kEnemySide), nullptr);
    EXPECT_TRUE(war.HintShown());
}

} // namespace
