// The game objects' pictures (citizens, items, businesses, players) as pictures of the graphics
// engine: the engine installs one of these while it lives, so a game object's picture path
// becomes an engine image identifier at its first use.
#pragma once

#include "world/ImageRegistry.h"

namespace graphic {

class Engine;

class EngineImageRegistry : public ImageRegistry
{
public:
    explicit EngineImageRegistry(Engine& engine) : engine_(engine) {}

    // Registered by path and read at its first draw; the same path gives the same identifier.
    int LoadImage(std::u16string_view path) override;
    std::u16string ImagePath(int id) const override;

private:
    Engine& engine_;
};

} // namespace graphic
