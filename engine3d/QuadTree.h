// The quad tree over the ground that holds a scene's static objects, for culling and picking.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <memory>

#include "engine3d/BoundingBox.h"

class CQuadNode;

// What the tree needs of a placed object (the scene's data objects derive from it): its world
// box, and the last node it was attached to. The tree never owns its items.
class CPartitionItem
{
public:
    virtual ~CPartitionItem() = default;

    virtual CBoundingBox& GetWorldBox() = 0;
    CQuadNode* GetLastNode() const { return lastNode_; }
    void SetLastNode(CQuadNode* node) { lastNode_ = node; }

private:
    CQuadNode* lastNode_ = nullptr;
};

class CQuadNode
{
public:
    CQuadNode() = default;
    CQuadNode(const CQuadNode&) = delete;
    CQuadNode& operator=(const CQuadNode&) = delete;
    virtual ~CQuadNode() = default;

    // Children 0..3: lower-x/lower-z, upper-x/lower-z, lower-x/upper-z, upper-x/upper-z. An index
    // outside 0..3 throws CExcep code 3. Null for a leaf.
    CQuadNode* GetChild(int index) const;
    bool HasChildren() const { return children_[0] != nullptr; }
    void MakeChildren();

    // Sets the box; the debug outline spans y -2 to 2 over it.
    void SetBounds(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    CBoundingBox& GetBox() { return box_; }
    const CBoundingBox& GetOutline() const { return outline_; }
    // Widens the node's height to hold the box; true when it changed.
    bool GrowToHold(const CBoundingBox& box);

    // Prepends the item and records this node in it.
    void Attach(CPartitionItem* item);
    void Detach(CPartitionItem* item);
    void Clear() { items_.clear(); }
    // Newest first.
    const std::list<CPartitionItem*>& Items() const { return items_; }

private:
    std::array<std::unique_ptr<CQuadNode>, 4> children_;
    std::list<CPartitionItem*> items_;
    CBoundingBox box_;
    CBoundingBox outline_;
};

class CPartitionManager
{
public:
    // Deeper trees than this are refused: 4^8 leaves already cut a city finer than its objects.
    static constexpr int kMaxDepth = 8;

    CPartitionManager() = default;
    virtual ~CPartitionManager() = default;

    // A new tree over the scene box with 4^depth leaves. A depth outside 0..kMaxDepth throws
    // CExcep code 3 "Cannot initialize the root quad node of Quad Tree".
    void Build(const CBoundingBox& sceneBox, int depth);
    void Destroy() { root_.reset(); }

    // Hangs the item in every leaf its box overlaps in x and z, growing the height of every node
    // on the way to hold it. From the root when no node is given.
    void Insert(CPartitionItem* item, CQuadNode* node = nullptr);
    // Detaches the item from every leaf.
    void Remove(CPartitionItem* item, CQuadNode* node = nullptr);

    // Calls visit for each attached item whose world box is inside the frustum, in tree order
    // (children 0..3, items newest first). A node holding items whose box is outside is skipped
    // whole. An item in several leaves is visited once per leaf.
    void VisitVisible(const std::array<D3DXPLANE, 6>& planes,
                      const std::function<void(CPartitionItem&, CQuadNode&)>& visit);

    CQuadNode* GetRoot() const { return root_.get(); }
    int GetDepth() const { return depth_; }

private:
    void Subdivide(CQuadNode& node, int level);
    void VisitNode(CQuadNode& node, const std::array<D3DXPLANE, 6>& planes,
                   const std::function<void(CPartitionItem&, CQuadNode&)>& visit);

    std::unique_ptr<CQuadNode> root_;
    int depth_ = 0;
};
