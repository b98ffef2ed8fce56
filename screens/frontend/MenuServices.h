// What the menu pages ask of the running program beyond GameApp: the running game's saves and
// the 3D city's detail. The application's version reaches its event engine and effect chain;
// tests put a fake in its place.
#pragma once

#include <memory>
#include <string_view>

class MenuServices
{
public:
    virtual ~MenuServices() = default;
    // Throw Exception when the game cannot be written or read (or when none runs).
    virtual void SaveGame(std::u16string_view name) = 0;
    virtual void LoadGame(std::u16string_view name) = 0;
    // Only while a game runs: the renderer's shadows (off for 0 passes), the scene's detail
    // threshold and the post-processing switch.
    virtual void ApplyCityDetail(bool shadows, float shadowStrength, int shadowPasses, float detailThreshold,
                                 bool postProcessing) = 0;
};
