// Key-frame evaluation, the controller's looping, and the frame hierarchy posed and bounded.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/Animation.h"
#include "engine3d/Excep.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/Resource.h"
#include "engine3d/XFile.h"
#include "tests/engine3d/MathTestData.h"

namespace {

// Drives key-frame animation from sampled keys up to a posed figure, comparing the results with
// numbers worked by hand. The first tests build a CAnimation in code and sample it directly or
// through a CAnimationController, which writes into the matrices registered under frame names. The
// later ones parse the kFigure text and load it either as a frame hierarchy, which can be posed
// again, or as one merged static mesh. In a hierarchy SetTime has to run before combined matrices
// or world boxes mean anything, because loading leaves only local boxes.
D3DXQUATERNION AboutY(float angle)
{
    const D3DXVECTOR3 axis(0, 1, 0);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

// Two keys of each kind at ticks 0 and 100.
CAnimation TwoKeyAnimation()
{
    // The controller pairs animations with registered matrices by this name, so the looping test
    // depends on registering "F".
    CAnimation a;
    a.frameName = "F";
    a.translationKeys = {{0, {0, 0, 0}}, {100, {10, 20, 0}}};
    a.scaleKeys = {{0, {1, 1, 1}}, {100, {3, 1, 1}}};
    a.rotationKeys = {{0, AboutY(0)}, {100, AboutY(D3DX_PI / 2)}};
    return a;
}

} // namespace

TEST(AnimationTest, KeysAtAndBetweenTimes)
{
    const CAnimation a = TwoKeyAnimation();
    struct Case
    {
        double ticks;
        D3DXVECTOR3 translation, scale;
        float angle;
    };
    // Ticks before the first key or after the last take that key's values. In between the share is
    // linear: 25 of 100 ticks gives x = 10 * 0.25 = 2.5, scale 1 + 2 * 0.25 = 1.5 and a quarter of
    // the right angle, pi/8.
    const Case cases[] = {
        {-5, {0, 0, 0}, {1, 1, 1}, 0},
        {0, {0, 0, 0}, {1, 1, 1}, 0},
        {25, {2.5f, 5, 0}, {1.5f, 1, 1}, D3DX_PI / 8},
        {50, {5, 10, 0}, {2, 1, 1}, D3DX_PI / 4},
        {100, {10, 20, 0}, {3, 1, 1}, D3DX_PI / 2},
        {500, {10, 20, 0}, {3, 1, 1}, D3DX_PI / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        D3DXVECTOR3 s, t;
        D3DXQUATERNION r;
        a.GetSRT(c.ticks, s, r, t);
        ExpectNear(t, c.translation);
        ExpectNear(s, c.scale);
        ExpectNear(r, AboutY(c.angle));
    }
    // scale x rotation x translation: the point (1, 0, 0) at tick 100 is scaled to 3, turned to
    // -z by a quarter turn about y, then moved.
    const D3DXMATRIX m = a.GetMatrix(100);
    // Only x is scaled, so the order of the steps shows: turning first would put the point on z,
    // where the scale is 1, and it would end at z = -1 instead of -3.
    D3DXVECTOR3 p(1, 0, 0);
    D3DXVec3TransformCoord(&p, &p, &m);
    ExpectNear(p, {10, 20, -3});
}

TEST(AnimationTest, MissingKeyKindsKeepTheFramesOwnValues)
{
    CAnimation a;
    a.frameName = "F";
    // At 10 ticks per second, 0.5 s is tick 5, halfway between the keys, so the angle is 0.5
    // radians and _11 is cos(0.5).
    a.rotationKeys = {{0, AboutY(0)}, {10, AboutY(1)}};
    CAnimationController controller({CAnimationSet("s", 10, {a})});
    D3DXMATRIX frame;
    // The animation has no translation keys, so 4, 5, 6 can only come from what the frame's matrix
    // already held.
    D3DXMatrixTranslation(&frame, 4, 5, 6);
    controller.RegisterAnimationOutput("F", &frame);
    controller.SetTime(0.5);
    EXPECT_NEAR(frame._41, 4, 1e-5f);
    EXPECT_NEAR(frame._43, 6, 1e-5f);
    EXPECT_NEAR(frame._11, std::cos(0.5f), 1e-5f);
}

TEST(AnimationTest, SetLoopsOverItsPeriod)
{
    // The last key lies at tick 100 and the set runs 100 ticks a second, hence a period of exactly
    // one second.
    CAnimationController controller({CAnimationSet("walk", 100, {TwoKeyAnimation()})});
    ASSERT_DOUBLE_EQ(controller.GetAnimationSet(0).GetPeriod(), 1.0);
    D3DXMATRIX frame, other;
    D3DXMatrixIdentity(&frame);
    D3DXMatrixIdentity(&other);
    controller.RegisterAnimationOutput("F", &frame);
    controller.RegisterAnimationOutput("G", &other); // animates nothing
    struct Case
    {
        double seconds;
        float x;
    };
    // Whole periods drop out: 1.25 s becomes 0.25 s, tick 25, x = 2.5. Negative time wraps
    // upwards, so -0.25 s is 0.75 s and x = 7.5, not the clamped first key.
    const Case cases[] = {{0.5, 5}, {1.25, 2.5}, {3.5, 5}, {-0.25, 7.5}};
    for (const Case& c : cases) {
        controller.SetTime(c.seconds);
        EXPECT_NEAR(frame._41, c.x, 1e-4f) << c.seconds;
    }
    EXPECT_TRUE(D3DXMatrixIsIdentity(&other));
}

TEST(AnimationTest, DecomposeUndoesComposition)
{
    D3DXMATRIX s, r, t;
    // Three different factors make a mix-up of axes visible.
    D3DXMatrixScaling(&s, 2, 3, 4);
    const D3DXVECTOR3 axis(1, 2, 3);
    D3DXMatrixRotationAxis(&r, &axis, 2.5f);
    D3DXMatrixTranslation(&t, 7, 8, 9);
    const D3DXMATRIX m = s * r * t;
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    ASSERT_TRUE(D3DXMatrixDecompose(&scale, &rotation, &translation, &m));
    ExpectNear(scale, {2, 3, 4}, 1e-5f);
    ExpectNear(translation, {7, 8, 9});
    // Compared as matrices because a quaternion and its negative describe the same rotation, and
    // either would be a correct answer.
    D3DXMATRIX back;
    D3DXMatrixRotationQuaternion(&back, &rotation);
    ExpectNear(back, r, 1e-5f);
}

namespace {

// Body stands at (0, 1, 0) and Arm at (2, 0, 0) inside it, each with one triangle whose short
// sides are 1 long. Wave lifts Arm from y = 0 to y = 4 over 10 ticks, which is one second here.
// Body's mesh has no name, normals or materials, so it exercises the defaults, and Empty has
// neither matrix nor mesh.
const char* kFigure = R"(xof 0303txt 0032
AnimTicksPerSecond { 10; }
Frame Body {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; }
  Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }
  Frame Arm {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 2,0,0,1;; }
    Mesh Hand { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;
      MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { "skin.png"; } } } }
  }
  Frame Empty { }
}
AnimationSet Wave { Animation { { Arm } AnimationKey { 2; 2; 0; 3; 2,0,0;;, 10; 3; 2,4,0;;; } } }
)";

// Answers a texture request with a new blank texture and notes the path, so loading can be checked
// without image files. The fog and light calls do nothing or return null.
class RecordingHost : public CSceneHost
{
public:
    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override
    {
        // A string view owns no characters, so the path is copied to stay readable after the load.
        loaded.emplace_back(path);
        return std::make_shared<CTexture>();
    }
    void PlaceFogBorder(float, float, float) override {}
    void SetDeviceLight(int, const D3DLIGHT9&) override {}
    void EnableDeviceLight(int, bool) override {}
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override { return nullptr; }
    CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view) override
    {
        return nullptr;
    }
    std::vector<std::u16string> loaded;
};

} // namespace

TEST(FrameHierarchyTest, LoadsFramesContainersAndTextures)
{
    RecordingHost host;
    CFrameHierarchy hierarchy;
    // The model's path supplies the folder for its textures: "skin.png" is requested as
    // "Res\\skin.png".
    hierarchy.Load(ParseXFile(kFigure), u"Res\\figure.x", &host);
    CFrame* root = hierarchy.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, "Body");
    ASSERT_EQ(root->meshContainers.size(), 1u);
    const CMeshContainer& body = *root->meshContainers[0];
    // A mesh without a name of its own goes by its template's name.
    EXPECT_EQ(body.Name, "Mesh");
    EXPECT_TRUE(body.mesh.HasNormals());
    // The file gives no normals, so this one is computed from the winding: (0, 1, 0) cross (1, 0,
    // 0) is (0, 0, -1).
    ExpectNear(body.mesh.normals[0], {0, 0, -1});
    ASSERT_EQ(body.materials.size(), 1u);
    // The default grey has alpha 0 in a hierarchy but alpha 1 in the static mesh below.
    EXPECT_EQ(body.materials[0].MatD3D.Diffuse, (D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.0f}));
    // Adjacency holds one entry per edge, three for each triangle.
    EXPECT_EQ(body.adjacency.size(), 3u);

    CFrame* arm = hierarchy.FindFrame("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->meshContainers[0]->Name, "Hand");
    EXPECT_NE(arm->meshContainers[0]->textures[0], nullptr);
    EXPECT_EQ(host.loaded, (std::vector<std::u16string>{u"Res\\skin.png"}));
    ASSERT_NE(hierarchy.GetAnimationController(), nullptr);

    // Before any pose the bounds are the local boxes.
    ExpectNear(hierarchy.GetBoundsMin(), {0, 0, 0});
    // Neither Body's nor Arm's offset counts yet, so both triangles fill the same unit square.
    ExpectNear(hierarchy.GetBoundsMax(), {1, 1, 0});
}

TEST(FrameHierarchyTest, SetTimePosesFramesAndBounds)
{
    CFrameHierarchy hierarchy;
    // A null host is allowed; the figure then loads without anyone to ask for textures.
    hierarchy.Load(ParseXFile(kFigure), u"figure.x", nullptr);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 100, 0, 0);
    hierarchy.SetTime(0.5, world); // the arm halfway up: (2, 2, 0) under the body at (0, 1, 0)
    const CFrame* arm = hierarchy.FindFrame("Arm");
    // Parent and world offsets add up: x = 100 + 0 + 2, y = 0 + 1 + 2.
    EXPECT_NEAR(arm->CombinedTransformationMatrix._41, 102, 1e-5f);
    EXPECT_NEAR(arm->CombinedTransformationMatrix._42, 3, 1e-5f);
    ExpectNear(arm->meshContainers[0]->worldMin, {102, 3, 0});
    ExpectNear(hierarchy.GetBoundsMin(), {100, 1, 0});
    // The union of Body's box, (100, 1) to (101, 2), and Arm's, (102, 3) to (103, 4).
    ExpectNear(hierarchy.GetBoundsMax(), {103, 4, 0});
}

TEST(FrameHierarchyTest, HierarchyWithoutMeshesKeepsZeroBounds)
{
    CFrameHierarchy hierarchy;
    // Two top-level frames cannot both be the root, so they become children of an added one named
    // "Frame".
    hierarchy.Load(ParseXFile("xof 0303txt 0032 Frame A { } Frame B { }"), u"a.x", nullptr);
    EXPECT_EQ(hierarchy.GetRoot()->Name, "Frame");
    EXPECT_EQ(hierarchy.GetRoot()->children.size(), 2u);
    EXPECT_EQ(hierarchy.GetAnimationController(), nullptr);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 5, 5, 5);
    // Posing works without a controller, and with no mesh box to move, the world offset leaves the
    // bounds at zero.
    hierarchy.SetTime(1.0, world);
    ExpectNear(hierarchy.GetBoundsMin(), {0, 0, 0});
    ExpectNear(hierarchy.GetBoundsMax(), {0, 0, 0});
}

TEST(StaticMeshTest, MeshesAreMergedUnderTheirFrames)
{
    const CLoadedMesh loaded = LoadMeshFromX(ParseXFile(kFigure));
    const CMeshData& mesh = loaded.mesh;
    EXPECT_EQ(mesh.GetNumVertices(), 6u);
    EXPECT_EQ(mesh.GetNumFaces(), 2u);
    // The body's triangle moved by (0, 1, 0), the hand's by (2, 1, 0).
    ExpectNear(mesh.positions[1], {0, 2, 0});
    // Vertex 5 is the hand's third: (1, 0, 0) plus Body's (0, 1, 0) and Arm's (2, 0, 0). The
    // file's rest matrices are used, not the animation.
    ExpectNear(mesh.positions[5], {3, 1, 0});
    // The body has no material list: one grey subset; the hand's red one follows.
    ASSERT_EQ(loaded.materials.size(), 2u);
    EXPECT_EQ(loaded.materials[0].MatD3D.Diffuse, (D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(loaded.materials[1].pTextureFilename, "skin.png");
    // Each range reads subset, first face, face count, first vertex, vertex count: the body owns
    // face 0 with vertices 0 to 2, the hand face 1 with vertices 3 to 5.
    const std::vector<D3DXATTRIBUTERANGE> table = {{0, 0, 1, 0, 3}, {1, 1, 1, 3, 3}};
    EXPECT_EQ(mesh.attributeTable, table);
    EXPECT_EQ(loaded.adjacency.size(), 6u);
}

TEST(StaticMeshTest, FileWithoutMeshesIsRefused)
{
    // A static mesh needs geometry, unlike a frame hierarchy, which accepts a file of bare frames.
    EXPECT_THROW(LoadMeshFromX(ParseXFile("xof 0303txt 0032 Frame A { }")), CFileExcep);
}
