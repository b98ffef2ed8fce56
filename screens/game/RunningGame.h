// The look-ups every world-access file of the pages makes: the event engine while a game runs in
// it, and the game's objects by identifier.
#pragma once

#include <cstdint>

#include "world/EventEngine.h"

namespace gameworld {

// Null while no game runs.
inline EventEngine* RunningGame()
{
    EventEngine* engine = EventEngine::Instance();
    return engine && engine->HasGame() ? engine : nullptr;
}

// The running game's object of that identifier and kind; null for none, 0, or no game.
template <class T> T* ObjectById(std::int32_t id)
{
    EventEngine* engine = RunningGame();
    if (!engine || id == 0)
        return nullptr;
    return dynamic_cast<T*>(engine->States().Find(id));
}

} // namespace gameworld
