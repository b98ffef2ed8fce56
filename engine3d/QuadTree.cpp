// Building, filling and walking the quad tree.
#include "engine3d/QuadTree.h"

#include <algorithm>
#include <new>

#include "engine3d/Excep.h"

// Cuts the scene box into halves of x and z level by level, files objects in the leaves and walks
// the result against a view frustum. Build makes the full tree through Subdivide; Insert and
// Remove then descend by calling themselves, so they hang and unhang items in leaves alone. Insert
// stretches the height of the nodes it passes, and VisitNode counts on that, because it drops a
// node by its box before looking at the items. Items are raw pointers, so an object has to be
// removed before it is destroyed.
CQuadNode* CQuadNode::GetChild(int index) const
{
    if (index < 0 || index > 3)
        throw CExcep(u"There is only four node in a Quad Node. Index out of bound", CExcep::kMemory,
                     u"CQuadNode");
    return children_[static_cast<std::size_t>(index)].get();
}

void CQuadNode::MakeChildren()
{
    for (auto& child : children_)
        child = std::make_unique<CQuadNode>();
}

void CQuadNode::SetBounds(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    box_.Set(D3DXVECTOR3(maxX, maxY, maxZ), D3DXVECTOR3(minX, minY, minZ));
    outline_.Set(D3DXVECTOR3(maxX, 2.0f, maxZ), D3DXVECTOR3(minX, -2.0f, minZ));
}

// Only y grows; x and z are the node's share of the ground. A node of y 0 to 10 given a box of y
// -1 to 12 becomes -1 to 12.
bool CQuadNode::GrowToHold(const CBoundingBox& box)
{
    bool changed = false;
    if (box.max.y >= box_.max.y) {
        changed = box.max.y != box_.max.y;
        box_.max.y = box.max.y;
    }
    if (box.min.y < box_.min.y) {
        box_.min.y = box.min.y;
        changed = true;
    }
    if (changed)
        outline_.Set(D3DXVECTOR3(box_.max.x, std::max(2.0f, box_.max.y), box_.max.z),
                     D3DXVECTOR3(box_.min.x, std::min(-2.0f, box_.min.y), box_.min.z));
    return changed;
}

void CQuadNode::Attach(CPartitionItem* item)
{
    try {
        items_.push_front(item);
    } catch (const std::bad_alloc&) {
        throw CExcep(u"Cannot create a resource list to attach a new resource", CExcep::kMemory,
                     u"CQuadNode");
    }
    // An item hung in several leaves remembers just the latest one, so Remove cannot start from it
    // and searches the tree.
    item->SetLastNode(this);
}

void CQuadNode::Detach(CPartitionItem* item)
{
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end())
        items_.erase(it);
}

void CPartitionManager::Build(const CBoundingBox& sceneBox, int depth)
{
    // The old tree goes first: after a refused depth there is no root, and inserting, removing and
    // visiting do nothing.
    root_.reset();
    if (depth < 0 || depth > kMaxDepth)
        throw CExcep(u"Cannot initialize the root quad node of Quad Tree", CExcep::kMemory,
                     u"CPartitionManager");
    depth_ = depth;
    auto root = std::make_unique<CQuadNode>();
    const CBoundingBox& b = sceneBox;
    root->SetBounds(b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z);
    Subdivide(*root, 0);
    // Stored only when complete, so an allocation that fails while subdividing leaves no
    // half-built tree.
    root_ = std::move(root);
}

void CPartitionManager::Subdivide(CQuadNode& node, int level)
{
    if (level >= depth_)
        return;
    const CBoundingBox b = node.GetBox();
    // For x 0 to 100 the half is 50: children 0 and 2 get 0 to 50, children 1 and 3 get 50 to 100.
    const float hx = (b.max.x - b.min.x) / 2.0f;
    const float hz = (b.max.z - b.min.z) / 2.0f;
    node.MakeChildren();
    node.GetChild(0)->SetBounds(b.min.x, b.min.y, b.min.z, b.min.x + hx, b.max.y, b.min.z + hz);
    node.GetChild(1)->SetBounds(b.min.x + hx, b.min.y, b.min.z, b.max.x, b.max.y, b.min.z + hz);
    node.GetChild(2)->SetBounds(b.min.x, b.min.y, b.min.z + hz, b.min.x + hx, b.max.y, b.max.z);
    node.GetChild(3)->SetBounds(b.min.x + hx, b.min.y, b.min.z + hz, b.max.x, b.max.y, b.max.z);
    for (int i = 0; i < 4; ++i)
        Subdivide(*node.GetChild(i), level + 1);
}

void CPartitionManager::Insert(CPartitionItem* item, CQuadNode* node)
{
    if (!node)
        node = root_.get();
    if (!node)
        return;
    CBoundingBox& box = item->GetWorldBox();
    if (!node->GetBox().Intersects(box))
        return;
    node->GrowToHold(box);
    if (!node->HasChildren()) {
        node->Attach(item);
        return;
    }
    for (int i = 0; i < 4; ++i)
        Insert(item, node->GetChild(i));
}

void CPartitionManager::Remove(CPartitionItem* item, CQuadNode* node)
{
    if (!node)
        node = root_.get();
    if (!node)
        return;
    if (!node->HasChildren()) {
        node->Detach(item);
        return;
    }
    // All children are searched without a box test, since the item may have moved since it was
    // inserted.
    for (int i = 0; i < 4; ++i)
        Remove(item, node->GetChild(i));
}

void CPartitionManager::VisitVisible(const std::array<D3DXPLANE, 6>& planes,
                                     const std::function<void(CPartitionItem&, CQuadNode&)>& visit)
{
    if (root_)
        VisitNode(*root_, planes, visit);
}

void CPartitionManager::VisitNode(CQuadNode& node, const std::array<D3DXPLANE, 6>& planes,
                                  const std::function<void(CPartitionItem&, CQuadNode&)>& visit)
{
    // Insert leaves inner nodes without items, so the walk passes through them untested and
    // culling happens at the leaves.
    if (!node.Items().empty()) {
        if (!node.GetBox().IsInFrustum(planes))
            return;
        for (CPartitionItem* item : node.Items())
            if (item->GetWorldBox().IsInFrustum(planes))
                visit(*item, node);
    }
    if (!node.HasChildren())
        return;
    for (int i = 0; i < 4; ++i)
        VisitNode(*node.GetChild(i), planes, visit);
}
