// The script game API: the host calls through which scenario scripts read and change the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "script/APICall.h"

class EventEngine;
class PersistState;

namespace KVGameAPI {

// The number of host calls, "DOut" first and "GetGameInfo" last.
constexpr std::size_t kCallCount = 83;

// Creates one object of every host call and registers it with the engine's virtual machine, in the
// fixed order that compiled scripts rely on. Called once by the engine's constructor, before any
// script is loaded.
//
// Besides "tutorial", "GetGameInfo" knows the key "quest" (ignoring case): the identifier of the
// quest under test, 0 for none, so that a quest's "test" event can mark it with
// SetProperty(id, "Completed" or "Failed", true).
void RegisterAll(EventEngine& engine);

// The common base of the 83 calls: the engine whose game they act on, and the one place where
// arguments are read and objects resolved, so that every call treats a missing argument, a
// foreign tag and an unknown identifier alike.
class GameAPI : public vesk::APICall
{
public:
    explicit GameAPI(EventEngine& engine) : engine_(engine) {}

protected:
    EventEngine& Engine() const { return engine_; }

    // Numbers convert by the argument's tag (an integer passed for a float is its value, not its
    // bits); a missing argument, and a text, read as 0.
    static std::int32_t IntArg(const vesk::APIContext& context, std::int32_t i);
    static float FloatArg(const vesk::APIContext& context, std::int32_t i);
    static bool BoolArg(const vesk::APIContext& context, std::int32_t i);
    // The text of a string argument; no text (empty) for a missing argument or one that is no
    // string.
    static std::u16string TextArg(const vesk::APIContext& context, std::int32_t i);
    static std::optional<std::u16string> OptionalTextArg(const vesk::APIContext& context, std::int32_t i);
    static bool IsTextArg(const vesk::APIContext& context, std::int32_t i);

    // The object of an identifier argument: none for 0; an identifier outside the state manager's
    // table throws its error.
    PersistState* ObjectArg(const vesk::APIContext& context, std::int32_t i) const;
    // As ObjectArg, and none unless the object is of the wanted kind.
    template <class T> T* ArgAs(const vesk::APIContext& context, std::int32_t i) const
    {
        return dynamic_cast<T*>(ObjectArg(context, i));
    }

    // Object results travel as identifiers with the unsigned tag, 0 for none.
    static void ReturnId(vesk::APIContext& context, const PersistState* object);

private:
    EventEngine& engine_;
};

} // namespace KVGameAPI
