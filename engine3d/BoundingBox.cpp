// The axis-aligned box: corners, transforms and the visibility tests of the quad tree.
#include "engine3d/BoundingBox.h"

#include <algorithm>

// Keeps a box as two corners and answers overlap and visibility questions about it. Transforming
// goes through all eight corners and builds a new axis-aligned box around the results, so a
// rotation can enlarge it. Both tests normalise first, because their comparisons hold only when
// max is at least min on each axis.
void CBoundingBox::Set(const D3DXVECTOR3& maxCorner, const D3DXVECTOR3& minCorner)
{
    max = maxCorner;
    min = minCorner;
}

void CBoundingBox::Normalize()
{
    if (max.x < min.x)
        std::swap(max.x, min.x);
    if (max.y < min.y)
        std::swap(max.y, min.y);
    if (max.z < min.z)
        std::swap(max.z, min.z);
}

std::array<D3DXVECTOR3, 8> CBoundingBox::Corners(const D3DXVECTOR3& minCorner, const D3DXVECTOR3& maxCorner)
{
    std::array<D3DXVECTOR3, 8> corners;
    // Index 5 is binary 101 and gives max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i)
        corners[i] = D3DXVECTOR3(i & 1 ? maxCorner.x : minCorner.x, i & 2 ? maxCorner.y : minCorner.y,
                                 i & 4 ? maxCorner.z : minCorner.z);
    return corners;
}

void CBoundingBox::Transform(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner, const D3DXMATRIX& m)
{
    // All eight are needed, since after a rotation any of them can become the extreme one.
    const std::array<D3DXVECTOR3, 8> corners = Corners(minCorner, maxCorner);
    D3DXVECTOR3 lo, hi;
    for (int i = 0; i < 8; ++i) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corners[i], &m);
        // Starting from the first corner rather than from zero keeps the origin out of a box that
        // does not contain it.
        if (i == 0) {
            lo = hi = p;
            continue;
        }
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    minCorner = lo;
    maxCorner = hi;
}

void CBoundingBox::TransformBy(const D3DXMATRIX& m)
{
    Transform(min, max, m);
}

bool CBoundingBox::Intersects(CBoundingBox& other)
{
    Normalize();
    other.Normalize();
    return min.x <= other.max.x && min.z <= other.max.z && max.x >= other.min.x && max.z >= other.min.z;
}

bool CBoundingBox::IsInFrustum(const std::array<D3DXPLANE, 6>& planes)
{
    Normalize();
    const std::array<D3DXVECTOR3, 8> corners = Corners(min, max);
    for (const D3DXPLANE& plane : planes) {
        bool anyInside = false;
        for (const D3DXVECTOR3& corner : corners)
            if (D3DXPlaneDotCoord(&plane, &corner) <= 0.0f) {
                anyInside = true;
                break;
            }
        // Only a box wholly outside a single plane is rejected. One beyond a frustum edge that no
        // single plane separates still counts as visible, so true means possibly visible.
        if (!anyInside)
            return false;
    }
    return true;
}
