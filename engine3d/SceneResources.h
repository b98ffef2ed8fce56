// The resources a scene file names, made by their type code: what a scene on the device uses as
// its resource factory.
#pragma once

#include <cstdint>
#include <memory>

#include "engine3d/Resource.h"

// A CMesh for a static mesh (1), a CDynamicMesh for an animated one (14), null for any other type.
std::unique_ptr<CResource> MakeSceneResource(std::int32_t type);
