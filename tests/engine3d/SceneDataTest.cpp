// Terrain maps, particle files and light files, read against a host that records what the
// drawing side is asked to do.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MathTestData.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/GeoMap.h"
#include "engine3d/LightManager.h"
#include "engine3d/Particles.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace {

// Builds small terrain, particle and light files in memory, saves them to a temporary folder and
// has the real loaders read them back. The loaders get a RecordingHost as their drawing side; it
// keeps the textures, fog size, device lights and light bodies it is handed, and the tests compare
// these with values worked out from the written records. Particle files need no host and are
// checked through their manager. Damaged files go through ExpectFileError, which expects one error
// code and a given description. The host is a fixture member, so it outlives the managers a test
// makes.
struct FakeTexture : CTexture
{
};

struct FakeLightBody : CLightBody
{
    // Counts its calls as well as keeping the matrix, so a test can tell that a move reached the
    // body exactly once. The first placement arrives through AddLightObject and leaves the count
    // at 0.
    void PlaceModel(const D3DXMATRIX& m) override
    {
        world = m;
        ++placed;
    }
    std::u16string name;
    D3DXMATRIX world;
    int placed = 0;
    // Not owned: CreateLightModel hands the model to its caller, so this pointer is good only
    // while that caller keeps it.
    CResource* model = nullptr;
};

struct RecordingHost : CSceneHost
{
    // Answers with a texture whatever the path, so no picture has to exist on disk and a null
    // texture in a cell means that none was asked for.
    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override
    {
        textures.emplace_back(path);
        return std::make_shared<FakeTexture>();
    }
    // Each call replaces the last, so the tests see only the final placement, in the order width,
    // depth, third argument.
    void PlaceFogBorder(float w, float d, float b) override { fog = {w, d, b}; }
    void SetDeviceLight(int slot, const D3DLIGHT9& light) override { deviceLights[slot] = light; }
    void EnableDeviceLight(int slot, bool on) override { enabled[slot] = on; }
    // Ignores the light type and returns a plain resource. The type names that the tests find on
    // the models are therefore set by the code that called this.
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override
    {
        return std::make_unique<CResource>();
    }
    // The map owns the body and the caller gets a bare pointer. A second body for the same slot
    // destroys the first, as when slot 0 is reused after ReleaseSlot.
    CLightBody* AddLightObject(int slot, CResource& model, const D3DXMATRIX& world,
                               std::u16string_view name) override
    {
        auto body = std::make_unique<FakeLightBody>();
        body->name = name;
        body->world = world;
        body->model = &model;
        bodies[slot] = std::move(body);
        // Read back through the map because the move has left the local pointer empty.
        return bodies[slot].get();
    }

    std::vector<std::u16string> textures;
    std::vector<float> fog;
    std::map<int, D3DLIGHT9> deviceLights;
    // Looking up a slot that was never switched adds it as false, so a false entry alone does not
    // show that a light was switched off; a test has to see it true first.
    std::map<int, bool> enabled;
    std::map<int, std::unique_ptr<FakeLightBody>> bodies;
};

class SceneDataTest : public ::testing::Test
{
protected:
    // Saving under a name used before replaces that file, which the loops over damaged files rely
    // on. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    std::u16string Save(const CGFXFileWriter& writer, const char* name)
    {
        const auto path = dir / name;
        EXPECT_TRUE(writer.Save(path));
        return platform::Utf8ToUtf16(path.string());
    }

    // Runs the load at once and fails if it returns normally. Only CExcep is caught; another
    // exception type leaves the helper and fails the test by itself.
    template <class F> void ExpectFileError(F f, std::u16string_view description)
    {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const CExcep& e) {
            EXPECT_EQ(e.GetCode(), 2);
            EXPECT_EQ(e.GetDescription(), description);
        }
    }

    TempDir dir;
    RecordingHost host;
    CGFXFilesStruct files;
};

TEST_F(SceneDataTest, TerrainMapTakesItsFirstTextureAndPlacesTheFogBorder)
{
    files.SetRoot(u"GameData\\Cities\\Korv1");
    files.SetFolder(u"Terrain\\Tex", kFolderTerrainTex);
    CGFXFileWriter writer(gfxfile::kTerrainTag);
    writer.WriteInt(4);
    writer.WriteInt(6);
    // 4 x 6 gives 24 cell records of two shapes: flag 0 is followed by a text, flag 1 by two
    // integers. Reading the wrong shape for one cell would put all later reads out of step.
    for (int i = 0; i < 24; ++i) {
        writer.WriteInt(i == 2 || i == 5 ? 0 : 1);
        if (i == 2)
            writer.WriteText(u"C:\\art\\grass.png");
        else if (i == 5)
            writer.WriteText(u"stone.png");
        else {
            writer.WriteInt(7);
            writer.WriteInt(8);
        }
    }
    CGeoMap map;
    map.Load(Save(writer, "city.map"), files, host);
    EXPECT_EQ(map.GetWidth(), 4);
    EXPECT_EQ(map.GetHeight(), 6);
    // Cell 2 names the first texture, so the one of cell 5 is not loaded. The folder stored in the
    // file is dropped and the root and texture folder take its place.
    EXPECT_EQ(host.textures,
              (std::vector<std::u16string>{u"GameData\\Cities\\Korv1\\Terrain\\Tex\\grass.png"}));
    // A cell is 2.5 units wide: 4 x 2.5 = 10 and 6 x 2.5 = 15. The same extents return as the far
    // corner of the ground below.
    EXPECT_EQ(host.fog, (std::vector<float>{10, 15, 3.5f}));

    const CTerrainCell* cell = map.GetTerrainCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->GetTexture());
    EXPECT_EQ(cell->GetPrimitiveCount(), 2);
    ExpectNear(cell->GetGroundPlane(), D3DXPLANE(0, 1, 0, 0));
    struct Corner
    {
        int vertex;
        D3DXVECTOR3 position;
        float u, v;
    };
    // The texture repeats twice per cell, so u reaches 4 x 2 = 8 and v reaches 6 x 2 = 12. v runs
    // against z: it is 12 at z = 0 and 0 at z = 15.
    const Corner corners[] = {
        {0, {0, 0, 0}, 0, 12}, {1, {10, 0, 15}, 8, 0}, {2, {0, 0, 15}, 0, 0}, {4, {10, 0, 0}, 8, 12}};
    for (const Corner& c : corners) {
        const TerrainVertex& v = cell->GetVertices()[c.vertex];
        ExpectNear(v.position, c.position);
        EXPECT_EQ(v.u, c.u);
        EXPECT_EQ(v.v, c.v);
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
        ExpectNear(v.normal, D3DXVECTOR3(0, 1, 0));
    }
}

TEST_F(SceneDataTest, TerrainWithoutTexturesAndDamagedMaps)
{
    // A single cell with flag 1 names no texture. The map must still load, with an empty texture
    // and no request to the host.
    CGFXFileWriter plain(gfxfile::kTerrainTag);
    plain.WriteInt(1);
    plain.WriteInt(1);
    plain.WriteInt(1);
    plain.WriteInt(0);
    plain.WriteInt(0);
    CGeoMap map;
    map.Load(Save(plain, "plain.map"), files, host);
    EXPECT_TRUE(host.textures.empty());
    EXPECT_FALSE(map.GetTerrainCell()->GetTexture());

    struct Case
    {
        const char* name;
        std::int32_t width, height;
        std::u16string error;
    };
    // Three records follow each header. 40000 x 40000 is 1,600,000,000, which still fits a 32-bit
    // integer, so it is the file's size that rules it out; 2 x 2 needs a fourth record that is not
    // there.
    const Case cases[] = {
        {"negative width", -1, 4, u"Field type read from disk is different from field type requested"},
        {"more cells than bytes", 40000, 40000,
         u"Field type read from disk is different from field type requested"},
        {"records missing", 2, 2, u"Field type read from disk is different from field type requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGFXFileWriter writer(gfxfile::kTerrainTag);
        writer.WriteInt(c.width);
        writer.WriteInt(c.height);
        for (int i = 0; i < 3; ++i) {
            writer.WriteInt(1);
            writer.WriteInt(0);
            writer.WriteInt(0);
        }
        const std::u16string path = Save(writer, "bad.map");
        ExpectFileError([&] { CGeoMap().Load(path, files, host); }, c.error);
    }
    // A light file is not a terrain map.
    CGFXFileWriter lights(gfxfile::kLightTag);
    lights.WriteInt(0);
    const std::u16string path = Save(lights, "lights.lgt");
    // A wrong tag has its own description but shares code 2 with the damaged fields.
    ExpectFileError([&] { CGeoMap().Load(path, files, host); },
                    u"Current opened file is not the required file type");
}

TEST_F(SceneDataTest, ParticleBlocksWidenTheGridToHoldEveryByte)
{
    struct Case
    {
        std::size_t bytes;
        int width;
    };
    // A column holds 50 cells of 20 bytes, 1000 bytes in all. The width is the byte count over
    // 1000, rounded up and at least 50: 60000 gives 60, 60001 gives 61, while 1000 and 0 stay at
    // 50.
    const Case cases[] = {{60000, 60}, {50000, 50}, {1000, 50}, {60001, 61}, {0, 50}};
    CGFXFileWriter writer(gfxfile::kParticleTag);
    writer.WriteInt(static_cast<std::int32_t>(std::size(cases)));
    for (const Case& c : cases) {
        writer.WriteFileName(u"smoke");
        std::vector<std::uint8_t> block(c.bytes, 0);
        // A period of 7 does not divide the 20 bytes of a cell, so neighbouring cells differ and a
        // shifted copy would show.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<std::uint8_t>(i % 7);
        writer.WriteBytes(block);
    }
    CParticlesManager manager;
    manager.Load(Save(writer, "city.par"));
    ASSERT_EQ(manager.GetCount(), std::size(cases));
    EXPECT_EQ(manager.GetSlotCapacity(), 10u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CParticles& system = manager.GetSystem(i);
        EXPECT_EQ(system.GetWidth(), cases[i].width) << cases[i].bytes;
        EXPECT_EQ(system.GetHeight(), 50);
        EXPECT_EQ(system.GetCapacity(), 50);
        // The rectangle names the last column, not the width: 59 for a grid 60 wide.
        EXPECT_EQ(system.Rect()[2], cases[i].width - 1);
    }
    // Bytes go to the cells in order; cells the block does not reach stay cleared.
    std::int32_t first[5];
    std::uint8_t expected[20];
    for (int i = 0; i < 20; ++i)
        expected[i] = static_cast<std::uint8_t>(i % 7);
    std::memcpy(first, expected, sizeof first);
    EXPECT_EQ(std::memcmp(manager.GetSystem(0).Cell(0, 0).words, first, sizeof first), 0);
    // 1000 bytes fill only 50 of this grid's 2500 cells, so the last cell still has its cleared
    // value of -1, which bytes from 0 to 6 cannot form.
    EXPECT_EQ(manager.GetSystem(2).Cell(49, 49).words[3], -1);

    manager.Reset();
    EXPECT_EQ(manager.GetCount(), 0u);
    for (int i = 0; i < 11; ++i)
        manager.CreateSystem();
    // The eleventh system no longer fits ten slots, and the table is then 12 long rather than
    // doubled to 20.
    EXPECT_EQ(manager.GetSlotCapacity(), 12u);
}

TEST_F(SceneDataTest, DamagedParticleFilesAllocateNothing)
{
    struct Case
    {
        const char* name;
        std::int32_t count;
        std::uint32_t blockLength;
        std::u16string error;
    };
    const Case cases[] = {
        {"negative count", -5, 0, u"Field type read from disk is different from field type requested"},
        {"absurd count", 1 << 30, 0, u"Field type read from disk is different from field type requested"},
        {"block longer than the file", 1, 0xFFFFFF00u, u"File read operation fails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGFXFileWriter writer(gfxfile::kParticleTag);
        writer.WriteInt(c.count);
        writer.WriteFileName(u"p");
        // The block's header is laid down by hand, because WriteBytes is given the data itself and
        // could not state a length that the data lacks.
        const std::uint32_t words[] = {'b', c.blockLength, 'b'};
        writer.WriteRaw(std::span(reinterpret_cast<const std::uint8_t*>(words), sizeof words));
        const std::u16string path = Save(writer, "bad.par");
        CParticlesManager manager;
        ExpectFileError([&] { manager.Load(path); }, c.error);
        // The system may already exist when its block fails. If so, it must keep the default
        // width; the stated length would have asked for more than four million columns.
        if (manager.GetCount() > 0) {
            EXPECT_EQ(manager.GetSystem(0).GetWidth(), 50);
        }
    }
}

D3DLIGHT9 Light(D3DLIGHTTYPE type, D3DXVECTOR3 position, D3DXVECTOR3 direction)
{
    D3DLIGHT9 light;
    light.Type = type;
    light.Position = position;
    light.Direction = direction;
    light.Diffuse = {1, 0.9f, 0.6f, 1};
    light.Range = 12;
    return light;
}

// The light goes out as the raw bytes of D3DLIGHT9, so the record follows that structure's layout
// in memory, and changing the structure changes the test files too.
void WriteLight(CGFXFileWriter& writer, int flag, std::u16string_view name, const D3DLIGHT9& light)
{
    writer.WriteInt(flag);
    writer.WriteText(name);
    std::uint8_t bytes[sizeof(D3DLIGHT9)];
    std::memcpy(bytes, &light, sizeof bytes);
    writer.WriteBytes(bytes);
}

TEST_F(SceneDataTest, LightFileFillsTheFirstSlotsAndNamesTheObjects)
{
    CGFXFileWriter writer(gfxfile::kLightTag);
    // The table size comes first, then the number of records. Four slots for two lights leave two
    // free for the lights added below.
    writer.WriteInt(4);
    writer.WriteInt(2);
    WriteLight(writer, 0, u"lamp_north", Light(D3DLIGHT_SPOT, {1, 4, 2}, {0, -1, 0}));
    WriteLight(writer, 1, u"sun", Light(D3DLIGHT_DIRECTIONAL, {0, 10, 0}, {1, -1, 0}));
    CLightManager lights;
    lights.Load(Save(writer, "city.lgt"), host);

    EXPECT_EQ(lights.GetTableSize(), 4);
    EXPECT_EQ(lights.GetType(), CResource::kTypeLightManager);
    ASSERT_EQ(host.bodies.size(), 2u);
    EXPECT_EQ(host.bodies[0]->name, u"lamp_north");
    EXPECT_EQ(host.bodies[1]->name, u"sun");
    EXPECT_EQ(host.bodies[0]->model->GetName(), u"SpotLight");
    EXPECT_EQ(host.bodies[1]->model->GetName(), u"DirectionalLight");
    // This model is there although no light in the file is a point light.
    EXPECT_EQ(lights.GetModel(D3DLIGHT_POINT)->GetName(), u"PointLight");
    EXPECT_TRUE(lights.IsEnabled(0));
    EXPECT_TRUE(lights.IsEnabled(1));
    EXPECT_FALSE(lights.IsEnabled(2));
    EXPECT_EQ(lights.GetLightObject(2), nullptr);
    EXPECT_EQ(host.deviceLights[1].Range, 12.0f);
    EXPECT_TRUE(host.enabled[0] && host.enabled[1]);

    // A light added in code takes the first free slot and the default name.
    EXPECT_EQ(lights.AddLight(Light(D3DLIGHT_POINT, {}, {}), std::nullopt), 2);
    EXPECT_EQ(host.bodies[2]->name, u"light2");

    // Moving an object moves its light; the model follows.
    D3DXMATRIX turn, move, world;
    D3DXMatrixRotationY(&turn, D3DX_PI / 2);
    D3DXMatrixTranslation(&move, 5, 1, 5);
    // Vectors are rows here, so the turn applies first and the move second. The other order would
    // turn the offset as well and put the light at (5, 1, -5).
    D3DXMatrixMultiply(&world, &turn, &move);
    lights.MoveLight(1, world);
    ExpectNear(lights.GetLight(1).Position, D3DXVECTOR3(5, 1, 5));
    // The new direction is the model's forward axis (0, 0, 1) under the matrix. The old direction
    // (1, -1, 0) is replaced, not turned; turning it would give (0, -1, -1).
    ExpectNear(lights.GetLight(1).Direction, D3DXVECTOR3(1, 0, 0));
    ExpectNear(host.deviceLights[1].Position, D3DXVECTOR3(5, 1, 5));
    EXPECT_EQ(host.bodies[1]->placed, 1);

    // A light object that goes away switches its light off and frees its slot.
    lights.ReleaseSlot(0);
    EXPECT_FALSE(host.enabled[0]);
    // The freed slot 0 is taken before slot 3. With all four in use the next light gets -1, and
    // the table does not grow.
    EXPECT_EQ(lights.AddLight(Light(D3DLIGHT_POINT, {}, {}), u"again"), 0);
    EXPECT_EQ(lights.AddLight(Light(D3DLIGHT_POINT, {}, {}), u"fourth"), 3);
    EXPECT_EQ(lights.AddLight(Light(D3DLIGHT_POINT, {}, {}), u"no room"), -1);
}

TEST_F(SceneDataTest, LightModelSitsAtTheLightAlongItsDirection)
{
    struct Case
    {
        const char* name;
        D3DXVECTOR3 direction;
        D3DXVECTOR3 forward; // where the model's (0, 0, 1) ends up
    };
    // The forward point should land one unit from (1, 2, 3) along the direction, whatever its
    // length: (3, 0, 0) gives (2, 2, 3). Straight down is parallel to the up axis, where a cross
    // product with that axis vanishes, and a zero direction falls back to z.
    const Case cases[] = {
        {"along z", {0, 0, 5}, {1, 2, 4}},
        {"along x", {3, 0, 0}, {2, 2, 3}},
        {"straight down", {0, -2, 0}, {1, 1, 3}},
        {"no direction", {0, 0, 0}, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        CLightManager::PlaceLightModel(m, Light(D3DLIGHT_SPOT, {1, 2, 3}, c.direction));
        const D3DXVECTOR3 origin(0, 0, 0), forward(0, 0, 1);
        D3DXVECTOR3 p;
        ExpectNear(*D3DXVec3TransformCoord(&p, &origin, &m), D3DXVECTOR3(1, 2, 3));
        ExpectNear(*D3DXVec3TransformCoord(&p, &forward, &m), c.forward);
    }
}

TEST_F(SceneDataTest, LightsBeyondTheTableAreLeftOutAndAbsurdTablesRefused)
{
    // One slot but two complete records: the surplus light is left out without an error.
    CGFXFileWriter writer(gfxfile::kLightTag);
    writer.WriteInt(1);
    writer.WriteInt(2);
    WriteLight(writer, 1, u"kept", Light(D3DLIGHT_POINT, {}, {}));
    WriteLight(writer, 1, u"dropped", Light(D3DLIGHT_POINT, {}, {}));
    CLightManager lights;
    lights.Load(Save(writer, "over.lgt"), host);
    ASSERT_EQ(host.bodies.size(), 1u);
    EXPECT_EQ(host.bodies[0]->name, u"kept");

    struct Case
    {
        const char* name;
        std::int32_t size, count;
    };
    // The last count also exceeds its table, but unlike the file above this one holds no records
    // to back it, so it is refused.
    const Case cases[] = {{"huge table", 1 << 30, 0}, {"negative table", -1, 0}, {"huge count", 4, 1 << 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGFXFileWriter bad(gfxfile::kLightTag);
        bad.WriteInt(c.size);
        bad.WriteInt(c.count);
        const std::u16string path = Save(bad, "bad.lgt");
        ExpectFileError([&] { CLightManager().Load(path, host); },
                        u"Field type read from disk is different from field type requested");
    }
}

} // namespace
