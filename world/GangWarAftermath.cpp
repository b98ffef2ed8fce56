// The end-of-war changes to the world.
#include "world/GangWarAftermath.h"

#include <algorithm>
#include <string>

#include "world/CitizenList.h"
#include "world/ContactBook.h"
#include "world/GangWar.h"
#include "world/GangWarWorld.h"
#include "world/Reply.h"

// Settles a finished war in a fixed order, led by Apply. Casualties runs first for both sides,
// since its counts feed the later steps; then a fallen leader on either side may end the work
// early. SendAdvisorMessage reports numbers only when neither side was empty, and the gains of a
// won war come last. The results live in the world and its citizens; the class keeps no state.
std::int32_t GangWarAftermath::Casualties(const GangWar& war, GangWarWorld& world, bool side)
{
    CitizenType* hospital = world.Citizens().FindType(u"hptz");
    std::int32_t count = 0;
    for (const GangWarEntry& entry : war.Entries(side)) {
        Citizen* citizen = entry.GetCitizen();
        if (!citizen)
            continue;
        if (citizen->hitPoint < GangWar::kWoundedHealth) {
            // The citizen remembers what it was before the hospital took it.
            const std::u16string type = citizen->TypeKey();
            const std::u16string category = citizen->CategoryKey();
            // The former keys are copied before SetType and SetCategory replace them, as they
            // could not be read back from the citizen afterwards.
            citizen->SetString(4, type);
            citizen->SetString(5, category);
            citizen->SetType(hospital);
            citizen->SetCategory(hospital);
            ++count;
        } else {
            // Health 75 gives 0 and health 100 gives 1; at 50 the formula reaches -1, and lower
            // health stays there.
            citizen->synergy = std::max((citizen->hitPoint - 50) * 0.04f - 1.0f, -1.0f);
        }
        // Stands outside the health test, so gangsters just sent to hospital lose trust too.
        if (side && war.Result() == kWarPlayerFled)
            citizen->ChangeTrust(-1.0f);
    }
    return count;
}

void GangWarAftermath::SendAdvisorMessage(GangWarWorld& world, std::u16string_view replyName,
                                          std::int32_t first, std::int32_t second)
{
    Reply* reply = world.FindReply(replyName);
    if (!reply)
        return;
    Citizen* assistant = world.Citizens().FindCitizen(u"Assistant");
    // The contact's own copy carries the numbers, so that the message the player reads has them.
    Reply* contact = world.Contacts().Add(*reply, assistant);
    world.SetCurrentReply(contact);
    if (MessageText* text = contact->GetChosen()) {
        text->AddParam(first);
        text->AddParam(second);
    }
}

void GangWarAftermath::Apply(const GangWar& war, GangWarWorld& world)
{

    const std::int32_t playerCasualties = Casualties(war, world, kPlayerSide);
    const std::int32_t enemyCasualties = Casualties(war, world, kEnemySide);

    // An end code set earlier is kept, but the return still skips everything below.
    if (const Citizen* leader = war.Leader(kPlayerSide); leader && leader->hitPoint <= 5) {
        if (world.EndGameCode() == 0)
            world.SetEndGameCode(4); // LOSE_DEAD
        return;
    }

    Citizen* enemyLeader = war.Leader(kEnemySide);
    if ((war.SideWasEmpty(kPlayerSide) || war.SideWasEmpty(kEnemySide)) && enemyLeader) {
        CitizenList& citizens = world.Citizens();
        if (enemyLeader->hitPoint <= 5) {
            CitizenType* dead = citizens.FindType(u"dead");
            enemyLeader->SetType(dead);
            enemyLeader->SetCategory(dead);
            enemyLeader->Kill(world.Events());
            // Counted after the leader became "dead", so that he is not taken for a remaining
            // boss.
            const std::int32_t bossesLeft =
                citizens.CountOfType(u"kv") + citizens.CountOfType(u"hkv") + citizens.CountOfType(u"kv_cgw");
            if (bossesLeft == 0 && world.EndGameCode() == 0)
                world.SetEndGameCode(1); // WIN_KILL_KORVANE
            return;
        }
        // Entries whose citizen is gone count in the size but not as casualties: two wounded out
        // of three entries, one of them gone, leave the leader's type alone. No entries at all
        // pass as 0 == 0.
        if (enemyCasualties == static_cast<std::int32_t>(war.Entries(kEnemySide).size())) {
            CitizenType* hunted = citizens.FindType(u"hkv");
            enemyLeader->SetType(hunted);
            enemyLeader->SetCategory(hunted);
        }
    }

    if (!war.SideWasEmpty(kPlayerSide) && !war.SideWasEmpty(kEnemySide)) {
        // Fleeing outranks the counts. With losses on one side only, that side's count goes first:
        // 0 and 3 are sent as 3, 0.
        if (war.Result() == kWarPlayerFled)
            SendAdvisorMessage(world, u"adv_FleeGangWar", 0, 0);
        else if (playerCasualties > 0 && enemyCasualties > 0)
            SendAdvisorMessage(world, u"adv_CasualtyBoth", playerCasualties, enemyCasualties);
        else if (playerCasualties > 0)
            SendAdvisorMessage(world, u"adv_CasualtyPlayer", playerCasualties, 0);
        else if (enemyCasualties > 0)
            SendAdvisorMessage(world, u"adv_CasualtyEnemy", enemyCasualties, 0);
    }

    // Health is not tested, so a wounded gangster who fought gains as well.
    if (war.Result() == kWarPlayerWins)
        for (const GangWarEntry& entry : war.Entries(kPlayerSide))
            if (Citizen* citizen = entry.GetCitizen(); citizen && entry.fought)
                citizen->AddExperience(0.2f);
}
