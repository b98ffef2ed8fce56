// Picking: a window point turned into a world ray, the walk of the quad tree for the first object
// the ray hits, and the selection list a pick is appended to.
#pragma once

#include <functional>
#include <list>

#include "engine3d/BoundingBox.h"
#include "engine3d/D3DTypes.h"
#include "engine3d/Math3D.h"
#include "engine3d/QuadTree.h"

// The objects picked so far, newest first. The objects are not owned.
class CSelection
{
public:
    CSelection() = default;
    virtual ~CSelection() = default;

    void Add(CPartitionItem* object);
    // Puts the read cursor on the first entry.
    void Reset() { cursor_ = entries_.begin(); }
    // The entry under the cursor, then advances; null and false at the end.
    bool Next(CPartitionItem*& object);
    void Clear();
    std::size_t Count() const { return entries_.size(); }

private:
    std::list<CPartitionItem*> entries_;
    std::list<CPartitionItem*>::iterator cursor_ = entries_.end();
};

// The world ray under a point of the 1024 x 768 screen for the projection and view transforms
// the device was given. The direction is not normalised. False (and nothing written) when the
// view cannot be inverted.
bool ScreenToWorldRay(D3DXVECTOR3& origin, D3DXVECTOR3& direction, POINT point, const D3DXMATRIX& projection,
                      const D3DXMATRIX& view, int screenWidth = 1024, int screenHeight = 768);

// The object test of a pick: true when the object is a candidate and the ray hits it.
using PickTest =
    std::function<bool(CPartitionItem&, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction)>;

// The first object under the ray: nodes the ray misses are skipped, children are tried 0..3 and
// a node's objects newest first; the nearest hit is not searched for. Null when none.
CPartitionItem* PickNode(CQuadNode& node, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                         const PickTest& test);

// The mesh test of a placed object: the ray must enter its world box; it is then moved into the
// object's own space (by the inverse of its world matrix) and handed to the mesh's test.
bool RayHitsPlacedObject(
    const CBoundingBox& worldBox, const D3DXMATRIX& world, const D3DXVECTOR3& origin,
    const D3DXVECTOR3& direction,
    const std::function<bool(const D3DXVECTOR3& localOrigin, const D3DXVECTOR3& localDirection)>& meshTest);
