// What the gang war needs of the running game: the human player's skill, the citizens, the script
// events, the end-of-game code and the advisor's message. The event engine implements it; tests
// use a fake.
#pragma once

#include <cstdint>
#include <string_view>

class CitizenList;
class ContactBook;
class EventRunner;
class Reply;

class GangWarWorld
{
public:
    virtual ~GangWarWorld() = default;

    // The human player's "Skill": the attack bonus and the dodge chance of the player's own
    // citizen when it fights.
    virtual float PlayerSkill() const = 0;

    // The game's citizens and types: casualties change type ("hptz", "dead", "hkv" by
    // CitizenList::FindType), the advisor is the citizen named "Assistant", and the rival bosses
    // are counted by type.
    virtual CitizenList& Citizens() = 0;

    // Runs the "contact" and "dead" events of a killed leader's type.
    virtual EventRunner& Events() = 0;

    // The end-of-game code: 0 while the game goes on, 1..5 once a result is set.
    virtual std::int32_t EndGameCode() const = 0;
    virtual void SetEndGameCode(std::int32_t code) = 0;

    // The scenario's reply of that name (exact), none when the scenario lacks it.
    virtual Reply* FindReply(std::u16string_view name) const = 0;
    // The day's contacts, to which the advisor's message is added.
    virtual ContactBook& Contacts() = 0;
    // Makes the reply the event engine's current reply; it chooses its variant (none clears).
    virtual void SetCurrentReply(Reply* reply) = 0;
};
