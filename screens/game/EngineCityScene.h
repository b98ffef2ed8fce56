// The city map's engine objects on the 3D engine: the renderer with its camera and the loaded
// scene.
#pragma once

#include <memory>

#include "screens/game/CityScene.h"

// Makes the engine objects of a city map (the program's scene factory).
std::unique_ptr<CityScene> MakeEngineCityScene();
