// The quad tree on small scenes: its shape, where objects hang, culling and picking.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MathTestData.h"
#include "engine3d/Camera.h"
#include "engine3d/Excep.h"
#include "engine3d/Picking.h"
#include "engine3d/QuadTree.h"

namespace {

// A unit block (local box 0..1 on each axis) whose top face is its mesh, placed by a translation.
struct Block : CPartitionItem
{
    // Scale comes before translation, so x and z stay the block's low corner and the size grows
    // away from it: Block(3.5f, 1) covers x 3.5..4.5 and z 1..2, and a height of 5 puts the top
    // face at y 5.
    Block(float x, float z, float sizeX = 1, float sizeZ = 1, float height = 1)
    {
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, sizeX, height, sizeZ);
        D3DXMatrixTranslation(&move, x, 0, z);
        D3DXMatrixMultiply(&world, &scale, &move);
        // The larger corner goes first. The box is set in local space and only then carried
        // through world, so the two must stay in step.
        box.Set({1, 1, 1}, {0, 0, 0});
        box.TransformBy(world);
    }
    CBoundingBox& GetWorldBox() override { return box; }

    CBoundingBox box;
    D3DXMATRIX world;
    // Read by HitsBlock alone: a block with this off still hangs in the tree like the others.
    bool pickable = true;
};

// Corner i sits at x = i % 2, z = i / 2, in the block's own space; the two triangles share the
// edge between corners 1 and 2.
const std::vector<D3DXVECTOR3> kTop = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}};
const std::vector<std::uint32_t> kTopFaces = {0, 1, 2, 1, 3, 2};

// The callback handed to PickNode. The cast holds because these tests insert nothing but Block
// objects.
bool HitsBlock(CPartitionItem& item, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction)
{
    auto& block = static_cast<Block&>(item);
    if (!block.pickable)
        return false;
    // The box is in world space but kTop is local, so the world matrix goes along and the lambda
    // receives the ray already moved into the block's space.
    return RayHitsPlacedObject(block.box, block.world, origin, direction,
                               [](const D3DXVECTOR3& o, const D3DXVECTOR3& d) {
                                   return D3DXIntersect(kTop, kTopFaces, &o, &d).hit;
                               });
}

// A flat square from the origin: the height is zero, and nodes gain theirs from the objects
// inserted.
CBoundingBox SceneBox(float size)
{
    return CBoundingBox({size, 0, size}, {0, 0, 0});
}

int CountLeaves(CQuadNode& node)
{
    // A childless node is a leaf and ends the recursion. At depth 2 the root adds up four children
    // that each return 4, giving 16.
    if (!node.HasChildren())
        return 1;
    int count = 0;
    for (int i = 0; i < 4; ++i)
        count += CountLeaves(*node.GetChild(i));
    return count;
}

// The leaves holding the item, as paths of child indices ("" for the root, "01" ...).
void FindItem(CQuadNode& node, CPartitionItem* item, const std::string& path, std::vector<std::string>& out)
{
    // Compares identity and does not stop at the first match, so an item hung twice in one node
    // would give its path twice and fail the exact comparisons.
    for (CPartitionItem* held : node.Items())
        if (held == item)
            out.push_back(path);
    // Children are walked from 0 to 3, so paths come out in ascending order and tests can compare
    // whole vectors.
    if (node.HasChildren())
        for (int i = 0; i < 4; ++i)
            FindItem(*node.GetChild(i), item, path + char('0' + i), out);
}

std::vector<std::string> LeavesOf(CPartitionManager& tree, CPartitionItem& item)
{
    std::vector<std::string> out;
    FindItem(*tree.GetRoot(), &item, "", out);
    return out;
}

TEST(QuadTree, DepthGivesFourToThePowerLeavesInChildOrder)
{
    CPartitionManager tree;
    struct Case
    {
        int depth;
        int leaves;
    };
    for (const Case c : {Case{0, 1}, Case{1, 4}, Case{2, 16}, Case{3, 64}}) {
        // The same tree is built again for each depth, so the counts also show that nothing of the
        // previous shape remains.
        tree.Build(SceneBox(8), c.depth);
        EXPECT_EQ(CountLeaves(*tree.GetRoot()), c.leaves) << c.depth;
    }
    tree.Build(SceneBox(8), 1);
    // The child index is the x half plus twice the z half: child 2 is low x, high z.
    struct Quarter
    {
        int child;
        D3DXVECTOR3 min, max;
    };
    const Quarter quarters[] = {{0, {0, 0, 0}, {4, 0, 4}},
                                {1, {4, 0, 0}, {8, 0, 4}},
                                {2, {0, 0, 4}, {4, 0, 8}},
                                {3, {4, 0, 4}, {8, 0, 8}}};
    for (const Quarter& q : quarters) {
        CBoundingBox& box = tree.GetRoot()->GetChild(q.child)->GetBox();
        ExpectNear(box.min, q.min);
        ExpectNear(box.max, q.max);
    }
    // The outline starts 2 below the box, whose own minimum y is 0.
    ExpectNear(tree.GetRoot()->GetChild(0)->GetOutline().min, D3DXVECTOR3(0, -2, 0));

    try {
        tree.GetRoot()->GetChild(4);
        FAIL() << "child 4 must throw";
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), 3);
        EXPECT_EQ(e.GetSource(), u"CQuadNode");
        EXPECT_EQ(e.GetDescription(), u"There is only four node in a Quad Node. Index out of bound");
    }
    // A depth read from a damaged scene file would allocate 4^depth nodes: refused.
    for (int depth : {-1, CPartitionManager::kMaxDepth + 1, 1000})
        EXPECT_THROW(tree.Build(SceneBox(8), depth), CExcep) << depth;
}

TEST(QuadTree, ObjectsHangInEveryLeafTheyOverlap)
{
    CPartitionManager tree;
    tree.Build(SceneBox(8), 1);
    // The quarters meet at 4. The straddling block crosses that line in x only, the middle one in
    // x and z, and the tall one lies wholly in child 3.
    Block inside(1, 1), straddling(3.5f, 1), middle(3.5f, 3.5f), outside(20, 20), tall(6, 6, 1, 1, 5);
    for (Block* b : {&inside, &straddling, &middle, &outside, &tall})
        tree.Insert(b);

    EXPECT_EQ(LeavesOf(tree, inside), (std::vector<std::string>{"0"}));
    EXPECT_EQ(LeavesOf(tree, straddling), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(LeavesOf(tree, middle), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_TRUE(LeavesOf(tree, outside).empty());
    EXPECT_EQ(inside.GetLastNode(), tree.GetRoot()->GetChild(0));
    // Nodes grow in height to hold what hangs in them.
    EXPECT_EQ(tree.GetRoot()->GetBox().max.y, 5.0f);
    EXPECT_EQ(tree.GetRoot()->GetChild(3)->GetBox().max.y, 5.0f);
    // The tall block does not touch child 0, so that node rises only to the unit blocks it holds.
    EXPECT_EQ(tree.GetRoot()->GetChild(0)->GetBox().max.y, 1.0f);
    // Newest first.
    EXPECT_EQ(tree.GetRoot()->GetChild(0)->Items().front(), &middle);

    tree.Remove(&middle);
    EXPECT_TRUE(LeavesOf(tree, middle).empty());
    EXPECT_EQ(LeavesOf(tree, straddling).size(), 2u);

    // Depth 0: the root is the one leaf and holds everything that overlaps the scene.
    tree.Build(SceneBox(8), 0);
    tree.Insert(&inside);
    tree.Insert(&middle);
    // The middle block hung in four leaves before; with a single leaf it is held once, so two
    // inserts give two items.
    EXPECT_EQ(tree.GetRoot()->Items().size(), 2u);
}

TEST(QuadTree, VisibleWalkCullsByTheCameraFrustum)
{
    CPartitionManager tree;
    tree.Build(SceneBox(20), 2);
    // Leaves are 5 units square; the camera sees x 3.6..6.4 and z 4.0..6.0 of the ground.
    Block underCamera(3.8f, 4.0f, 0.9f, 0.9f), farAway(15.5f, 15.5f, 0.9f, 0.9f),
        straddling(4.5f, 4.2f, 1, 0.5f);
    for (Block* b : {&underCamera, &farAway, &straddling})
        tree.Insert(b);

    CCamera camera;
    camera.SetLookAt({5, 0, 5});
    camera.SetViewMode(CCamera::kTop);
    std::vector<CPartitionItem*> seen;
    tree.VisitVisible(camera.GetFrustumPlanes(),
                      [&](CPartitionItem& item, CQuadNode&) { seen.push_back(&item); });
    // The straddling block lies in two leaves and is visited in each; the far one not at all.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), &underCamera), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), &straddling), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), &farAway), 0);

    // Shifts the view by 10 along both ground axes, from around (5, 5) to around (15, 15), where
    // the far block stands.
    camera.Pan(10);
    camera.Move(10);
    seen.clear();
    tree.VisitVisible(camera.GetFrustumPlanes(),
                      [&](CPartitionItem& item, CQuadNode&) { seen.push_back(&item); });
    EXPECT_EQ(seen, (std::vector<CPartitionItem*>{&farAway}));
}

TEST(Picking, ScreenPointsBecomeRaysThroughTheView)
{
    CCamera camera;
    camera.SetLookAt({5, 0, 5});
    camera.SetViewMode(CCamera::kTop);
    D3DXMATRIX projection;
    camera.GetProjection(projection, D3DVIEWPORT9());
    const D3DXMATRIX view = camera.GetViewMatrix();

    struct Case
    {
        POINT point;
        D3DXVECTOR3 groundHit; // where the ray reaches y = 0
    };
    // Half the visible ground for an eye 2.5 above it and a 45 degree vertical field of view:
    // halfZ is about 1.04, and halfX about 1.38 at 4:3.
    const float halfZ = 2.5f * std::tan(D3DX_PI / 8), halfX = halfZ * 4.0f / 3.0f;
    // Screen y grows with world z in this view, so the point (0, 0) lands on the corner of low x
    // and low z.
    const Case cases[] = {
        {{512, 384}, {5, 0, 5}},
        {{0, 0}, {5 - halfX, 0, 5 - halfZ}},
        {{1024, 768}, {5 + halfX, 0, 5 + halfZ}},
        {{1024, 384}, {5 + halfX, 0, 5}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 origin, direction;
        ASSERT_TRUE(ScreenToWorldRay(origin, direction, c.point, projection, view));
        ExpectNear(origin, camera.GetEye());
        // Solves origin.y + t * direction.y = 0, which works for a direction of any length as long
        // as it is not level.
        const float t = -origin.y / direction.y;
        ExpectNear(origin + direction * t, c.groundHit, 1e-4f);
    }
    D3DXVECTOR3 origin, direction;
    EXPECT_FALSE(ScreenToWorldRay(origin, direction, {0, 0}, projection, D3DXMATRIX()));
}

TEST(Picking, FirstHitFollowsTheTreeOrderNotTheDistance)
{
    CPartitionManager tree;
    tree.Build(SceneBox(8), 1);
    // The first two share x 1..2 and z 1..2, with tops at y 1 and y 3.
    Block low(1, 1), high(1, 1, 1, 1, 3), other(5, 1), hidden(5, 5);
    hidden.pickable = false;
    tree.Insert(&high);
    tree.Insert(&low); // newer: found first although the high block is nearer
    tree.Insert(&other);
    tree.Insert(&hidden);

    const D3DXVECTOR3 down(0, -1, 0);
    struct Case
    {
        const char* name;
        D3DXVECTOR3 origin;
        CPartitionItem* expected;
    };
    const Case cases[] = {
        {"overlapping pair", {1.5f, 10, 1.5f}, &low},
        {"single block", {5.5f, 10, 1.5f}, &other},
        {"empty ground", {6, 10, 3.5f}, nullptr},
        {"not pickable", {5.5f, 10, 5.5f}, nullptr},
        {"beside the mesh but in the node", {2.5f, 10, 1.5f}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickNode(*tree.GetRoot(), c.origin, down, HitsBlock), c.expected) << c.name;

    // A pick appends to the selection, newest first; a miss leaves it alone.
    CSelection selection;
    // Only the first two cases hit, low and then other, so the walk below meets other first.
    for (const Case& c : cases)
        if (CPartitionItem* hit = PickNode(*tree.GetRoot(), c.origin, down, HitsBlock))
            selection.Add(hit);
    EXPECT_EQ(selection.Count(), 2u);
    selection.Reset();
    CPartitionItem* item = nullptr;
    ASSERT_TRUE(selection.Next(item));
    EXPECT_EQ(item, &other);
    ASSERT_TRUE(selection.Next(item));
    EXPECT_EQ(item, &low);
    // Running off the end returns false and also sets the item to null.
    EXPECT_FALSE(selection.Next(item));
    EXPECT_EQ(item, nullptr);
    selection.Clear();
    selection.Reset();
    EXPECT_FALSE(selection.Next(item));
}

TEST(Picking, RayIsMovedIntoTheObjectsSpace)
{
    // A block turned a quarter about y and moved: its top face now spans x 10..11, z -1..0.
    Block block(0, 0);
    D3DXMATRIX turn, move;
    D3DXMatrixRotationY(&turn, D3DX_PI / 2);
    D3DXMatrixTranslation(&move, 10, 0, 0);
    // Turn first, then move: the other order would swing the offset (10, 0, 0) round to (0, 0,
    // -10).
    D3DXMatrixMultiply(&block.world, &turn, &move);
    // The constructor left a world box here, so it goes back to local corners before the new
    // matrix is applied.
    block.box.Set({1, 1, 1}, {0, 0, 0});
    block.box.TransformBy(block.world);
    const D3DXVECTOR3 down(0, -2, 0);
    // The turn takes local (x, z) to (z, -x), so this point is local (0.5, 0.5), the middle of the
    // face; z 0.5 in the next check is local x -0.5, off the block.
    EXPECT_TRUE(HitsBlock(block, {10.5f, 5, -0.5f}, down));
    EXPECT_FALSE(HitsBlock(block, {10.5f, 5, 0.5f}, down));
    // Pointing up from above the block leaves the face behind the ray's start, which does not
    // count as a hit.
    EXPECT_FALSE(HitsBlock(block, {10.5f, 5, -0.5f}, {0, 2, 0}));
}

} // namespace
