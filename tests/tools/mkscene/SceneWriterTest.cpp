// The city-scene writer: the sample city reads back through the engine's own readers, and bad
// sources are refused with the path of the value at fault.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/GeoMap.h"
#include "engine3d/KnownObject.h"
#include "engine3d/LightManager.h"
#include "engine3d/Particles.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "support/TempDir.h"
#include "tools/mkscene/SceneWriter.h"

namespace {

// Stands in for a light's visible model, which these tests do not look at.
struct NullBody : CLightBody
{
    void PlaceModel(const D3DXMATRIX&) override {}
};

// Lets the terrain and light loaders run without a graphics device, and keeps what they asked for
// so that the test can compare it.
struct CountingHost : CSceneHost
{
    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override
    {
        texture = path;
        return std::make_shared<CTexture>();
    }
    void PlaceFogBorder(float w, float d, float) override { fog = {w, d}; }
    void SetDeviceLight(int, const D3DLIGHT9&) override {}
    void EnableDeviceLight(int, bool) override {}
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override
    {
        return std::make_unique<CResource>();
    }
    CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view name) override
    {
        names.emplace_back(name);
        // The caller gets a plain pointer while the host keeps ownership. Holding each body by
        // unique_ptr keeps its address valid when the vector grows.
        bodies.push_back(std::make_unique<NullBody>());
        return bodies.back().get();
    }
    std::u16string texture;
    std::pair<float, float> fog;
    std::vector<std::u16string> names;
    std::vector<std::unique_ptr<NullBody>> bodies;
};

nlohmann::json SampleCity()
{
    // Read from the source tree, so the test covers the city file itself. If the file cannot be
    // opened, the parser throws on the empty input and the test fails.
    std::ifstream in(std::string(KORV_TEST_SOURCE_DIR) + "/data/city/Korv1.json");
    return nlohmann::json::parse(in);
}

TEST(SceneWriter, SampleCityReadsBackThroughTheEngine)
{
    TempDir dir;
    const nlohmann::json source = SampleCity();
    WriteScene(source, dir / "GameData/Cities/Korv1");
    // The paths are relative to the output folder. Only the map goes into a subfolder, which the
    // folder setup below has to match.
    EXPECT_EQ(SceneOutputs(source),
              (std::vector<std::string>{"Korv1.dms", "Terrain/Korv1.map", "Korv1.par", "Korv1.lgt"}));

    // The asset folders as the city map sets them, under the data root.
    platform::SetDataRoot(dir.Path());
    CGFXFilesStruct files;
    // Game paths use backslashes and are relative to the data root, so they must lead to the same
    // folder that WriteScene was given above.
    files.SetRoot(u"GameData\\Cities\\Korv1");
    files.SetFolder(u"Terrain", kFolderTerrain);
    files.SetFolder(u"Terrain\\Tex", kFolderTerrainTex);

    CGFXFileLoader scene;
    scene.OpenRead(std::u16string_view(u"GameData\\Cities\\Korv1\\Korv1.dms"), gfxfile::kSceneTag);
    CCityInfo city;
    city.Read(scene);
    EXPECT_EQ(city.GetName(), u"Korv1");
    EXPECT_EQ(scene.ReadInt(), 3);
    D3DXVECTOR3 lo, hi;
    scene.ReadVector(lo);
    scene.ReadVector(hi);
    EXPECT_EQ(hi, D3DXVECTOR3(40, 0, 40));
    // The three names are read in the order written, since each initialiser in a declaration
    // finishes before the next begins. Swapping them would swap the files.
    std::u16string terrain = scene.ReadFileName(), particles = scene.ReadFileName(),
                   lights = scene.ReadFileName();
    // The scene holds bare file names. They need their folder added before the loaders below can
    // open them.
    files.BuildPath(terrain, kFolderTerrain, true);
    files.BuildPath(particles, kFolderParticles, true);
    files.BuildPath(lights, kFolderLights, true);
    // The first mesh record: its matrix, the model file, two kept numbers and its material.
    const std::int32_t resources = scene.ReadInt();
    // Compared with the source and not with a fixed number, so adding a resource to the sample
    // city does not break the test.
    EXPECT_EQ(resources, static_cast<std::int32_t>(source.at("resources").size()));
    EXPECT_EQ(scene.ReadInt(), 1);
    D3DXMATRIX m;
    scene.ReadMatrix(m);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
    EXPECT_EQ(scene.ReadFileName(), u"house_brick.res");

    // Declared before the map and the light manager and so destroyed after them, which keeps the
    // light bodies alive as long as either could use them.
    CountingHost host;
    CGeoMap map;
    map.Load(terrain, files, host);
    EXPECT_EQ(map.GetWidth(), 16);
    EXPECT_EQ(host.texture, u"GameData\\Cities\\Korv1\\Terrain\\Tex\\asphalt.png");
    // The fog border spans the city's full width and depth, the same 40 by 40 as the upper bound
    // read above.
    EXPECT_EQ(host.fog, std::make_pair(40.0f, 40.0f));

    CParticlesManager particleManager;
    particleManager.Load(particles);
    // Must end the test on a mismatch, because the next line takes the second system.
    ASSERT_EQ(particleManager.GetCount(), 2u);
    EXPECT_EQ(particleManager.GetSystem(1).GetWidth(), 60);

    // Lights written with "repeat" come out one per copy, named after it.
    CLightManager lightManager;
    lightManager.Load(lights, host);
    EXPECT_EQ(lightManager.GetTableSize(), 24);
    // Guards the indexing of names below.
    ASSERT_EQ(host.names.size(), 24u);
    EXPECT_EQ(host.names[1], u"lamp_home_east");
    EXPECT_EQ(host.names[4], u"lamp_square_corner_2");
    // This copy's x comes from adding steps to a start position, which can round, so it is
    // compared with a tolerance.
    EXPECT_NEAR(lightManager.GetLight(4).Position.x, 26.4f, 1e-5f);
    EXPECT_EQ(lightManager.GetLight(4).Position.z, 20.4f);
    EXPECT_EQ(lightManager.GetLight(0).Type, static_cast<std::uint32_t>(D3DLIGHT_POINT));
    EXPECT_EQ(lightManager.GetLight(0).Range, 4.0f);
    // Later tests in this process would otherwise look for their data in a folder that is about to
    // be deleted.
    platform::SetDataRoot(".");
}

TEST(SceneWriter, BadSourcesNameTheValueAtFault)
{
    struct Case
    {
        const char* patch; // JSON merged over the sample city
        const char* message;
    };
    // A merge patch changes objects key by key but replaces arrays whole. The first patch
    // therefore alters one number and keeps the rest of the terrain, while a patched light or
    // object list holds only the entry shown. The table size of 2 fails because the sample's own
    // 24 lights remain. The corner of 0.6 fails because two of them need 1.2 on a side of length
    // 1.
    const Case cases[] = {
        {R"({"terrain": {"width": 0}})", "terrain.width must lie in 1..4096"},
        {R"({"treeDepth": 12})", "city.treeDepth must lie in 0..8"},
        {R"({"name": "..\\x"})", "city.name must be a plain name"},
        {R"({"terrain": {"texture": "Tex\\a.png"}})", "terrain.texture must be a plain file name"},
        {R"({"lights": {"tableSize": 2}})", "lights.tableSize must hold every light"},
        {R"({"lights": {"lights": [{"name": "x", "type": "laser", "position": [0, 0, 0]}]}})",
         "lights.lights[0].type must be point, spot or directional"},
        {R"({"lights": {"lights": [{"name": "x", "type": "spot"}]}})",
         "lights.lights[0].position is missing"},
        {R"({"particles": {"systems": [{"name": "s", "columns": 1.5}]}})",
         "particles.systems[0].columns must be an integer"},
        {R"({"meshes": []})", "city.meshes is not a part of a city scene"},
        {R"({"resources": [{"name": "a"}, {"name": "a"}]})", "resources[1].name a is given twice"},
        {R"({"resources": [{"name": "Res\\a"}]})", "resources[0].name must be a plain name"},
        {R"({"objects": [{"name": "o", "resource": "nothing", "at": [1, 2]}]})",
         "objects[0].resource nothing is not among the resources"},
        {R"({"objects": [{"name": "o", "resource": "lamp", "at": [1, 2], "pass": 2}]})",
         "objects[0].pass must be 0, 1 or 3 (animated models draw in pass 2)"},
        {R"({"objects": [{"name": "o", "resource": "lamp", "at": [1, 2], "colour": 2}]})",
         "objects[0].colour is not a part of a scene object"},
        {R"({"objects": [{"name": "o", "resource": "lamp", "at": [1, 2], "data": {"Citizen": "a=b"}}]})",
         "objects[0].data.Citizen must be a key and a value without separators"},
        {R"({"objects": [{"name": "o", "resource": "lamp", "at": [1, 2],
             "path": {"loop": [[0, 0], [1, 0], [1, 1]], "corner": 0.6}}]})",
         "objects[0].path: the corner radius does not fit between two corners"},
        {R"({"objects": [{"name": "o", "resource": "lamp", "at": [1, 2], "repeat": {"count": 0, "step": [1, 0, 0]}}]})",
         "objects[0].repeat.count must lie in 1..1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        TempDir dir;
        // Loaded anew for each case because merge_patch changes it in place, and one case's error
        // would otherwise still be there in the next.
        nlohmann::json source = SampleCity();
        source.merge_patch(nlohmann::json::parse(c.patch));
        try {
            WriteScene(source, dir / "city");
            // Reached only when the bad source was accepted. An exception of a type other than
            // SceneError is not caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const SceneError& e) {
            // The whole message is compared, so the path must name the exact value, with its array
            // index, and not just the section.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
