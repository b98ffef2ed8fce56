// The battle rules of one gangster: weapon classes, attack power, hit rolls and the damage taken.
#include <gtest/gtest.h>

#include "world/GangWarFixture.h"

namespace {

using gangwartest::GangWarFixture;

class GangWarRulesTest : public GangWarFixture
{
};

TEST_F(GangWarRulesTest, WeaponClassFollowsTypeArmAndShots)
{
    struct Case
    {
        const char16_t* type;
        const char16_t* minor; // none: no Arm
        std::int32_t shots;
        std::int32_t expected;
    };
    const Case cases[] = {
        {u"ply", nullptr, -1, kWeaponBoss},    {u"kv", u"rpg", 3, kWeaponBoss},
        {u"hkv", nullptr, -1, kWeaponBoss},    {u"gang", nullptr, -1, kWeaponMelee},
        {u"gang", u"pistol", 0, kWeaponMelee}, {u"gang", u"SNIPER", 1, kWeaponSniper},
        {u"gang", u"Rpg", 2, kWeaponRpg},      {u"gang", u"pistol", 5, kWeaponGun},
        {u"kv_cgw", u"pistol", 5, kWeaponGun},
    };
    for (const Case& c : cases) {
        Citizen& citizen = Gangster(u"g", 100, 0.0f, c.type);
        if (c.minor)
            citizen.arm.Set(&Item(u"gun", c.minor, 1.0f));
        GangWarEntry entry(&citizen);
        entry.shots = c.shots;
        EXPECT_EQ(entry.GetWeaponClass(), c.expected) << std::string(c.type, c.type + 3) << " " << c.shots;
    }
}

TEST_F(GangWarRulesTest, JoiningTakesTheShotsOfTheArm)
{
    Citizen& armed = Gunman(u"a", 100, 1.0f, 3.0f, 7);
    Citizen& bare = Gangster(u"b");
    bare.weapon.Set(&Item(u"weapon", u"knife", 2.0f, 2.0f, 9));
    EXPECT_EQ(GangWarEntry(&armed).shots, 7);
    EXPECT_EQ(GangWarEntry(&bare).shots, -1);
    EXPECT_FALSE(GangWarEntry(&bare).fought);
}

TEST_F(GangWarRulesTest, AttackPowerByItemAbilityAndType)
{
    struct Case
    {
        const char16_t* type;
        float strength;
        const char16_t* ability;
        float skillPoint;
        const char16_t* major; // none: no item
        float power;
        bool asArm;
        float playerSkill;
        std::int32_t expected;
    };
    const Case cases[] = {
        {u"gang", 5.0f, u"", 0.0f, nullptr, 0.0f, true, 2.0f, 6},
        {u"gang", -5.5f, u"", 0.0f, nullptr, 0.0f, true, 2.0f, -4},         // truncated toward zero
        {u"gang", 9.0f, u"", 0.0f, u"gun", 4.0f, true, 2.0f, 15},           // 4 x 3.3 + 2
        {u"gang", 0.0f, u"Gun", 2.0f, u"gun", 4.0f, true, 2.0f, 20},        // + 3 + SkillPoint
        {u"gang", 0.0f, u"gun", 2.0f, u"gun", 4.0f, true, 2.0f, 15},        // ability compared exactly
        {u"ply", 0.0f, u"", 0.0f, u"gun", 4.0f, true, 3.5f, 18},            // + the player's Skill
        {u"kv", 0.0f, u"", 0.0f, u"gun", 4.0f, true, 3.5f, 25},             // boss: + 10
        {u"gang", 4.0f, u"", 0.0f, u"weapon", 3.0f, false, 2.0f, 11},       // 2 x 3 + 5
        {u"gang", 4.0f, u"Muscle", 1.5f, u"weapon", 3.0f, false, 2.0f, 16}, // + Strength + SkillPoint
        {u"gang", 2.0f, u"", 0.0f, u"armor", 9.0f, false, 2.0f, 3},
        {u"gang", 2.0f, u"", 0.0f, u"Gun", 9.0f, true, 2.0f, 3}, // major type compared exactly
    };
    for (const Case& c : cases) {
        Citizen& citizen = Gangster(u"g", 100, c.strength, c.type);
        citizen.ability = c.ability;
        citizen.skillPoint = c.skillPoint;
        if (c.major)
            (c.asArm ? citizen.arm : citizen.weapon).Set(&Item(c.major, u"x", c.power));
        EXPECT_EQ(GangWarEntry(&citizen).GetAttackPower(c.playerSkill), c.expected)
            << "strength " << c.strength << " power " << c.power;
    }
}

TEST_F(GangWarRulesTest, ArmGoesBeforeWeapon)
{
    Citizen& citizen = Gangster(u"g", 100, 1.0f);
    citizen.arm.Set(&Item(u"gun", u"pistol", 10.0f));
    citizen.weapon.Set(&Item(u"weapon", u"knife", 1.0f));
    EXPECT_EQ(GangWarEntry(&citizen).GetAttackPower(2.0f), 35);
    EXPECT_EQ(GangWarEntry().GetAttackPower(2.0f), 0);
}

// Over many generator states: a roll misses exactly when its first draw says so, and otherwise
// falls in the range of its class.
TEST_F(GangWarRulesTest, HitRollsMissOnTheirDrawAndStayInRange)
{
    struct Case
    {
        const char16_t* minor; // none: melee
        const char16_t* type;
        std::int32_t missSpan; // 0: never misses
        std::int32_t missValue;
        std::int32_t lo, hi; // the hit of a landed roll, [lo, hi)
    };
    // Gun power 2: trunc(2 x 3.3 + 2) = 8.
    const Case cases[] = {
        {nullptr, u"gang", 0, 0, 1, 4},     // melee: Strength 0 + 1, + R(0, 3)
        {u"pistol", u"gang", 8, 5, 13, 18}, // gun: 8 + R(5, 10)
        {u"sniper", u"gang", 4, 2, 50, 80}, {u"rpg", u"gang", 8, 5, 8, 9},
        {u"pistol", u"kv", 8, 5, 18, 19}, // boss: the attack power itself (8 + 10)
    };
    for (const Case& c : cases) {
        Citizen& citizen = Gangster(u"g", 100, 0.0f, c.type);
        if (c.minor)
            citizen.arm.Set(&Item(u"gun", c.minor, 2.0f));
        const GangWarEntry entry(&citizen);
        int misses = 0;
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            bool missDrawn = false;
            if (c.missSpan > 0) {
                ResetRandom(seed);
                missDrawn = RandomRange(0, c.missSpan) == c.missValue;
            }
            ResetRandom(seed);
            const std::int32_t hit = entry.RollHit(2.0f);
            if (missDrawn) {
                EXPECT_EQ(hit, 0) << "seed " << seed;
                ++misses;
            } else {
                EXPECT_GE(hit, c.lo) << "seed " << seed;
                EXPECT_LT(hit, c.hi) << "seed " << seed;
            }
        }
        if (c.missSpan > 0) {
            EXPECT_GT(misses, 0);
        }
    }
}

TEST_F(GangWarRulesTest, DamageOfPlainDefenders)
{
    struct Case
    {
        std::int32_t hit;
        float strength;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 0.0f, 0},
        {-3, 0.0f, 0},
        {1, 20.0f, 1},
        {10, 10.0f, 1},
        {30, 5.9f, 25},
        {12, 0.0f, 12},
        {2147483647, -5.0f, 2147483647}, // saturates
    };
    for (const Case& c : cases) {
        const GangWarEntry defender(&Gangster(u"d", 100, c.strength));
        EXPECT_EQ(defender.ReduceDamage(c.hit, 2.0f), c.expected) << c.hit << " " << c.strength;
    }
}

// A boss dodges when R(0, 12) < trunc(skill / 2) and otherwise loses trunc(d x 0.1 x (skill - 4)).
TEST_F(GangWarRulesTest, BossDefendersDodgeAndReduceBySkill)
{
    struct Case
    {
        const char16_t* type;
        float playerSkill;
        std::int32_t dodgeBelow;
        std::int32_t landed; // damage of a hit of 25 that is not dodged
    };
    const Case cases[] = {
        {u"kv", 2.0f, 4, 15},   // default skill 8: dodges on 0..3, loses trunc(0.4 x 25)
        {u"ply", 10.0f, 5, 10}, // the player's own Skill
        {u"ply", 2.0f, 1, 30},  // a low skill makes the hit harder
    };
    for (const Case& c : cases) {
        const GangWarEntry defender(&Gangster(u"boss", 100, 0.0f, c.type));
        int dodges = 0;
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            ResetRandom(seed);
            const bool dodged = RandomRange(0, 12) < c.dodgeBelow;
            ResetRandom(seed);
            EXPECT_EQ(defender.ReduceDamage(25, c.playerSkill), dodged ? 0 : c.landed) << "seed " << seed;
            dodges += dodged;
        }
        // A reset generator never repeats its 0 at once, so a chance of 0 alone is never drawn first.
        if (c.dodgeBelow > 1) {
            EXPECT_GT(dodges, 0);
        }
    }
}

TEST_F(GangWarRulesTest, ABossHitOfOneStillLands)
{
    const GangWarEntry defender(&Gangster(u"boss", 100, 30.0f, u"kv"));
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        ResetRandom(seed);
        const std::int32_t damage = defender.ReduceDamage(1, 2.0f);
        EXPECT_TRUE(damage == 0 || damage == 1) << damage;
    }
}

} // namespace
