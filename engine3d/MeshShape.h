// What the scene and the renderer ask of a static mesh: its box in its own space, for the bounds
// of the objects that show it; the ray test of picking; and its subsets with their textures, which
// the renderer draws one by one.
#pragma once

#include <cstddef>

#include "engine3d/Math3D.h"

class CTexture;
namespace platform::gfx {
class Device;
}

class CMeshShape
{
public:
    virtual ~CMeshShape() = default;

    // The box around the mesh's vertices in its own space; zero for an empty mesh.
    virtual void GetLocalBox(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner) const = 0;
    // Whether the ray (in the mesh's space; the direction need not be normalised) hits a face.
    virtual bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const = 0;

    virtual std::size_t GetSubsetCount() const { return 0; }
    // Null for a subset without a texture.
    virtual CTexture* GetSubsetTexture(std::size_t subset) const { return nullptr; }
    // Draws one subset's faces with the device's current states and world transform.
    virtual void DrawSubset(platform::gfx::Device& device, std::size_t subset) {}
};

// What the renderer asks of an animated mesh: to draw its hierarchy as last posed.
class CHierarchyShape
{
public:
    virtual ~CHierarchyShape() = default;
    virtual void DrawHierarchy(platform::gfx::Device& device) = 0;
};
