// Who plays the player's side of a gang war without the pages: the interface the war asks on the
// player's turns, and the built-in player of headless games and tests.
#pragma once

#include <cstdint>

class GangWar;

// Plays the player's side. The war asks it only when it waits for the player.
class GangWarPolicy
{
public:
    virtual ~GangWarPolicy() = default;
    // The player's turn (state kGwsInput): attack, step, or an action of the action panel. A policy
    // that does nothing leaves the turn open.
    virtual void PlayTurn(GangWar& war) = 0;
    // The player must pick a gangster from the queue (state kGwsSwitchingGang).
    virtual void PickGangster(GangWar& war) = 0;
};

// The built-in player: picks the strongest healthy gangster; flees (stepping back to the safe point)
// when the enemy side is far stronger; switches a badly wounded fighter for a healthy one; attacks
// when in range, else steps forward; skips the turn when it can do neither.
class SimpleGangWarPolicy : public GangWarPolicy
{
public:
    void PlayTurn(GangWar& war) override;
    void PickGangster(GangWar& war) override;

    // Flee when the enemy's side strength is at least the player's + this.
    std::int32_t hopelessMargin = 300;
    // Switch a fighter below this health when another gangster has at least switchToHealth.
    std::int32_t switchBelowHealth = 30;
    std::int32_t switchToHealth = 50;
};
