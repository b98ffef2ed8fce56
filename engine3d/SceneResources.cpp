// The scene's resource factory.
#include "engine3d/SceneResources.h"

#include "engine3d/DynamicMesh.h"
#include "engine3d/Mesh.h"

// Picks the concrete class for a type code and gives the caller sole ownership; other codes yield
// null, not an exception.
std::unique_ptr<CResource> MakeSceneResource(std::int32_t type)
{
    switch (type) {
    case CResource::kTypeMesh:
        return std::make_unique<CMesh>();
    case CResource::kTypeDynamicMesh:
        return std::make_unique<CDynamicMesh>();
    default:
        return nullptr;
    }
}
