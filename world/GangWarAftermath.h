// What a gang war leaves in the world once it is over: casualties go to hospital, the others' mood
// follows their health, a fallen leader ends the game or the rival family, the advisor reports the
// casualties and the player's fighters of a won war gain experience.
#pragma once

#include <cstdint>
#include <string_view>

class GangWar;
class GangWarWorld;

class GangWarAftermath
{
public:
    // The changes for the war's result and sides; the war calls it once per war.
    static void Apply(const GangWar& war, GangWarWorld& world);

private:
    // The side's gangsters below the wounded limit go to hospital; gives their count.
    static std::int32_t Casualties(const GangWar& war, GangWarWorld& world, bool side);
    // The scenario's reply as the advisor's message, with the two numbers.
    static void SendAdvisorMessage(GangWarWorld& world, std::u16string_view replyName, std::int32_t first,
                                   std::int32_t second);
};
