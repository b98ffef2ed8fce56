// City scenes written by the tests: loading with its progress, the objects' bounds and flags,
// queueing through the renderer's queue, blinking, paths, lights and picking.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MathTestData.h"
#include "SceneTestData.h"
#include "engine3d/DMS.h"
#include "engine3d/Excep.h"
#include "engine3d/LightObject.h"
#include "engine3d/Renderer.h"
#include "engine3d/Singletons.h"

using scenefiles::ObjectRecord;
using scenefiles::SceneSource;

namespace {

// Writes small scenes to a temporary folder, loads them with CDMS and checks what the scene then
// hands to its users. MakeCube supplies the meshes, so no model files are needed. For drawing,
// LookDown aims the camera, Draw fills the renderer's queue and Build lays out the commands, which
// the tests read instead of pixels. Animation and picking are driven straight through the scene
// and its animation manager. A loaded scene is registered as the engine's single one, so tests
// that load a CDMS of their own leave the fixture's scene unloaded.
class SceneTest : public ::testing::Test
{
protected:
    // The factory has to be in place before Load, which asks it for the meshes that a scene names.
    SceneTest() { scene.SetResourceFactory(scenefiles::MakeCube); }

    // Progress is appended and not cleared between loads, so a test that compares the whole list
    // must load only once.
    void Load(const SceneSource& source)
    {
        const std::u16string path = source.Write(dir, files);
        scene.Load(path, files, [this](int p) { progress.push_back(p); });
    }

    // A camera straight above the middle of the scene that sees all of it.
    void LookDown(float size)
    {
        CCamera& camera = renderer.GetCamera();
        camera.SetViewMode(CCamera::kTop);
        // The eye stands three scene sizes above the middle: for a size of 20 at (10, 60, 10).
        // Objects outside the view are not queued, so a test aims the camera before it draws.
        camera.SetEye(D3DXVECTOR3(size / 2, 3 * size, size / 2));
        camera.SetLookAt(D3DXVECTOR3(size / 2, 0, size / 2));
        camera.Update();
    }

    // Queues the scene and lays out the commands as Render does.
    void Queue()
    {
        // Draw only collects; the commands can be counted and read once Build has run.
        scene.Draw(renderer);
        renderer.GetQueue().Build();
    }

    std::vector<std::u16string> QueuedNames() const
    {
        std::vector<std::u16string> names;
        // GetQueue is not const, hence the cast; the queue is only read here.
        const CRenderCommand& queue = const_cast<CRenderer&>(renderer).GetQueue();
        // Commands without an item, such as the ground, are left out. Names come in command order,
        // so a test that does not care about the order has to sort them.
        for (std::size_t i = 0; i < queue.GetCount(); ++i)
            if (CDataObject* item = queue.GetCommand(i).GetItem())
                names.push_back(item->GetName());
        return names;
    }

    CDataObject* Find(std::u16string_view name)
    {
        // This rewinds the scene's own object cursor, so calling Find inside a NextObject loop
        // would disturb that loop. The first match is returned, or null if there is none.
        scene.ResetObjects();
        CDataObject* object = nullptr;
        while (scene.NextObject(object))
            if (object->GetName() == name)
                return object;
        return nullptr;
    }

    TempDir dir;
    CGFXFilesStruct files;
    CDMS scene;
    CRenderer renderer;
    std::vector<int> progress;
};

// The test cube reaches from 0 to 1 on each axis, so x and z give its corner and not its middle:
// At(u"house", 3, 4) covers (3, 0, 4) to (4, 1, 5).
ObjectRecord At(std::u16string name, float x, float z)
{
    ObjectRecord record;
    record.name = std::move(name);
    record.world = ObjectRecord::Translation(x, 0, z);
    return record;
}

} // namespace

TEST_F(SceneTest, LoadReportsItsProgressStepsAndKeepsTheRecords)
{
    SceneSource source;
    source.meshes = {u"cube.res", u"tower.res", u"missing.res", u"shed.res"};
    source.unknownResourceTypes = {7};
    ObjectRecord house = At(u"house", 3, 4);
    // Two entries on two lines, one split by a colon and one by an equals sign; both forms must be
    // read.
    house.custom = u"Citizen:Vito\r\nPlace=home";
    house.id = 12;
    source.objects = {house};
    Load(source);

    // Five resource records: the unknown type is one of them and reads nothing more.
    EXPECT_EQ(progress, (std::vector<int>{0, 5, 10, 10, 24, 38, 52, 66, 100}));
    EXPECT_EQ(scene.GetCityInfo().GetName(), u"Town");
    EXPECT_EQ(scene.GetCityInfo().GetSecondText(), u"a test town");
    EXPECT_EQ(scene.Resources().size(), 3u); // the mesh that does not load is dropped
    // Resources are found by their name without the extension, and case matters. Custom data keys
    // differ: "citizen" finds "Citizen" below.
    EXPECT_NE(scene.FindResource(u"tower"), nullptr);
    EXPECT_EQ(scene.FindResource(u"Tower"), nullptr);
    EXPECT_EQ(scene.FindResource(u"missing"), nullptr);
    EXPECT_EQ(scene.GetGeoMap().GetWidth(), 8);

    CDataObject* loaded = Find(u"house");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetId(), 12);
    EXPECT_EQ(loaded->GetCustomData().Get(u"citizen"), u"Vito");
    EXPECT_EQ(loaded->GetCustomData().Get(u"Place"), u"home");
    // The stored box is replaced by the mesh's box under the matrix.
    ExpectNear(loaded->GetWorldBox().min, D3DXVECTOR3(3, 0, 4));
    ExpectNear(loaded->GetWorldBox().max, D3DXVECTOR3(4, 1, 5));
    ExpectNear(loaded->GetPosition(), D3DXVECTOR3(3, 0, 4));
}

TEST_F(SceneTest, BoundsUseTheMatrixTheObjectIsDrawnAndPickedWith)
{
    // A mesh record whose own matrix is not the identity: the object is drawn and picked under
    // its own world matrix, so its box is too.
    SceneSource source;
    // If this matrix entered the bounds, the box would start at (13, 0, 14) instead of (3, 0, 4).
    source.meshMatrix = ObjectRecord::Translation(10, 0, 10);
    source.objects = {At(u"house", 3, 4)};
    Load(source);
    CDataObject* house = Find(u"house");
    ExpectNear(house->GetWorldBox().min, D3DXVECTOR3(3, 0, 4));
    ExpectNear(house->GetWorldBox().max, D3DXVECTOR3(4, 1, 5));
}

TEST_F(SceneTest, ProgressOfFourResources)
{
    SceneSource source;
    source.meshes = {u"a.res", u"b.res", u"c.res", u"d.res"};
    Load(source);
    // After 0, 5 and 10, resource i of n reports 10 + 70 * i / n, cut to a whole number and
    // counted from 0: for four that is 10, 27, 45 and 62. For the five records of the test above
    // the step is 14. The final 100 follows without a stop at 80.
    EXPECT_EQ(progress, (std::vector<int>{0, 5, 10, 10, 27, 45, 62, 100}));
}

TEST_F(SceneTest, DamagedScenesFailWithAClearErrorAndKeepWhatWasRead)
{
    struct Case
    {
        const char* name;
        std::int32_t objectType;
        std::int32_t code;
        std::u16string description;
    };
    const Case cases[] = {
        {"unknown object type", 7, 3, u"Cannot allocate a data object from file"},
        {"negative object type", -1, 3, u"Cannot allocate a data object from file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneSource source;
        source.objects = {At(u"kept", 1, 1)};
        // Writes the map, particle and light files that the scene names and sets the root folder;
        // only the scene file is then replaced by the one built below.
        source.Write(dir, files);
        // Append one more object entry of the bad type by rewriting the count.
        CGFXFileWriter file(gfxfile::kSceneTag);
        file.WriteText(u"Town");
        file.WriteText(u"");
        file.WriteInt(1);
        file.WriteVector(D3DXVECTOR3(0, 0, 0));
        file.WriteVector(D3DXVECTOR3(20, 0, 20));
        file.WriteFileName(u"Town.map");
        file.WriteFileName(u"Town.par");
        file.WriteFileName(u"Town.lgt");
        // No resources are written, so the kept object has no mesh. It must still be read and
        // counted.
        file.WriteInt(0);
        // Two objects are announced: a complete one, then only the type of the second, because the
        // type alone must stop the load.
        file.WriteInt(2);
        At(u"kept", 1, 1).Write(file);
        file.WriteInt(c.objectType);
        SceneSource::Save(file, dir / "Town/Town.dms");
        try {
            scene.Load(files.Root() + u"/Town.dms", files);
            ADD_FAILURE() << "loaded";
        } catch (const CExcep& e) {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_EQ(e.GetDescription(), c.description);
            EXPECT_EQ(e.GetSource(), u"DMS File Loading");
        }
        // Both passes use the same scene, so a count of 1 on the second also shows that a new load
        // replaces what the failed one left behind.
        EXPECT_EQ(scene.GetObjectCount(), 1u);
    }

    // Counts a file cannot hold are refused before anything is made.
    CGFXFileWriter huge(gfxfile::kSceneTag);
    huge.WriteText(u"Town");
    huge.WriteText(u"");
    huge.WriteInt(0);
    huge.WriteVector(D3DXVECTOR3(0, 0, 0));
    huge.WriteVector(D3DXVECTOR3(20, 0, 20));
    huge.WriteFileName(u"Town.map");
    huge.WriteFileName(u"Town.par");
    huge.WriteFileName(u"Town.lgt");
    // Two billion fits a positive 32-bit integer, so the sign does not give it away; the file
    // simply ends here. The error is code 2, as for damaged fields, not the 3 of an unknown object
    // type.
    huge.WriteInt(2000000000);
    SceneSource::Save(huge, dir / "Town/Town.dms");
    try {
        scene.Load(files.Root() + u"/Town.dms", files);
        ADD_FAILURE() << "loaded";
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
}

TEST_F(SceneTest, ThreeObjectsOnOneResourceAreOneBucketEntryAndThreeCommands)
{
    SceneSource source;
    source.meshes = {u"cube.res", u"shed.res"};
    source.objects = {At(u"a", 1, 1), At(u"b", 5, 5), At(u"c", 12, 3)};
    ObjectRecord shed = At(u"shed", 14, 14);
    shed.resource = u"shed";
    source.objects.push_back(shed);
    Load(source);
    LookDown(source.Size());
    Queue();

    const CRenderCommand& queue = renderer.GetQueue();
    // The bucket lists resources, not objects: one entry for the cube and one for the shed. The
    // three cubes are in the batch of their resource.
    ASSERT_EQ(queue.GetBucket(CResource::kBucketMeshes).size(), 2u);
    CResource* cube = scene.FindResource(u"cube");
    EXPECT_EQ(cube->GetBatch().size(), 3u);
    // The ground comes first (bucket 0, no item), then one command per object of each mesh.
    ASSERT_EQ(queue.GetCount(), 5u);
    EXPECT_EQ(queue.GetCommand(0).GetResource(), scene.GetGeoMap().GetTerrainCell());
    EXPECT_EQ(queue.GetCommand(0).GetItem(), nullptr);
    // Counted over the whole range because the order of the two meshes is not part of what is
    // tested.
    int cubeCommands = 0;
    for (std::size_t i = 1; i < queue.GetCount(); ++i)
        cubeCommands += queue.GetCommand(i).GetResource() == cube;
    EXPECT_EQ(cubeCommands, 3);
    EXPECT_EQ(queue.FirstCommandFrom(CResource::kBucketMeshes), 1u);
}

TEST_F(SceneTest, ObjectsAreQueuedByTheirFlagsWithTheirPass)
{
    struct Case
    {
        const char* name;
        void (*set)(ObjectRecord&);
        bool queued;
        std::int32_t pass;
    };
    const Case cases[] = {
        {"plain", [](ObjectRecord&) {}, true, CDataObject::kPassNormal},
        {"pass 0", [](ObjectRecord& r) { r.pass0 = 1; }, true, CDataObject::kPassDecal},
        {"pass 3", [](ObjectRecord& r) { r.pass3 = 1; }, true, CDataObject::kPassLast},
        {"pass 0 wins over pass 3", [](ObjectRecord& r) { r.pass0 = r.pass3 = 1; }, true,
         CDataObject::kPassDecal},
        {"not shown", [](ObjectRecord& r) { r.shown = 0; }, false, 0},
        {"detail 3 below threshold 5", [](ObjectRecord& r) { r.detail = 3; }, false, 0},
        {"no resource", [](ObjectRecord& r) { r.resource = u"nothing"; }, false, 0},
        {"outside the view", [](ObjectRecord& r) { r.world = ObjectRecord::Translation(200, 0, 200); }, false,
         0},
        {"animated", [](ObjectRecord& r) { r.animated = 1; }, true, CDataObject::kPassAnimated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneSource source;
        ObjectRecord record = At(u"object", 4, 4);
        // Each case changes one thing on a record that would otherwise be queued, which the plain
        // case confirms.
        c.set(record);
        source.objects = {record};
        // Each case has its own scene, which goes away at the end of the pass. The fixture's scene
        // must stay unloaded here: a second scene cannot register beside it, and Load would throw.
        CDMS local;
        local.SetResourceFactory(scenefiles::MakeCube);
        local.Load(source.Write(dir, files), files);
        // An object whose detail lies below the threshold is not queued: 3 against 5 drops out.
        local.SetDetailThreshold(5.0f);
        LookDown(source.Size());
        CRenderer r;
        r.GetCamera() = renderer.GetCamera();
        r.SetOptions(0x284);
        local.Draw(r);
        r.GetQueue().Build();
        const CRenderCommand& queue = r.GetQueue();
        // A queued object makes two commands, the ground without an item and then the object.
        // Otherwise the second command is missing and the test of the count keeps it from being
        // read.
        const bool queued = queue.GetCount() == 2 && queue.GetCommand(1).GetItem();
        EXPECT_EQ(queued, c.queued);
        if (queued)
            EXPECT_EQ(queue.GetCommand(1).GetItem()->GetPass(), c.pass);
    }
}

TEST_F(SceneTest, DetailThresholdAndHiddenObjects)
{
    SceneSource source;
    ObjectRecord detailed = At(u"detail3", 2, 2);
    detailed.detail = 3.0f;
    ObjectRecord hidden = At(u"hidden", 6, 6);
    hidden.shown = 0;
    source.objects = {detailed, hidden};
    LookDown(source.Size());

    struct Case
    {
        float threshold;
        std::uint32_t options;
        std::vector<std::u16string> queued;
    };
    // The detailed object has detail 3, so it passes a threshold of 2 and fails one of 5. The
    // hidden one needs the show-hidden option, whatever the threshold.
    const Case cases[] = {
        {2.0f, 0x284, {u"detail3"}},
        {5.0f, 0x284, {}},
        {0.0f, 0x284 | CRenderer::kOptionShowHidden, {u"hidden", u"detail3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        Load(source);
        CRenderer r;
        // The fresh renderer starts with an empty queue and takes over only the camera that
        // LookDown aimed.
        r.GetCamera() = renderer.GetCamera();
        r.SetOptions(c.options);
        scene.SetDetailThreshold(c.threshold);
        scene.Draw(r);
        r.GetQueue().Build();
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < r.GetQueue().GetCount(); ++i)
            if (CDataObject* item = r.GetQueue().GetCommand(i).GetItem())
                names.push_back(item->GetName());
        std::sort(names.begin(), names.end());
        std::vector<std::u16string> expected = c.queued;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

TEST_F(SceneTest, AnObjectInSeveralLeavesIsQueuedOncePerFrame)
{
    SceneSource source;
    source.depth = 2;
    // The cube at 4.5..5.5 straddles the leaves that meet at 5.
    source.objects = {At(u"straddling", 4.5f, 4.5f)};
    Load(source);
    int leaves = 0;
    // A std::function, because a lambda has no name by which to call itself. Only leaves are
    // counted; Find moves the scene's object cursor but does not touch this walk over the tree.
    std::function<void(CQuadNode&)> count = [&](CQuadNode& node) {
        if (!node.HasChildren()) {
            for (CPartitionItem* item : node.Items())
                leaves += item == Find(u"straddling");
            return;
        }
        for (int i = 0; i < 4; ++i)
            count(*node.GetChild(i));
    };
    count(*scene.GetPartition().GetRoot());
    // Shows that the cube really is in several leaves; without that, the single command below
    // would prove nothing.
    EXPECT_EQ(leaves, 4);

    LookDown(source.Size());
    Queue();
    EXPECT_EQ(QueuedNames(), (std::vector<std::u16string>{u"straddling"}));
}

TEST_F(SceneTest, AnimatedObjectsBlinkByTheirDutyCycle)
{
    SceneSource source;
    ObjectRecord sign = At(u"sign", 2, 2);
    sign.animated = 1;
    sign.onDuration = 2.0f;
    sign.offDuration = 1.0f;
    ObjectRecord steady = At(u"steady", 4, 4);
    steady.animated = 1;
    // A negative on-time marks an object that does not blink and stays visible at each step.
    steady.onDuration = -1.0f;
    source.objects = {sign, steady};
    Load(source);
    scene.Reset();
    CAnimationManager& animation = scene.GetAnimationManager();
    ASSERT_EQ(animation.GetAnimated().size(), 2u);

    // Quarter seconds: on for eight steps, off for four, and so on.
    std::string pattern;
    for (int step = 0; step < 24; ++step) {
        animation.Advance(0.25);
        pattern += Find(u"sign")->IsVisible() ? '1' : '0';
        EXPECT_TRUE(Find(u"steady")->IsVisible());
    }
    // Visibility is read after each step, so the first run has only seven ones: 0.25 to 1.75 are
    // on, 2.0 is already off. At 3.0 the cycle starts again, and the next run has its full eight.
    EXPECT_EQ(pattern, "111111100001111111100001");
    // The duty cycle: two of three seconds on.
    const auto on = std::count(pattern.begin(), pattern.end(), '1');
    EXPECT_EQ(on, 16);

    // The speed scales the time; pausing stops it.
    animation.Reset();
    animation.SetSpeed(2.0f);
    for (int step = 0; step < 4; ++step)
        animation.Advance(0.25);
    // Four steps of 0.25 at speed 2 make 2.0, the start of the off part. At speed 1 the time would
    // be 1.0 and the sign still on.
    EXPECT_FALSE(Find(u"sign")->IsVisible());
    animation.SetPaused(true);
    for (int step = 0; step < 8; ++step)
        animation.Advance(0.25);
    // Without the pause eight more steps would add 4 and reach 6.0, the start of a new cycle with
    // the sign on. That it stays off shows that the time stood still.
    EXPECT_FALSE(Find(u"sign")->IsVisible());
}

TEST_F(SceneTest, MovingObjectsDriveThroughTheirKeysAndLoop)
{
    SceneSource source;
    ObjectRecord car = At(u"car", 0, 0);
    // Three keys on a straight street, 0.06 apart; the zero-length segment in the middle holds no
    // distance and is passed over.
    car.path = {{{1, 0, 1}, 0.0f}, {{1, 0, 1.06f}, 0.06f}, {{1, 0, 1.06f}, 0.0f}, {{1, 0, 1.12f}, 0.06f}};
    source.objects = {car};
    Load(source);
    CAnimationManager& animation = scene.GetAnimationManager();
    ASSERT_EQ(animation.GetMoving().size(), 1u);
    CDataObject& moving = *animation.GetMoving()[0];

    // Reset puts the car at the end of its path.
    scene.Reset();
    ExpectNear(moving.GetPosition(), D3DXVECTOR3(1, 0, 1.12f));
    EXPECT_FLOAT_EQ(moving.GetPath().GetDistance(), 0.12f);

    // One step beyond the end sends it back to the start (and it stays for that update).
    animation.Advance(0);
    EXPECT_FLOAT_EQ(moving.GetPath().GetDistance(), 0.0f);
    ExpectNear(moving.GetPosition(), D3DXVECTOR3(1, 0, 1.12f));

    // Then 0.015 a step: at the keys after 4 and 8 steps.
    struct Stop
    {
        int steps;
        D3DXVECTOR3 position;
    };
    // Steps are counted from the start of the path: 4 x 0.015 = 0.06 is the middle key and 8 x
    // 0.015 = 0.12 the end.
    const Stop stops[] = {
        {1, {1, 0, 1.015f}}, {3, {1, 0, 1.045f}}, {4, {1, 0, 1.06f}}, {6, {1, 0, 1.09f}}, {8, {1, 0, 1.12f}}};
    int done = 0;
    for (const Stop& stop : stops) {
        // The count carries on from one stop to the next, so the table must be in ascending order.
        for (; done < stop.steps; ++done)
            animation.Advance(0);
        SCOPED_TRACE(stop.steps);
        ExpectNear(moving.GetPosition(), stop.position, 1e-4f);
        // The box follows the matrix the object is drawn with.
        ExpectNear(moving.GetWorldBox().min, stop.position, 1e-4f);
    }
    // The ninth step would pass the end, so it wraps to 0 like the first call did; the step after
    // it gives 1.015 again.
    animation.Advance(0);
    EXPECT_FLOAT_EQ(moving.GetPath().GetDistance(), 0.0f);
    animation.Advance(0);
    ExpectNear(moving.GetPosition(), D3DXVECTOR3(1, 0, 1.015f), 1e-4f);
}

TEST(MotionPath, HermiteSegmentsPassThroughTheKeysWithTheirRotations)
{
    CMotionPath path;
    D3DXQUATERNION quarter;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQuaternionRotationAxis(&quarter, &up, D3DX_PI / 2);
    // The length in a key belongs to the segment that ends at that key: the 3.0 covers the way
    // from the first to the second. The last key repeats the second with length 0 and adds no
    // distance.
    path.SetKeys({{D3DXQUATERNION(0, 0, 0, 1), {0, 0, 0}, {2, 0, 0}, 0.0f, 0},
                  {quarter, {2, 0, 2}, {0, 0, 2}, 3.0f, 0},
                  {quarter, {2, 0, 2}, {0, 0, 2}, 0.0f, 0}});
    D3DXMATRIX pose;
    ASSERT_TRUE(path.PoseAt(0.0f, pose));
    ExpectNear(pose, Identity());
    // Distance 3 is exactly the end of the path and still has a pose; 3.5 lies beyond it and is
    // refused.
    ASSERT_TRUE(path.PoseAt(3.0f, pose));
    D3DXMATRIX expected, move;
    D3DXMatrixRotationQuaternion(&expected, &quarter);
    D3DXMatrixTranslation(&move, 2, 0, 2);
    D3DXMatrixMultiply(&expected, &expected, &move);
    ExpectNear(pose, expected);
    // Half way along a Hermite segment: (p0 + p1) / 2 + (t0 - t1) / 8.
    ASSERT_TRUE(path.PoseAt(1.5f, pose));
    // For x this is (0 + 2) / 2 + (2 - 0) / 8 = 1.25, and for z (0 + 2) / 2 + (0 - 2) / 8 = 0.75.
    ExpectNear(D3DXVECTOR3(pose._41, pose._42, pose._43), D3DXVECTOR3(1.25f, 0, 0.75f));
    EXPECT_FALSE(path.PoseAt(3.5f, pose));

    // A path of zero-length segments only, or of one key, never moves and never divides by 0.
    CMotionPath still;
    still.SetKeys({{D3DXQUATERNION(0, 0, 0, 1), {5, 0, 5}, {}, 0.0f, 1},
                   {D3DXQUATERNION(0, 0, 0, 1), {5, 0, 5}, {}, 0.0f, 1}});
    D3DXMATRIX untouched = Identity();
    still.SetDistance(0.0f);
    // With a total length of 0 there is no pose to follow; the call reports this and must leave
    // the caller's matrix as it was.
    EXPECT_FALSE(still.Follow(untouched));
    ExpectNear(untouched, Identity());
}

TEST_F(SceneTest, LightsBecomeSceneObjectsThatSwitchTheirLightsOffWhenCleared)
{
    struct Host : CSceneHost
    {
        std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view) override { return nullptr; }
        void PlaceFogBorder(float, float, float) override {}
        void SetDeviceLight(int slot, const D3DLIGHT9& light) override { positions[slot] = light.Position; }
        void EnableDeviceLight(int slot, bool on) override { enabled[slot] = on; }
        std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override
        {
            // The light objects get a real mesh as their model, where a plain resource is enough
            // for the light manager tests.
            return std::make_unique<scenefiles::CubeMesh>();
        }
        CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view) override
        {
            // The scene makes its own light objects, so the test finds two of them although the
            // host offers none.
            return nullptr;
        }
        std::map<int, D3DXVECTOR3> positions;
        std::map<int, bool> enabled;
    } host;
    // Declared after the host, so it is destroyed first; clearing the scene still calls the host
    // to switch the lights off.
    CDMS lit(&host);
    lit.SetResourceFactory(scenefiles::MakeCube);
    SceneSource source;
    source.lights = {u"lamp", u"neon"};
    lit.Load(source.Write(dir, files), files);
    EXPECT_EQ(lit.GetObjectCount(), 2u);
    lit.ResetObjects();
    CDataObject* object = nullptr;
    std::vector<std::u16string> names;
    while (lit.NextObject(object)) {
        names.push_back(object->GetName());
        EXPECT_EQ(object->GetKind(), CDataObject::kKindLight);
        EXPECT_TRUE(object->IsShadowCaster());
        EXPECT_FLOAT_EQ(object->GetDetail(), 9.0f);
    }
    // The walk gives the newest object first, so the names come in the reverse of their order in
    // the file. The light slots keep the file's order, and slot 0 is the lamp.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"neon", u"lamp"}));
    EXPECT_TRUE(host.enabled[0] && host.enabled[1]);

    // Moving a light object moves its light.
    auto* lamp = static_cast<CLightObject*>(lit.GetLightManager().GetLightObject(0));
    ASSERT_NE(lamp, nullptr);
    // Only the object is moved here. The new position has to reach the host through the light
    // manager, without a call to MoveLight from the test.
    lamp->SetMatrix(ObjectRecord::Translation(7, 3, 1));
    ExpectNear(host.positions[0], D3DXVECTOR3(7, 3, 1));
    ExpectNear(lamp->GetPosition(), D3DXVECTOR3(7, 3, 1));

    lit.Clear();
    // Both lights were seen switched on above, so false here means that Clear switched them off
    // and not that the slots are new in the map.
    EXPECT_FALSE(host.enabled[0]);
    EXPECT_FALSE(host.enabled[1]);
    EXPECT_EQ(lit.GetObjectCount(), 0u);
}

TEST_F(SceneTest, PicksFollowTheStructuralOrder)
{
    SceneSource source;
    source.depth = 1;
    // Two cubes on one spot in one leaf: the newer (read later) is found first. A no-pick cube
    // in front of them is passed over unless asked for. The animated one is tried before all.
    ObjectRecord older = At(u"older", 2, 2);
    ObjectRecord newer = At(u"newer", 2, 2);
    ObjectRecord shy = At(u"shy", 6, 6);
    shy.noPick = 1;
    ObjectRecord spinning = At(u"spinning", 12, 12);
    spinning.animated = 1;
    ObjectRecord ghost = At(u"ghost", 16, 16);
    // No resource has this name, so the object has no mesh to hit. It is aimed at below with
    // no-pick objects included, so that flag cannot be the reason for the miss.
    ghost.resource = u"nothing";
    source.objects = {older, newer, shy, spinning, ghost};
    Load(source);
    LookDown(source.Size());
    D3DXMATRIX projection;
    renderer.GetCamera().GetProjection(projection, D3DVIEWPORT9());
    const D3DXMATRIX view = renderer.GetCamera().GetViewMatrix();

    // The screen point above a world point.
    auto pointAt = [&](float x, float z) {
        D3DXMATRIX viewProjection;
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        // Height 1 is the top face of the cubes, which the camera above sees. With perspective, a
        // ground point under the cube would land on another pixel.
        const D3DXVECTOR3 world(x, 1, z);
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &viewProjection);
        // Maps -1..1 to a screen of 1024 by 768, with y turned over because screen rows run
        // downwards: the middle (0, 0) becomes (512, 384).
        return POINT{static_cast<std::int32_t>((clip.x + 1) * 512),
                     static_cast<std::int32_t>((1 - clip.y) * 384)};
    };
    struct Case
    {
        const char* name;
        float x, z;
        bool includeNoPick;
        const char16_t* expected; // null: nothing picked
    };
    const Case cases[] = {
        {"newest of two", 2.5f, 2.5f, false, u"newer"}, {"no-pick passed over", 6.5f, 6.5f, false, nullptr},
        {"no-pick included", 6.5f, 6.5f, true, u"shy"}, {"animated", 12.5f, 12.5f, false, u"spinning"},
        {"no resource", 16.2f, 16.2f, true, nullptr},   {"empty ground", 9.0f, 17.0f, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSelection selection;
        // Gets the same projection and view that pointAt used, so the ray through the pixel leads
        // back to the chosen world point.
        scene.Pick(selection, pointAt(c.x, c.z), 0, c.includeNoPick, projection, view);
        if (!c.expected) {
            EXPECT_EQ(selection.Count(), 0u);
            continue;
        }
        // Even where two cubes share one spot, a pick yields one object.
        ASSERT_EQ(selection.Count(), 1u);
        selection.Reset();
        CPartitionItem* item = nullptr;
        selection.Next(item);
        EXPECT_EQ(static_cast<CDataObject*>(item)->GetName(), c.expected);
    }
}

TEST_F(SceneTest, TheSceneIsOneEngineSingleton)
{
    SceneSource source;
    Load(source);
    EXPECT_EQ(GetDMSSingleton(), &scene);
    // Making a second scene is allowed; it is Load that tries to register it and fails.
    CDMS second;
    second.SetResourceFactory(scenefiles::MakeCube);
    try {
        second.Load(source.Write(dir, files), files);
        ADD_FAILURE() << "a second scene registered";
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_EQ(e.GetDescription(),
                  u"Singleton lcass already existed. Singleton class cannot be createed twice");
    }
    // The refused scene must not have displaced the one that was registered first.
    EXPECT_EQ(GetDMSSingleton(), &scene);
}
