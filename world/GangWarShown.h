// What a gang war shows while it is fought, as the model holds it for the pages: each side's place
// on the battle line with its fighter's animation, the queue rows, the information panels, the
// portraits and the outcome that waits for the player's OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/Citizen.h"
#include "world/GameItem.h"
#include "world/PersistState.h"

// Strips of a fighter's animation.
enum GangWarStrip : std::int32_t
{
    kStripIdle = 0,
    kStripWalk = 1,
    kStripGunAttack = 2,
    kStripMeleeAttack = 3,
};

// A fighter's animation as the battle line plays it. "Plays once" runs kFrames frames and stops;
// the model advances it with GangWar::AdvanceAnimations (the pages by their clock, a headless game
// one frame per step).
struct FighterAnimation
{
    static constexpr std::int32_t kFrames = 30;

    std::int32_t strip = kStripIdle;
    bool looping = true;
    std::int32_t framesLeft = 0;
    // Counts every start, so that a page sees a restart of the same strip.
    std::uint32_t starts = 0;

    bool Stopped() const { return !looping && framesLeft <= 0; }
    void PlayOnce(std::int32_t newStrip)
    {
        strip = newStrip;
        looping = false;
        framesLeft = kFrames;
        ++starts;
    }
    void Loop(std::int32_t newStrip)
    {
        strip = newStrip;
        looping = true;
        framesLeft = 0;
        ++starts;
    }
};

// One side of the battle line. Cells count from the side's own end (cell 0 its safe point); a
// fighter's pixel position is its cell x 46.
struct BattleSide
{
    std::int32_t cell = 6;
    std::int32_t pixel = 276;
    std::int32_t range = 2;
    // One flag per entry in entry order, 1 when the gangster joined (or is left) without a gun.
    std::vector<std::int32_t> meleeFlags;
    FighterAnimation animation;
};

// A row of a side's queue page: the waiting gangster and the health its bar shows.
struct GangQueueRow
{
    ObjectRef<Citizen> citizen;
    std::int32_t health = 0;
};

// The values a fighter's information panel shows; the script calls "GWGetAttacker" and "GWGetInfo"
// read them.
struct AttackerInfoValues
{
    bool shown = false;
    ObjectRef<Citizen> citizen;
    ObjectRef<GameItem> weapon;
    std::int32_t damage = 0; // 0 shows "Damage: NA"
    std::int32_t range = 0;  // below 1 shows "Range: NA"
    std::int32_t shots = 0;
    std::int32_t health = 0; // 0..100
};

// A fighter's portrait on the main page: where it is and whose large avatar it shows.
struct GangWarPortrait
{
    std::int32_t restingX = 0;
    std::int32_t hiddenX = 0;
    std::int32_t x = 0;
    ObjectRef<Citizen> citizen; // none: the portrait is cleared
};

// The end of a war waiting for the player's OK (the message box); the war goes on only after
// GangWar::AcknowledgeOutcome.
struct GangWarOutcome
{
    std::u16string message;
    std::int32_t result = 0;
};
