// Picking rays, the tree walk for the first hit, and the selection list.
#include "engine3d/Picking.h"

#include <new>

#include "engine3d/Excep.h"

// Turns a screen point into a world ray and finds the first object it meets in a quadtree, with a
// list to keep chosen objects. ScreenToWorldRay makes an origin and direction of the kind PickNode
// carries down the tree to the caller's test, and RayHitsPlacedObject checks one object by its
// world box and then by a mesh test in local space. The selection is kept newest first and read
// through a cursor.
void CSelection::Add(CPartitionItem* object)
{
    try {
        entries_.push_front(object);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot allocate a new node for Data Object list", CExcep::kMemory, u"CSelection");
    }
}

bool CSelection::Next(CPartitionItem*& object)
{
    if (cursor_ == entries_.end()) {
        object = nullptr;
        return false;
    }
    object = *cursor_++;
    return true;
}

void CSelection::Clear()
{
    entries_.clear();
    // Clearing invalidates the cursor, so it is set to the end again, where Next gives null and
    // false.
    cursor_ = entries_.end();
}

bool ScreenToWorldRay(D3DXVECTOR3& origin, D3DXVECTOR3& direction, POINT point, const D3DXMATRIX& projection,
                      const D3DXMATRIX& view, int screenWidth, int screenHeight)
{
    D3DXMATRIX m;
    if (screenWidth <= 0 || screenHeight <= 0 || !D3DXMatrixInverse(&m, nullptr, &view))
        return false;
    // Maps pixels to -1..1 and undoes the projection's scale: x = 600 on a width of 800 gives 0.5
    // before the division. y is negated because screen rows count downwards.
    const D3DXVECTOR3 v(
        (2.0f * static_cast<float>(point.x) / static_cast<float>(screenWidth) - 1.0f) / projection._11,
        -(2.0f * static_cast<float>(point.y) / static_cast<float>(screenHeight) - 1.0f) / projection._22,
        -1.0f);
    // A right-handed view looks down -z, hence the third row subtracted.
    direction = D3DXVECTOR3(v.x * m._11 + v.y * m._21 - m._31, v.x * m._12 + v.y * m._22 - m._32,
                            v.x * m._13 + v.y * m._23 - m._33);
    origin = D3DXVECTOR3(m._41, m._42, m._43);
    return true;
}

CPartitionItem* PickNode(CQuadNode& node, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                         const PickTest& test)
{
    const CBoundingBox& box = node.GetBox();
    if (!D3DXBoxBoundProbe(&box.min, &box.max, &origin, &direction))
        return nullptr;
    if (node.HasChildren()) {
        // The first child with a hit ends the walk, so the result depends on child and item order,
        // not on distance.
        for (int i = 0; i < 4; ++i)
            if (CPartitionItem* hit = PickNode(*node.GetChild(i), origin, direction, test))
                return hit;
        return nullptr;
    }
    for (CPartitionItem* item : node.Items())
        if (test(*item, origin, direction))
            return item;
    return nullptr;
}

bool RayHitsPlacedObject(
    const CBoundingBox& worldBox, const D3DXMATRIX& world, const D3DXVECTOR3& origin,
    const D3DXVECTOR3& direction,
    const std::function<bool(const D3DXVECTOR3& localOrigin, const D3DXVECTOR3& localDirection)>& meshTest)
{
    if (!D3DXBoxBoundProbe(&worldBox.min, &worldBox.max, &origin, &direction))
        return false;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &world))
        return false;
    D3DXVECTOR3 localOrigin, localDirection;
    D3DXVec3TransformCoord(&localOrigin, &origin, &inverse);
    // A direction takes no translation, only the turn and scale of the inverse, so its length may
    // change.
    D3DXVec3TransformNormal(&localDirection, &direction, &inverse);
    return meshTest(localOrigin, localDirection);
}
