// The axis-aligned box of the 3D engine, with its overlap and frustum tests.
#pragma once

#include <array>

#include "engine3d/Math3D.h"

// Stored max corner first, then min; nothing keeps max >= min until Normalize (which the tests
// call first, so they may reorder the coordinates of the boxes they are given).
class CBoundingBox
{
public:
    CBoundingBox() = default;
    CBoundingBox(const D3DXVECTOR3& maxCorner, const D3DXVECTOR3& minCorner) : max(maxCorner), min(minCorner)
    {
    }
    virtual ~CBoundingBox() = default;
    CBoundingBox(const CBoundingBox&) = default;
    CBoundingBox& operator=(const CBoundingBox&) = default;

    // Max corner first, as stored; no reordering.
    void Set(const D3DXVECTOR3& maxCorner, const D3DXVECTOR3& minCorner);
    // Puts the larger value of each axis into max and the smaller into min.
    void Normalize();

    // Replaces (min, max) by the box around the eight corners transformed by m.
    static void Transform(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner, const D3DXMATRIX& m);
    void TransformBy(const D3DXMATRIX& m);

    // Overlap in x and z only (y is not tested); touching edges overlap.
    bool Intersects(CBoundingBox& other);
    // False when every corner lies on the positive (outer) side of one of the planes.
    bool IsInFrustum(const std::array<D3DXPLANE, 6>& planes);

    // The eight corners of (min, max): bit 0 of the index picks max.x, bit 1 max.y, bit 2 max.z.
    static std::array<D3DXVECTOR3, 8> Corners(const D3DXVECTOR3& minCorner, const D3DXVECTOR3& maxCorner);

    D3DXVECTOR3 max;
    D3DXVECTOR3 min;
};
