// The computer opponent's rules.
#include "world/GangWarOpponent.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "world/GangWar.h"

// Runs the enemy side's turn as a small state machine. PlayTurn either decides afresh, weighing
// both sides with SidePower, or goes on with the action kept in action_. A switch asks
// PickAttacker for the entry to send in. The chosen action may turn into another within the same
// turn, and what is left in action_ decides how the next turn begins.
std::int32_t GangWarOpponent::SidePower(const GangWar& war, bool side)
{
    const float skill = war.PlayerSkill();
    std::int64_t power = 0;
    for (const GangWarEntry& entry : war.Entries(side)) {
        const Citizen* citizen = entry.GetCitizen();
        if (!citizen)
            continue;
        // Health 85 with 6 shots weighs 8, with 12 shots it weighs 12; the -1 shots of an unarmed
        // gangster never win over healthy ones.
        const std::int64_t weight = std::max<std::int64_t>(citizen->hitPoint / 10, entry.shots);
        power += std::int64_t{entry.GetAttackPower(skill)} * weight;
        // Clamped after each entry, so the sum stays bounded and the final cast loses nothing.
        power = std::clamp<std::int64_t>(power, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max());
    }
    return static_cast<std::int32_t>(power);
}

std::int32_t GangWarOpponent::PickAttacker(const GangWar& war)
{
    const float skill = war.PlayerSkill();
    const std::vector<GangWarEntry>& entries = war.Entries(kEnemySide);
    std::int64_t best = -1000;
    std::int32_t result = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GangWarEntry& entry = entries[i];
        const Citizen* citizen = entry.GetCitizen();
        const std::int32_t health = citizen ? citizen->hitPoint : 0;
        std::int64_t score = entry.GetAttackPower(skill);
        // The penalties add up: health below both limits costs 115. An entry without a citizen is
        // scored with power 0 and health 0.
        if (health < GangWar::kWoundedHealth)
            score -= 100;
        if (health < 50)
            score -= 15;
        if (war.Distance() > 3 && entry.GetWeaponClass() == kWeaponMelee)
            score -= 5;
        // Strictly greater, so the earlier entry wins a tie.
        if (score > best) {
            best = score;
            result = static_cast<std::int32_t>(i);
        }
    }
    return result;
}

void GangWarOpponent::PlayTurn(GangWar& war)
{
    // The blocks below run in order and rewrite the action for later ones: an attack out of range
    // becomes an advance, running away becomes a retreat. Moving a block above its source would
    // lose that step.
    std::int32_t next = kAiDecide;
    std::int32_t action = action_;
    const float skill = war.PlayerSkill();

    if (action == kAiDecide) {
        const GangWarEntry* fighter = war.Fighter(kEnemySide);
        const Citizen* citizen = fighter ? fighter->GetCitizen() : nullptr;
        if (!citizen) {
            action = kAiSwitch;
        } else {
            const std::int64_t enemyPower = SidePower(war, kEnemySide);
            const std::int64_t playerPower = SidePower(war, kPlayerSide);
            // A boss stays only with a lead of at least 70: 500 against 450 runs away.
            if (fighter->GetWeaponClass() == kWeaponBoss && enemyPower < playerPower + 70)
                action = kAiRunAway;
            else if (citizen->hitPoint < 30 && playerPower <= enemyPower)
                action = kAiSwitch;
            else
                action = playerPower >= enemyPower + 300 ? kAiRunAway : kAiAttack;
        }
    }

    if (action == kAiSwitch) {
        const std::int32_t i = PickAttacker(war);
        if (i < 0) {
            // Nobody left to send in: the enemy gives up the field.
            action_ = kAiDecide;
            war.ShowOutcome(u"Enemy", kWarEnemyFled);
            return;
        }
        // With a fighter present, picking entry 0 means no change, so the turn is spent on an
        // attack instead.
        if (war.Fighter(kEnemySide) && i == 0) {
            action = kAiAttack;
        } else {
            war.SwitchEnemyTo(i);
            action_ = next;
            return;
        }
    }

    if (action == kAiAttack) {
        GangWarEntry* fighter = war.Fighter(kEnemySide);
        if (!fighter || !fighter->GetCitizen()) {
            action_ = kAiSwitch;
            return;
        }
        // Rolled before the range test, so a turn that ends in an advance uses up random draws
        // too.
        const std::int32_t hit = fighter->RollHit(skill);
        if (war.Line(kEnemySide).range >= war.Distance()) {
            if (fighter->GetWeaponClass() == kWeaponRpg)
                war.Explosion(kPlayerSide, hit);
            else
                war.DecreaseHealth(kPlayerSide, hit);
            if (war.UseShot(kEnemySide))
                next = kAiSwitch;
            war.ShowAttackerInfo(kEnemySide, 0);
        } else {
            action = kAiAdvance;
        }
    }

    if (action == kAiRunAway) {
        // Keeping kAiRunAway skips new decisions: from cell 3 the enemy steps back for three turns
        // and leaves on the fourth.
        if (war.Line(kEnemySide).cell >= 1) {
            action = kAiRetreat;
            next = kAiRunAway;
        } else {
            // At the safe point (or behind it, where a script may have placed it).
            action_ = next;
            war.ShowOutcome(u"Enemy", kWarEnemyFled);
            return;
        }
    }

    if (action == kAiAdvance || action == kAiRetreat) {
        const std::int64_t target = std::int64_t{war.Line(kEnemySide).cell} + (action == kAiAdvance ? 1 : -1);
        // The fighters never stand on the same step; an opponent that cannot come closer waits.
        if (action == kAiRetreat ||
            std::int64_t{GangWar::kLineLength} - war.Line(kPlayerSide).cell - target >= 1)
            war.MoveAttacker(kEnemySide, static_cast<std::int32_t>(target), false);
    }
    action_ = next;
}
