// What the scene asks of a static mesh besides drawing it: its box in its own space, for the
// bounds of the objects that show it, and the ray test of picking.
#pragma once

#include "engine3d/Math3D.h"

class CMeshShape
{
public:
    virtual ~CMeshShape() = default;

    // The box around the mesh's vertices in its own space; zero for an empty mesh.
    virtual void GetLocalBox(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner) const = 0;
    // Whether the ray (in the mesh's space; the direction need not be normalised) hits a face.
    virtual bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const = 0;
};
