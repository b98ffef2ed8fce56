// The battle rules of one gangster: weapon class, attack power, the hit roll and the damage taken.
#include "world/GangWarEntry.h"

#include <algorithm>

#include "core/Timer.h"
#include "world/GameItem.h"
#include "world/GangWarRules.h"
#include "world/WorldUtil.h"

namespace {

// Works out one gangster's part in an exchange of blows. The weapon class steers both directions:
// RollHit uses it for the chance to miss and the way GetAttackPower enters the hit, while
// ReduceDamage uses it to decide whether a dodge and a skill reduction apply. The rules read the
// citizen afresh on each call and change nothing, so spending shots and lowering health are left
// to the caller.
bool IsBossType(const std::u16string& key)
{
    return key == u"ply" || key == u"kv" || key == u"hkv";
}

// At least 1 for a hit that lands.
std::int32_t Landed(std::int64_t damage)
{
    return damage > 0 ? gangwar::Saturate(damage) : 1;
}

} // namespace

GangWarEntry::GangWarEntry(Citizen* citizen)
{
    citizen_.Set(citizen);
    const GameItem* arm = citizen ? citizen->arm.Get() : nullptr;
    shots = arm ? arm->itemUse : -1;
}

std::int32_t GangWarEntry::GetWeaponClass() const
{
    const Citizen* citizen = GetCitizen();
    if (!citizen)
        return kWeaponMelee;
    // Tested before the Arm, so a boss keeps this class with no Arm or no shots left.
    if (IsBossType(citizen->TypeKey()))
        return kWeaponBoss;
    const GameItem* arm = citizen->arm.Get();
    if (!arm || shots < 1)
        return kWeaponMelee;
    if (world::EqualsNoCase(arm->minorType, u"sniper"))
        return kWeaponSniper;
    if (world::EqualsNoCase(arm->minorType, u"rpg"))
        return kWeaponRpg;
    return kWeaponGun;
}

std::int32_t GangWarEntry::GetAttackPower(float playerSkill) const
{
    const Citizen* citizen = GetCitizen();
    if (!citizen)
        return 0;
    const GameItem* item = citizen->arm ? citizen->arm.Get() : citizen->weapon.Get();
    const double base = double{citizen->strength} + 1.0;
    double power = base;
    if (item && item->majorType == u"gun") {
        // Strength plays no part for guns: item power 10 gives 35, and the "Gun" ability with 4
        // skill points makes it 42.
        power = item->itemPower * 3.3 + 2.0;
        if (citizen->ability == u"Gun")
            power = power + 3.0 + citizen->skillPoint;
        if (citizen->TypeKey() == u"ply")
            power += playerSkill;
        else if (GetWeaponClass() == kWeaponBoss)
            power += 10.0;
    } else if (item && item->majorType == u"weapon") {
        // Item power 10 and strength 5 give 20 + 6 = 26; "Muscle" with 4 skill points raises it to
        // 35.
        power = 2.0 * item->itemPower + base;
        if (citizen->ability == u"Muscle")
            power = power + citizen->strength + citizen->skillPoint;
    }
    return gangwar::TruncToInt(power);
}

std::int32_t GangWarEntry::RollHit(float playerSkill) const
{
    const std::int32_t weapon = GetWeaponClass();
    // The sniper draws from a narrower range than the other shooters and so misses more often;
    // melee makes no miss draw.
    if (weapon == kWeaponSniper) {
        if (RandomRange(0, 4) == 2)
            return 0;
    } else if (weapon != kWeaponMelee) {
        if (RandomRange(0, 8) == 5)
            return 0;
    }
    // Held in 64 bits so that adding the random bonus cannot overflow before Saturate.
    const std::int64_t power = GetAttackPower(playerSkill);
    switch (weapon) {
    case kWeaponSniper:
        return RandomRange(50, 80);
    case kWeaponRpg:
    case kWeaponBoss:
        return static_cast<std::int32_t>(power);
    case kWeaponGun:
        return gangwar::Saturate(power + RandomRange(5, 10));
    default:
        return gangwar::Saturate(power + RandomRange(0, 3));
    }
}

std::int32_t GangWarEntry::ReduceDamage(std::int32_t hit, float playerSkill) const
{
    const Citizen* citizen = GetCitizen();
    if (hit < 1 || !citizen)
        return 0;
    const std::int64_t damage = std::int64_t{hit} - gangwar::TruncToInt(citizen->strength);
    if (GetWeaponClass() != kWeaponBoss)
        return Landed(damage);
    const double skill = citizen->TypeKey() == u"ply" ? double{playerSkill} : 8.0;
    // A rival boss has skill 8, so a draw below 4 dodges the hit.
    if (RandomRange(0, 12) < gangwar::TruncToInt(skill * 0.5))
        return 0;
    // Skill 4 is neutral. For damage 40, skill 8 takes off 16 and leaves 24, while skill 2 adds 8
    // and gives 48.
    const std::int64_t reduced =
        damage - std::int64_t{gangwar::TruncToInt(static_cast<double>(damage) * 0.1 * (skill - 4.0))};
    return Landed(reduced);
}
