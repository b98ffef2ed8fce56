// The keys of a motion path that loops round a polygon of street corners, each corner rounded:
// straight runs between the corners (linear keys) and a curve through each corner (a Hermite
// segment), every key facing the way of travel, as the scene's objects follow them.
#pragma once

#include <vector>

#include "engine3d/Math3D.h"

struct PathKey
{
    D3DXQUATERNION rotation;
    D3DXVECTOR3 position;
    D3DXVECTOR3 tangent;
    float segmentLength; // of the segment that ends at this key; 0 for the first
    bool linear;         // the segment that starts at this key is straight
};

// The loop through corners (x, z) at height y, starting where the curve of the first corner ends
// and closing there. Throws std::invalid_argument for fewer than three corners, two equal
// neighbours, or a radius that does not fit between two corners.
std::vector<PathKey> LoopKeys(const std::vector<D3DXVECTOR2>& corners, float y, float radius);

// The rotation that turns a model's +z (its front) towards the direction (x, z).
D3DXQUATERNION Heading(float x, float z);
