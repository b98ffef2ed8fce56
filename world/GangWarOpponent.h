// The computer opponent of a gang war: how strong a side is, which gangster it sends in, and its
// turn, with the action it keeps from one turn to the next.
#pragma once

#include <cstdint>

class GangWar;

// The computer opponent's actions, kept from turn to turn.
enum GangWarAiAction : std::int32_t
{
    kAiDecide = 0,
    kAiSwitch = 1,
    kAiAdvance = 2,
    kAiRetreat = 3,
    kAiAttack = 4,
    kAiRunAway = 5,
};

class GangWarOpponent
{
public:
    // The sum over the side's entries, wounded ones included, of attack power x the larger of
    // health / 10 and shots left.
    static std::int32_t SidePower(const GangWar& war, bool side);
    // The enemy entry to send in, -1 when the enemy side has none.
    static std::int32_t PickAttacker(const GangWar& war);

    // One turn: decide (or go on with the kept action), then switch, attack, advance, retreat or
    // run away. The action for the next turn is kept.
    void PlayTurn(GangWar& war);

    std::int32_t Action() const { return action_; }
    void SetAction(std::int32_t action) { action_ = action; }

private:
    std::int32_t action_ = kAiDecide;
};
