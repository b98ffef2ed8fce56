// One gangster of a gang war's side and the battle rules that depend on it alone: its weapon class,
// the power of its attack, the hit it rolls and the damage it takes.
#pragma once

#include <cstdint>

#include "world/Citizen.h"
#include "world/PersistState.h"

// Weapon classes of GangWarEntry::GetWeaponClass.
enum GangWarWeapon : std::int32_t
{
    kWeaponGun = 0,
    kWeaponMelee = 1,
    kWeaponSniper = 2,
    kWeaponRpg = 3,
    kWeaponBoss = 4, // the player's own citizen or a rival boss
};

// One gangster of a side. The citizen is held by identifier: a citizen deleted during the war reads
// as none, and an entry without a citizen has no power and takes no damage.
class GangWarEntry
{
public:
    GangWarEntry() = default;
    // Shots are the Arm item's "ItemUse", -1 without an Arm; not yet fought.
    explicit GangWarEntry(Citizen* citizen);

    Citizen* GetCitizen() const { return citizen_.Get(); }
    std::int32_t CitizenId() const { return citizen_.Id(); }

    // kWeaponBoss for the types "ply", "kv" and "hkv"; melee without an Arm or without shots; else
    // by the Arm's "MinorType".
    std::int32_t GetWeaponClass() const;
    // The strength of one attack before the roll; playerSkill is the human player's "Skill".
    std::int32_t GetAttackPower(float playerSkill) const;
    // The hit of one attack, 0 for a miss. Draws from RandomRange.
    std::int32_t RollHit(float playerSkill) const;
    // The damage this gangster takes from a hit: 0 for a miss or a dodge, else at least 1.
    std::int32_t ReduceDamage(std::int32_t hit, float playerSkill) const;

    std::int32_t shots = -1;
    bool fought = false;

private:
    ObjectRef<Citizen> citizen_;
};
