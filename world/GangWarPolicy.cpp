// The built-in player of the gang war, for headless games and tests.
#include "world/GangWarPolicy.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "world/GangWar.h"

// Plays the player's side through the same war calls for choosing, moving and attacking, keeping
// nothing between turns but its thresholds. PickGangster chooses a row by attack power, and
// PlayTurn tries its options from most to least urgent. A refused call, returning false, lets the
// turn fall through to the next option.
void SimpleGangWarPolicy::PickGangster(GangWar& war)
{
    const float skill = war.PlayerSkill();
    std::int32_t best = -1;
    std::int32_t bestPower = 0;
    const std::vector<GangQueueRow>& rows = war.Queue(kPlayerSide);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Citizen* citizen = rows[i].citizen.Get();
        if (!citizen || citizen->hitPoint < GangWar::kWoundedHealth)
            continue;
        const std::int32_t power = GangWarEntry(citizen).GetAttackPower(skill);
        // The first healthy row is taken whatever its power; a later one must be strictly
        // stronger.
        if (best < 0 || power > bestPower) {
            best = static_cast<std::int32_t>(i);
            bestPower = power;
        }
    }
    if (best >= 0)
        war.ClickQueueRow(best);
}

void SimpleGangWarPolicy::PlayTurn(GangWar& war)
{
    const GangWarEntry* fighter = war.Fighter(kPlayerSide);
    const Citizen* citizen = fighter ? fighter->GetCitizen() : nullptr;
    if (!citizen) {
        war.ChooseAction(u"GAV_SKIP_TURN");
        return;
    }

    // Hopeless: fall back to the safe point and leave.
    const std::int64_t playerPower = war.GetSidePower(kPlayerSide);
    const std::int64_t enemyPower = war.GetSidePower(kEnemySide);
    // With the default margin, 500 against 200 counts as hopeless. If neither leaving nor stepping
    // back is accepted, the fighter carries on below.
    if (enemyPower >= playerPower + hopelessMargin) {
        if (war.ChooseAction(u"GAV_FLEED"))
            return;
        if (war.MoveInRow(-1))
            return;
    }

    // A badly wounded fighter makes way for a healthy gangster.
    if (citizen->hitPoint < switchBelowHealth) {
        const std::vector<GangWarEntry>& entries = war.Entries(kPlayerSide);
        // Entry 0 is passed over. The search only proves that a healthy mate exists, as the action
        // names none, so one refusal ends it.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            const Citizen* mate = entries[i].GetCitizen();
            if (mate && mate->hitPoint >= switchToHealth) {
                if (war.ChooseAction(u"GAV_SWITCH_GANG"))
                    return;
                break;
            }
        }
    }

    if (war.Line(kPlayerSide).range >= war.Distance()) {
        war.PlayerAttack();
        return;
    }
    if (war.MoveInRow(1))
        return;
    war.ChooseAction(u"GAV_SKIP_TURN");
}
