// Attacks, explosions, shots, steps and the player's actions on an open war.
#include <gtest/gtest.h>

#include "world/GangWarFixture.h"

namespace {

using gangwartest::GangWarFixture;

// The tests call the war's methods directly and move it on with Tick(), so each one decides how
// many frames pass.
class GangWarBattleTest : public GangWarFixture
{
protected:
    // The player's gunman (range 4, one shot unless told) against one melee enemy.
    void OneOnOne(std::int32_t shots = 10, float range = 4.0f)
    {
        player = &Gunman(u"p", 100, 2.0f, range, shots);
        enemy = &Gangster(u"e", 100);
        war.AddToQueue(kPlayerSide, player);
        war.AddToQueue(kEnemySide, enemy);
        // Leaves both fighters on cell 6, at a distance of 16 - 6 - 6 = 4, with the war waiting
        // for input. A failed ASSERT inside that helper returns from the helper alone; the test
        // using it carries on.
        OpenAndBringIn();
    }

    Citizen* player = nullptr;
    Citizen* enemy = nullptr;
};

TEST_F(GangWarBattleTest, AnAttackLogsAndWaitsForTheAttackersAnimation)
{
    struct Case
    {
        // The side that is hit. The attacker, whose animation and weapon count, is the other one.
        bool side;
        std::int32_t hit;
        const char16_t* log;
        std::int32_t state;
        std::int32_t strip;
        std::int32_t target;
    };
    // No frame passes between the cases, so health stays at 100 and each target is worked out
    // afresh: 100 - 10 = 90, and 100 - 150 stops at 0. A hit of 0 or less is logged as a miss and
    // leaves the target at 100.
    const Case cases[] = {
        {kPlayerSide, 10, u"Enemy attacks you and make 10 damage", kGwsWaitEnemyAttack, kStripMeleeAttack,
         90},
        {kPlayerSide, 0, u"Enemy miss you", kGwsWaitEnemyAttack, kStripMeleeAttack, 100},
        {kEnemySide, 150, u"You attack enemy and make 150 damage", kGwsWaitPlayerAttack, kStripGunAttack, 0},
        {kEnemySide, -4, u"You miss the enemy", kGwsWaitPlayerAttack, kStripGunAttack, 100},
    };
    OneOnOne();
    for (const Case& c : cases) {
        war.SetState(kGwsInput);
        war.DecreaseHealth(c.side, c.hit);
        EXPECT_EQ(war.Log().back(), c.log);
        EXPECT_EQ(war.State(), c.state);
        EXPECT_EQ(war.HealthTarget(), c.target);
        // Sides are bools, so the negation gives the attacker. The enemy has no gun and shows the
        // melee strip, the player's gunman the gun strip.
        const FighterAnimation& animation = war.Line(!c.side).animation;
        EXPECT_EQ(animation.strip, c.strip);
        EXPECT_FALSE(animation.looping);
        // Ends the one-shot animation before the next case begins its own.
        war.CompleteAnimations();
    }
}

// The hit sets a target first. Health starts to fall when the attack animation has ended, and the
// frame that notices the end takes no point off yet.
TEST_F(GangWarBattleTest, HealthCountsDownOnePointPerFrameAfterTheAnimation)
{
    OneOnOne();
    war.DecreaseHealth(kEnemySide, 3);
    war.Tick();
    EXPECT_EQ(war.State(), kGwsWaitPlayerAttack);
    war.AdvanceAnimations(FighterAnimation::kFrames);
    war.Tick();
    EXPECT_EQ(war.State(), kGwsEnemyHealth);
    EXPECT_TRUE(war.Line(kPlayerSide).animation.looping);
    EXPECT_EQ(war.Line(kPlayerSide).animation.strip, kStripIdle);
    // A hit of 3 from 100 needs three frames. After 99 and 98 the state holds; the frame reaching
    // 97 also hands the turn to the opponent, since the player was the attacker.
    for (std::int32_t expected : {99, 98}) {
        war.Tick();
        EXPECT_EQ(enemy->hitPoint, expected);
        EXPECT_EQ(war.Info(kEnemySide).health, expected);
        EXPECT_EQ(war.State(), kGwsEnemyHealth);
    }
    war.Tick();
    EXPECT_EQ(enemy->hitPoint, 97);
    EXPECT_EQ(war.State(), kGwsProcessAi);
}

TEST_F(GangWarBattleTest, WithoutADefenderAnAttackDoesNothing)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"p"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    // Opening alone brings nobody in: both gangsters are still queued, so there is no fighter to
    // take the damage.
    war.Open(true);
    war.DecreaseHealth(kEnemySide, 50);
    EXPECT_TRUE(war.Log().empty());
    EXPECT_EQ(war.State(), kGwsShowGangQueue);
}

// The limit lies between 4 and 5: a gangster with 4 is wounded, one with 5 can still be sent. If
// no mate is fit, the side loses, although the same line is logged first.
TEST_F(GangWarBattleTest, WoundedFightersAreReplacedOrLoseTheWar)
{
    struct Case
    {
        bool side;
        std::int32_t mateHealth;
        std::int32_t state;  // after the check
        std::int32_t result; // 0: the war goes on
        const char16_t* log;
    };
    const Case cases[] = {
        {kEnemySide, 5, kGwsUser, 0, u"Enemy attacker is wounded. Another gangster is sent"},
        {kEnemySide, 4, kGwsIdle, kWarPlayerWins, u"Enemy attacker is wounded. Another gangster is sent"},
        {kPlayerSide, 60, kGwsSwitchingGang, 0, u"Your attacker is wounded. Select another gangster"},
        {kPlayerSide, 4, kGwsIdle, kWarEnemyWins, u"Your attacker is wounded. Select another gangster"},
    };
    for (const Case& c : cases) {
        war.ClearForNewGame();
        Citizen& p = Gangster(u"p");
        Citizen& e = Gangster(u"e");
        war.AddToQueue(kPlayerSide, &p);
        war.AddToQueue(kEnemySide, &e);
        war.AddToQueue(c.side, &Gangster(u"mate", c.mateHealth));
        // The fighter gets its low health after coming in, because a wounded gangster's row cannot
        // be picked and the opponent would choose the mate.
        OpenAndBringIn();
        (c.side ? p : e).hitPoint = 4;
        war.SetState(kGwsUser);
        war.CheckWounded(c.side);
        EXPECT_EQ(war.Log().back(), c.log);
        EXPECT_EQ(war.State(), c.state);
        EXPECT_EQ(war.Result(), c.result);
        EXPECT_EQ(war.PendingOutcome().has_value(), c.result != 0);
        // The opponent's replacement is stored as its next action and leaves the state alone,
        // whereas the player has to choose at once and so gets the queue opened for clicks.
        if (c.side == kEnemySide && c.result == 0) {
            EXPECT_EQ(war.OpponentAction(), kAiSwitch);
        }
        if (c.side == kPlayerSide && c.result == 0) {
            EXPECT_TRUE(war.QueueAcceptsInput());
        }
    }
}

TEST_F(GangWarBattleTest, ExplosionHitsEveryWaitingGangsterOnItsOwnRow)
{
    Citizen& p = Gunman(u"p", 100, 2.0f, 4.0f, 5, u"rpg");
    Citizen& e0 = Gangster(u"e0", 100);
    Citizen& e1 = Gangster(u"e1", 20);
    Citizen& e2 = Gangster(u"e2", 40);
    Citizen& e3 = Gangster(u"e3", 90);
    war.AddToQueue(kPlayerSide, &p);
    // The opponent sends the first of equal scores. e0 and e3 tie and the two with health below 50
    // rank lower, so e0 comes in.
    for (Citizen* e : {&e0, &e1, &e2, &e3})
        war.AddToQueue(kEnemySide, e);
    OpenAndBringIn();
    ASSERT_EQ(war.Fighter(kEnemySide)->GetCitizen(), &e0);

    // The opponent switches to e3: the queue rows now read e1, e2, e0 while the entries read
    // e3, e1, e2, e0.
    war.SwitchEnemyTo(3);
    TickWhile(kGwsSwitchEnemy);
    ASSERT_EQ(war.Fighter(kEnemySide)->GetCitizen(), &e3);
    ASSERT_EQ(war.GetFromQueue(kEnemySide, 2), &e0);

    // Damage must reach the row showing the same citizen. Pairing by position would give e0's
    // health to another row. Health stops at 0, as with e1: 20 - 30 gives 0.
    war.Explosion(kEnemySide, 30);
    EXPECT_EQ(e1.hitPoint, 0);
    EXPECT_EQ(e2.hitPoint, 10);
    EXPECT_EQ(e0.hitPoint, 70);
    EXPECT_EQ(e3.hitPoint, 90); // the fighter's health counts down after the animation
    EXPECT_EQ(war.HealthTarget(), 60);
    const std::vector<GangQueueRow>& rows = war.Queue(kEnemySide);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].citizen.Get(), &e1);
    EXPECT_EQ(rows[0].health, 0);
    EXPECT_EQ(rows[1].health, 10);
    EXPECT_EQ(rows[2].health, 70);
    EXPECT_EQ(war.Log().back(), u"Explosion makes 30 damage to all the gangsters");
    // The fighter's own hit is logged first, the explosion after it.
    EXPECT_EQ(war.Log()[war.Log().size() - 2], u"You attack enemy and make 30 damage");
}

// A hit with power 2 makes trunc(2 x 3.3 + 2) = 8 damage, and the gangster waiting at entry 1
// drops from 100 to 92 as well.
TEST_F(GangWarBattleTest, ThePlayersRpgExplodes)
{
    Citizen& p = Gunman(u"p", 100, 2.0f, 4.0f, 5, u"rpg");
    war.AddToQueue(kPlayerSide, &p);
    war.AddToQueue(kEnemySide, &Gangster(u"e0"));
    war.AddToQueue(kEnemySide, &Gangster(u"e1"));
    OpenAndBringIn();
    // An rpg misses when R(0, 8) gives 5: try states until one lands.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        ResetRandom(seed);
        // A temporary entry rolls with the same skill as the world's default, so the trial costs
        // the real fighter no shot. Resetting to the found seed makes PlayerAttack repeat that
        // roll.
        if (GangWarEntry(&p).RollHit(2.0f) > 0)
            break;
    }
    ResetRandom(seed);
    war.PlayerAttack();
    EXPECT_EQ(war.Log().back(), u"Explosion makes 8 damage to all the gangsters");
    EXPECT_EQ(war.Entries(kEnemySide)[1].GetCitizen()->hitPoint, 92);
    EXPECT_EQ(war.Entries(kPlayerSide)[0].shots, 4);
}

// The attack that fires the last shot still counts as a gun attack; the weapon is taken away in
// the same call. Whether the shot hits does not matter to these checks.
TEST_F(GangWarBattleTest, TheLastShotUsesUpTheGun)
{
    OneOnOne(1);
    war.PlayerAttack();
    const GangWarEntry& fighter = *war.Fighter(kPlayerSide);
    EXPECT_EQ(fighter.shots, 0);
    EXPECT_FALSE(player->arm);
    EXPECT_EQ(war.Line(kPlayerSide).meleeFlags.front(), 1);
    EXPECT_EQ(war.Line(kPlayerSide).animation.strip, kStripGunAttack);
    EXPECT_EQ(fighter.GetWeaponClass(), kWeaponMelee);
    // The panel follows: no weapon, the melee range, no shots.
    EXPECT_EQ(war.Info(kPlayerSide).weapon.Get(), nullptr);
    EXPECT_EQ(war.Info(kPlayerSide).range, 2);
    EXPECT_EQ(war.Info(kPlayerSide).shots, 0);
    EXPECT_EQ(war.Line(kPlayerSide).range, 2);

    // The next attack is a melee attack.
    war.MoveAttacker(kPlayerSide, 8, true);
    war.PlayerAttack();
    EXPECT_EQ(war.Line(kPlayerSide).animation.strip, kStripMeleeAttack);
}

// The roll comes before the range check, so a refused attack still advances the random sequence.
// It costs neither a shot nor the turn.
TEST_F(GangWarBattleTest, OutOfRangeRollsButDoesNotAttack)
{
    OneOnOne(10, 2.0f);
    ASSERT_EQ(war.Distance(), 4);
    ResetRandom(7);
    GangWarEntry(player).RollHit(world.skill);
    // The number that follows exactly one roll. If PlayerAttack drew more or fewer numbers, its
    // next one would differ.
    const int expectedNext = RandomRaw();

    ResetRandom(7);
    war.PlayerAttack();
    EXPECT_EQ(RandomRaw(), expectedNext);
    EXPECT_EQ(war.Log().back(), u"Out of range to attack the enemy. Move the attacker");
    EXPECT_EQ(war.State(), kGwsInput);
    EXPECT_EQ(war.Fighter(kPlayerSide)->shots, 10);
}

TEST_F(GangWarBattleTest, StepsKeepAGapAndStopBehindTheSafePoint)
{
    struct Case
    {
        std::int32_t playerCell, enemyCell, step;
        bool allowed;
    };
    // A step forward needs a distance of at least 2. From 7 and 7 it is 16 - 14 = 2, so the step
    // is allowed; from 7 and 8 it is 1, so it is not. Backwards, cell -1 is the last one: 0 may
    // step to it, -1 may not go further.
    const Case cases[] = {
        {6, 6, 1, true},  {7, 7, 1, true},  {7, 8, 1, false},   {8, 8, 1, false},
        {6, 6, -1, true}, {0, 6, -1, true}, {-1, 6, -1, false}, {-1, 6, 1, true},
    };
    OneOnOne();
    for (const Case& c : cases) {
        // An allowed step leaves the war in the walking state, so each case starts again from
        // input.
        war.SetState(kGwsInput);
        war.MoveAttacker(kPlayerSide, c.playerCell, true);
        war.MoveAttacker(kEnemySide, c.enemyCell, true);
        EXPECT_EQ(war.MoveInRow(c.step), c.allowed) << c.playerCell << " " << c.enemyCell << " " << c.step;
        EXPECT_EQ(war.State(), c.allowed ? kGwsMovePlayer : kGwsInput);
        if (c.allowed) {
            EXPECT_EQ(war.TargetCell(), c.playerCell + c.step);
        }
    }
}

TEST_F(GangWarBattleTest, AStepWalksTwoPixelsAFrame)
{
    OneOnOne();
    ASSERT_TRUE(war.MoveInRow(1));
    EXPECT_EQ(war.Line(kPlayerSide).animation.strip, kStripWalk);
    int frames = 0;
    // The frame limit keeps a walk that never arrives from hanging the test.
    while (war.State() == kGwsMovePlayer && frames < 100) {
        war.Tick();
        ++frames;
    }
    // 23 frames of 2 pixels make one cell of 46, and cell 7 begins at 7 x 46 = 322. Arriving ends
    // the player's turn.
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(war.Line(kPlayerSide).cell, 7);
    EXPECT_EQ(war.Line(kPlayerSide).pixel, 322);
    EXPECT_EQ(war.State(), kGwsProcessAi);
}

TEST_F(GangWarBattleTest, FleeingOnlyFromTheSafePoint)
{
    struct Case
    {
        std::int32_t cell;
        bool accepted;
    };
    // The safe point covers cell 0 and the one behind it. A refused attempt is logged and leaves
    // the player at input, so the turn is not lost.
    const Case cases[] = {{0, true}, {-1, true}, {1, false}};
    for (const Case& c : cases) {
        war.ClearForNewGame();
        OneOnOne();
        war.MoveAttacker(kPlayerSide, c.cell, true);
        EXPECT_EQ(war.ChooseAction(u"GAV_FLEED"), c.accepted) << c.cell;
        if (c.accepted) {
            // Asserted first because the next line dereferences the optional.
            ASSERT_TRUE(war.PendingOutcome().has_value());
            EXPECT_EQ(war.PendingOutcome()->message, u"You has successfully run away from the GangWar.");
            EXPECT_EQ(war.Result(), kWarPlayerFled);
            EXPECT_EQ(war.State(), kGwsIdle);
        } else {
            EXPECT_EQ(war.Log().back(), u"Cannot flee. All gangsters must be at Safe Point");
            EXPECT_EQ(war.State(), kGwsInput);
            EXPECT_FALSE(war.PendingOutcome().has_value());
        }
    }
}

// Names match regardless of letter case, as the lower-case one shows. A name that is not accepted
// leaves the state untouched.
TEST_F(GangWarBattleTest, ActionsByNameAndTheEndOfTheTurn)
{
    struct Case
    {
        const char16_t* name;
        bool accepted;
        std::int32_t state;
    };
    const Case cases[] = {
        {u"gav_skip_turn", true, kGwsProcessAi},       {u"GAV_RUN_AWAY", false, kGwsInput},
        {u"GAV_SURRENDER", false, kGwsInput},          {u"FIGHT", false, kGwsInput},
        {u"GAV_SWITCH_GANG", true, kGwsSwitchingGang},
    };
    player = &Gangster(u"p");
    war.AddToQueue(kPlayerSide, player);
    // Without a second healthy gangster, the switch in the last case would be refused.
    war.AddToQueue(kPlayerSide, &Gangster(u"mate"));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    OpenAndBringIn();
    for (const Case& c : cases) {
        war.SetState(kGwsInput);
        EXPECT_EQ(war.ChooseAction(c.name), c.accepted);
        EXPECT_EQ(war.State(), c.state);
    }
}

TEST_F(GangWarBattleTest, SwitchingNeedsASecondHealthyGangster)
{
    player = &Gangster(u"p");
    war.AddToQueue(kPlayerSide, player);
    // Health 4 is under the limit, and the fighter itself does not count as someone to switch to.
    war.AddToQueue(kPlayerSide, &Gangster(u"hurt", 4));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    OpenAndBringIn();
    EXPECT_FALSE(war.ChooseAction(u"GAV_SWITCH_GANG"));
    EXPECT_EQ(war.Log().back(), u"You cannot switch. All your attackers are wounded");
    EXPECT_EQ(war.State(), kGwsInput);
}

TEST_F(GangWarBattleTest, AClickOnAWoundedRowIsIgnored)
{
    war.AddToQueue(kPlayerSide, &Gangster(u"hurt", 4));
    war.AddToQueue(kPlayerSide, &Gangster(u"fit", 80));
    war.AddToQueue(kEnemySide, &Gangster(u"e"));
    war.Open(true);
    TickWhile(kGwsShowGangQueue);
    war.Tick();
    // A refused click, on a wounded gangster or on a row that does not exist, keeps the queue open
    // for another try. An accepted one closes it and stores the index.
    EXPECT_FALSE(war.ClickQueueRow(0));
    EXPECT_TRUE(war.QueueAcceptsInput());
    EXPECT_EQ(war.State(), kGwsSwitchingGang);
    EXPECT_FALSE(war.ClickQueueRow(5));
    EXPECT_TRUE(war.ClickQueueRow(1));
    EXPECT_FALSE(war.QueueAcceptsInput());
    EXPECT_EQ(war.State(), kGwsSwitchPlayer);
    EXPECT_EQ(war.SwitchIndex(kPlayerSide), 1);
}

} // namespace
