// The sample city "Korv1" as the build makes it: every file reads back through the engine's own
// readers, every texture its models and ground name is a picture in the data, and the objects that
// the city map links to the game name the sample scenario's citizens, businesses and home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine3d/DMS.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/GeoMap.h"
#include "engine3d/KnownObject.h"
#include "engine3d/LightManager.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Particles.h"
#include "engine3d/XFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/Picture.h"

namespace {

// The city is made by the build, so it is read from the build directory, while the scenario it is
// compared with comes from the source tree.
const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

// Loads every texture the readers ask for as a picture, as the device would.
struct PictureHost : CSceneHost
{
    // Stands in for the visible globe of a light. Placing it does nothing, because the tests look
    // at the position given when the light is added.
    struct Body : CLightBody
    {
        void PlaceModel(const D3DXMATRIX&) override {}
    };

    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override
    {
        // The path is recorded before the picture is loaded, so a texture that fails to load still
        // counts as asked for.
        textures.emplace_back(path);
        const auto picture = platform::gfx::LoadPicture(platform::ResolvePath(path), 4096, 4096);
        EXPECT_TRUE(picture) << "not a picture: " << platform::Utf16ToUtf8(path);
        // A texture object is returned even for a bad picture. The failure is already reported,
        // and the reader can go on to the remaining textures.
        return std::make_shared<CTexture>();
    }
    void PlaceFogBorder(float w, float d, float) override { fog = {w, d}; }
    void SetDeviceLight(int, const D3DLIGHT9&) override {}
    void EnableDeviceLight(int, bool) override {}
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override
    {
        return std::make_unique<CResource>();
    }
    CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX& world, std::u16string_view) override
    {
        // The fourth row of the matrix holds the translation, which is where the globe stands.
        lightPositions.emplace_back(world._41, world._42, world._43);
        bodies.push_back(std::make_unique<Body>());
        // The caller gets a borrowed pointer. The host owns the body, and since the vector holds
        // pointers, the address stays the same while the vector grows.
        return bodies.back().get();
    }

    // Each request is kept in order, repeats included, so the size counts requests and not
    // different pictures.
    std::vector<std::u16string> textures;
    std::pair<float, float> fog;
    std::vector<D3DXVECTOR3> lightPositions;
    std::vector<std::unique_ptr<Body>> bodies;
};

struct Resource
{
    std::u16string file;
    // Comes from the record type, 14 for a frame hierarchy and 1 for a static mesh. Object has a
    // flag of the same name read from its own record, and a test below checks that the two agree.
    bool animated;
};

struct Object
{
    std::u16string name;
    CCustomData data;
    D3DXMATRIX world;
    std::u16string resource;
    bool noPick, shadow, pass0, pass3, animated;
    float detail, onDuration, offDuration;
    // Stays 0 for an object without a path, so it also tells whether there is one.
    std::int32_t pathKeys;
};

// The scene file read field by field in the order the scene loader reads it.
struct Scene
{
    std::u16string terrain, particles, lights;
    D3DXVECTOR3 lo, hi;
    std::map<std::u16string, Resource> resources;
    std::vector<Object> objects;
};

// The data root and the folder slots must be set before this runs, because it opens the file and
// builds paths from them. The records carry no field names: each read moves the position on, so
// even the values that are thrown away must be read, with the right type and in the right order.
Scene ReadScene(const CGFXFilesStruct& files)
{
    Scene scene;
    CGFXFileLoader in;
    in.OpenRead(std::u16string_view(u"GameData\\Cities\\Korv1\\Korv1.dms"), gfxfile::kSceneTag);
    CCityInfo city;
    city.Read(in);
    EXPECT_EQ(city.GetName(), u"Korv1");
    in.ReadInt();
    in.ReadVector(scene.lo);
    in.ReadVector(scene.hi);
    scene.terrain = in.ReadFileName();
    scene.particles = in.ReadFileName();
    scene.lights = in.ReadFileName();
    // BuildPath changes the string in place, from the bare name in the file to a path in the
    // folder of that slot.
    files.BuildPath(scene.terrain, kFolderTerrain, true);
    files.BuildPath(scene.particles, kFolderParticles, true);
    files.BuildPath(scene.lights, kFolderLights, true);

    D3DXMATRIX m;
    // The count is read once, in the loop's initialiser, directly before the first record.
    for (std::int32_t n = in.ReadInt(), i = 0; i < n; ++i) {
        const std::int32_t type = in.ReadInt();
        EXPECT_TRUE(type == 1 || type == 14) << type;
        in.ReadMatrix(m);
        std::u16string file = in.ReadFileName();
        // Objects refer to a model by this key, the file name less its last four characters.
        // CpuMesh and CpuHierarchy form their names in the same way.
        const std::u16string name = GetFileName(file).substr(0, GetFileName(file).size() - 4);
        files.BuildPath(file, kFolderMeshes, true);
        // Type 1 records alone carry two more ints and a material block; reading these for type 14
        // would eat into the next record.
        if (type == 1) {
            in.ReadInt();
            in.ReadInt();
            // The block is copied straight into the structure, so its stored size has to match: 17
            // floats, 68 bytes.
            EXPECT_EQ(in.ReadByteCount(), sizeof(D3DMATERIAL9));
            D3DMATERIAL9 material;
            in.ReadBytes(&material, sizeof material);
        }
        // The second member is false when the key is already there, so this also checks that no
        // two models share a name.
        EXPECT_TRUE(scene.resources.emplace(name, Resource{file, type == 14}).second);
    }
    for (std::int32_t n = in.ReadInt(), i = 0; i < n; ++i) {
        EXPECT_EQ(in.ReadInt(), 1);
        Object o;
        o.name = in.ReadText();
        in.ReadInt();
        o.data.Parse(in.ReadText());
        in.ReadMatrix(o.world);
        D3DXVECTOR3 box;
        // The box corners are not needed, so both are read into the same variable just to get past
        // them.
        in.ReadVector(box);
        in.ReadVector(box);
        o.resource = in.ReadText();
        in.ReadInt();
        o.noPick = in.ReadInt() != 0;
        in.ReadInt(); // highlight
        o.shadow = in.ReadInt() != 0;
        in.ReadInt(); // first-pass-only shadow
        o.pass0 = in.ReadInt() != 0;
        o.detail = in.ReadFloat();
        o.pass3 = in.ReadInt() != 0;
        o.animated = in.ReadInt() != 0;
        const bool path = in.ReadInt() != 0;
        in.ReadFloat();
        o.onDuration = in.ReadFloat();
        in.ReadInt();
        o.offDuration = in.ReadFloat();
        in.ReadFloat();
        o.pathKeys = 0;
        // The key data is there only when the flag is set. Just the number of keys is kept, but
        // each key's four floats, two vectors, float and int must be read to reach the three
        // values after the keys and then the next object.
        if (path) {
            o.pathKeys = in.ReadInt();
            for (std::int32_t k = 0; k < o.pathKeys; ++k) {
                for (int q = 0; q < 4; ++q)
                    in.ReadFloat();
                D3DXVECTOR3 v;
                in.ReadVector(v);
                in.ReadVector(v);
                in.ReadFloat();
                in.ReadInt();
            }
            in.ReadInt();
            in.ReadFloat();
            in.ReadFloat();
        }
        scene.objects.push_back(std::move(o));
    }
    // A field left out or read twice shifts all that follow, so ending exactly at the end of the
    // file shows that this reader and the data agree on the layout.
    EXPECT_EQ(in.Remaining(), 0u);
    return scene;
}

class SampleCity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root comes first, then the folders, and the scene last, since reading it depends on
        // both.
        platform::SetDataRoot(kGameData);
        // The asset folders as the city map sets them.
        files.SetRoot(u"GameData\\Cities\\Korv1");
        for (int slot : {1, 2, 3})
            files.SetFolder(u"Res", slot);
        files.SetFolder(u"Terrain\\Heightmap", 5);
        files.SetFolder(u"Terrain\\Tex", kFolderTerrainTex);
        for (int slot : {9, 10, 11})
            files.SetFolder(u"Data", slot);
        files.SetFolder(u"Terrain", kFolderTerrain);
        scene = ReadScene(files);
    }
    // The data root is global, so it is put back for tests that run later in the same process.
    void TearDown() override { platform::SetDataRoot("."); }

    static nlohmann::json Scenario()
    {
        std::ifstream in(std::string(KORV_TEST_SOURCE_DIR) + "/data/scenario/Tutorial.json");
        // A file that cannot be opened gives the parser no input, and it throws, which fails the
        // test that asked for it.
        return nlohmann::json::parse(in);
    }

    CGFXFilesStruct files;
    Scene scene;
};

TEST_F(SampleCity, CompanionFilesLoadAndTheGroundIsATextureInTheData)
{
    // Declared before the light manager, so it is destroyed after it and the body pointers it
    // handed out stay valid for the manager's whole life.
    PictureHost host;
    CGeoMap map;
    map.Load(scene.terrain, files, host);
    EXPECT_GE(map.GetWidth(), 16);
    EXPECT_GE(map.GetHeight(), 16);
    ASSERT_EQ(host.textures.size(), 1u);
    // A ground cell is 2.5 units wide, so the smallest map allowed here, 16 by 16, measures 40 by
    // 40. Such products are exact in a float, which allows the comparison without a tolerance.
    EXPECT_EQ(host.fog, std::make_pair(2.5f * map.GetWidth(), 2.5f * map.GetHeight()));
    // The scene's box covers the ground, which the quad tree divides.
    EXPECT_EQ(scene.lo, D3DXVECTOR3(0, 0, 0));
    // The box is flat: both corners have y = 0, so only x and z say how far the ground reaches.
    EXPECT_EQ(scene.hi, D3DXVECTOR3(2.5f * map.GetWidth(), 0, 2.5f * map.GetHeight()));

    CParticlesManager particles;
    particles.Load(scene.particles);
    EXPECT_GT(particles.GetCount(), 0u);

    // Street lamps: point lights whose globes stand on the lamp posts.
    CLightManager lights;
    lights.Load(scene.lights, host);
    // Without this check the two loops below would pass on a city that has no lights.
    ASSERT_FALSE(host.lightPositions.empty());
    for (std::size_t slot = 0; slot < host.lightPositions.size(); ++slot)
        EXPECT_EQ(lights.GetLight(static_cast<int>(slot)).Type, static_cast<std::uint32_t>(D3DLIGHT_POINT));
    for (const D3DXVECTOR3& light : host.lightPositions) {
        // Only x and z are compared, to within 0.01, because the globe is higher up than the
        // origin of the post.
        const bool onAPost = std::any_of(scene.objects.begin(), scene.objects.end(), [&](const Object& o) {
            return o.resource == u"lamp" && std::abs(o.world._41 - light.x) < 0.01f &&
                   std::abs(o.world._43 - light.z) < 0.01f;
        });
        EXPECT_TRUE(onAPost) << light.x << ", " << light.z;
    }
}

TEST_F(SampleCity, EveryModelLoadsWithATextureOnEverySubset)
{
    ASSERT_FALSE(scene.resources.empty());
    for (const auto& [name, resource] : scene.resources) {
        SCOPED_TRACE(platform::Utf16ToUtf8(resource.file));
        // A new host for each model, so that the check after the branches speaks of this model
        // alone.
        PictureHost host;
        if (resource.animated) {
            CFrameHierarchy hierarchy;
            hierarchy.Load(resource.file, &host);
            EXPECT_NE(hierarchy.GetBoundsMax(), hierarchy.GetBoundsMin());
        } else {
            // Unlike the hierarchy, this loader takes no host and gives back just the texture
            // names, so the loop below asks the host for them itself.
            const CLoadedMesh mesh = LoadMeshFromX(resource.file);
            // The map draws meshes unlit: a subset without a texture would come out white.
            for (const D3DXMATERIAL& material : mesh.materials) {
                ASSERT_FALSE(material.pTextureFilename.empty());
                // The names are stored in the code page and are relative to the folder of the
                // mesh, so they are converted and joined to that folder first.
                host.LoadTextureScaled(GetDirectoryName(resource.file) + u"\\" +
                                       platform::CodePageToUtf16(material.pTextureFilename));
            }
            // Shadows are cast from a point 3.5 units above each object: models stay well below it.
            D3DXVECTOR3 lo, hi;
            ASSERT_EQ(D3DXComputeBoundingBox(mesh.mesh.positions, &lo, &hi), D3D_OK);
            // This is the height in the model's own space. At 2.9 it leaves 0.6 units below the
            // point from which shadows are cast.
            EXPECT_LT(hi.y, 2.9f);
        }
        // This also catches a static mesh with no materials at all, for which the loop above does
        // nothing.
        EXPECT_FALSE(host.textures.empty());
    }
}

TEST_F(SampleCity, ObjectsNameTheScenariosCitizensBusinessesAndHome)
{
    const nlohmann::json city = Scenario().at("city");
    std::set<std::u16string> citizens, categories;
    std::map<std::u16string, std::string> ownedBusiness; // citizen, business id
    for (const auto& c : city.at("citizens")) {
        const std::u16string name = platform::Utf8ToUtf16(c.at("CitName").get<std::string>());
        citizens.insert(name);
        categories.insert(platform::Utf8ToUtf16(c.at("CategoryStr").get<std::string>()));
        // A citizen who owns nothing has no such key and gets an empty id, which differs from the
        // id of a real business in the owner check below.
        ownedBusiness[name] = c.value("BuzzOwnedStr", std::string());
    }
    // Type and name are compared as a pair, so an object with a known name but the wrong type is
    // still an error.
    std::set<std::pair<std::u16string, std::u16string>> businesses; // type, name
    std::map<std::u16string, std::string> businessIds;              // name, id
    for (const auto& b : city.at("businessInstances")) {
        const std::u16string name = platform::Utf8ToUtf16(b.at("BuzzName").get<std::string>());
        businesses.emplace(platform::Utf8ToUtf16(b.at("BuzzTypeStr").get<std::string>()), name);
        businessIds[name] = b.at("BuzzID").get<std::string>();
    }

    std::set<std::u16string> placedCitizens;
    std::set<std::pair<std::u16string, std::u16string>> placedBusinesses;
    std::set<std::u16string> owned; // businesses whose click opens a talk with their owner
    int homes = 0, groups = 0;
    const float width = scene.hi.x, depth = scene.hi.z;
    for (Object& o : scene.objects) {
        SCOPED_TRACE(platform::Utf16ToUtf8(o.name));
        EXPECT_TRUE(scene.resources.count(o.resource)) << platform::Utf16ToUtf8(o.resource);
        // Both are optional, and their combination decides the case: a citizen alone is a figure,
        // a visual alone is a business, and both together are a business that also names its
        // owner.
        const auto citizen = o.data.Get(u"Citizen");
        const auto visual = o.data.Get(u"Visual");
        if (citizen) {
            EXPECT_TRUE(citizens.count(*citizen)) << platform::Utf16ToUtf8(*citizen);
            EXPECT_FALSE(o.noPick);
            // A business may name its owner too, so that a click on it opens a talk with the owner;
            // the owner's own figure stands elsewhere.
            if (!visual)
                EXPECT_TRUE(placedCitizens.insert(*citizen).second) << "placed twice";
        }
        // The group is tested first because such an object has a visual too, and would otherwise
        // be looked up among the businesses.
        if (const auto group = o.data.Get(u"CitizenGroup")) {
            EXPECT_TRUE(categories.count(*group)) << platform::Utf16ToUtf8(*group);
            // Only a "Visual" makes an object other than a citizen clickable on the map.
            EXPECT_TRUE(visual);
            ++groups;
        } else if (visual) {
            const auto text = o.data.Get(u"Text");
            // The test stops here if the text is missing, since the next lines read its value.
            ASSERT_TRUE(text);
            EXPECT_TRUE(businesses.count({*visual, *text})) << platform::Utf16ToUtf8(*visual + u" " + *text);
            placedBusinesses.emplace(*visual, *text);
            EXPECT_FALSE(o.noPick);
            if (citizen) {
                // The index operator gives an empty string for an unknown name, so two unknown
                // names would compare equal here. The lookups of the citizen and the business
                // above already fail in that case.
                EXPECT_EQ(ownedBusiness[*citizen], businessIds[*text]) << "not its owner";
                owned.insert(*text);
            }
        }
        // The presence test must come first, because the comparison reads the value.
        if (const auto place = o.data.Get(u"Place");
            place && platform::EqualsNoCase(platform::Utf16ToUtf8(*place), "home")) {
            ++homes;
            // The camera centres on the home: its look-at point must lie inside the map's band.
            EXPECT_GT(o.world._41, 1.5f);
            EXPECT_LT(o.world._41, width - 1.5f);
            // The look-at point lies one unit beyond the home in z. On a ground 40 units deep this
            // allows a home z between 5.5 and 37.5, and on one 40 wide an x between 1.5 and 38.5.
            EXPECT_GT(o.world._43 + 1.0f, 6.5f);
            EXPECT_LT(o.world._43 + 1.0f, depth - 1.5f);
        }
        EXPECT_TRUE(o.world._41 >= 0 && o.world._41 <= width && o.world._43 >= 0 && o.world._43 <= depth);
    }
    // Together with the lookups above, this makes the match complete in both directions: the map
    // holds no unknown citizen, and none of the scenario's citizens is left out.
    EXPECT_EQ(placedCitizens, citizens);
    EXPECT_EQ(placedBusinesses, businesses);
    EXPECT_EQ(homes, 1);
    // The scenario's categories are what a group can name, and exactly one such object is
    // expected.
    EXPECT_EQ(groups, 1);
    // A click on the casino leads to its owner, whose talk offers the blackjack table.
    EXPECT_TRUE(owned.count(u"Golden Ace"));
}

TEST_F(SampleCity, HoldsEveryKindOfObjectTheRendererDraws)
{
    auto count = [&](auto predicate) {
        return std::count_if(scene.objects.begin(), scene.objects.end(), predicate);
    };
    // A resource name that is not among the models makes this lookup throw, so the counts below
    // rely on the names being right.
    auto animatedModel = [&](const Object& o) { return scene.resources.at(o.resource).animated; };
    EXPECT_GT(count([](const Object& o) { return o.pass0; }), 0) << "a decal";
    EXPECT_GT(count([](const Object& o) { return o.pass3; }), 0) << "an object drawn over the others";
    EXPECT_GT(count([](const Object& o) { return o.shadow && !o.pass0; }), 0) << "shadow casters";
    // A path without the animated flag is what sets the car apart from the walking figure.
    EXPECT_GT(count([&](const Object& o) { return !o.animated && o.pathKeys > 0; }), 0) << "a car on a path";
    // Both durations must be above zero, so that the sign has a time on and a time off.
    EXPECT_GT(count([&](const Object& o) {
                  return o.animated && animatedModel(o) && o.onDuration > 0 && o.offDuration > 0;
              }),
              0)
        << "a blinking sign";
    // Counts disagreements between the object's flag and its model in either direction, so zero
    // means the two sets are the same.
    EXPECT_EQ(count([&](const Object& o) { return o.animated != animatedModel(o); }), 0)
        << "animated objects are exactly those on animated models";
    EXPECT_EQ(count([](const Object& o) { return o.pass0 && o.pass3; }), 0);

    // The walking figure's hierarchy carries its animation.
    CFrameHierarchy walker;
    // No host is given, since only the animation matters here and no texture is to be loaded.
    walker.Load(scene.resources.at(u"walker").file, nullptr);
    ASSERT_NE(walker.GetAnimationController(), nullptr);
    EXPECT_GT(walker.GetAnimationController()->GetNumAnimationSets(), 0u);
}

// The models as the scene's resources, loaded on the CPU: a static mesh reads the mesh record and
// its .x file, an animated one the hierarchy.
class CpuMesh : public CResource, public CMeshShape
{
public:
    // The type and bucket are set at construction, before the scene calls Load.
    CpuMesh() { SetTypeAndBucket(kTypeMesh, kBucketMeshes); }
    // Reads the same fields as the type 1 branch of ReadScene, except for the type itself, which
    // the scene has already read in order to choose the class. It must use up the whole record, or
    // the next resource would start at the wrong place.
    int Load(CGFXFileLoader& loader, const CGFXFilesStruct& files) override
    {
        D3DXMATRIX world;
        loader.ReadMatrix(world);
        std::u16string file = loader.ReadFileName();
        const std::u16string name = GetFileName(file);
        // Objects are joined to their model by this name, so it has to be formed just as the scene
        // file writes it.
        SetName(name.substr(0, name.size() - 4));
        loader.ReadInt();
        loader.ReadInt();
        loader.ReadByteCount();
        // 68 is the size of D3DMATERIAL9, which ReadScene checks against the stored byte count.
        std::uint8_t material[68];
        loader.ReadBytes(material, sizeof material);
        files.BuildPath(file, kFolderMeshes, true);
        const CLoadedMesh mesh = LoadMeshFromX(file);
        // The mesh itself is dropped after this; just its box is kept. The result is 1 on success
        // and 0 when no box could be computed.
        return D3DXComputeBoundingBox(mesh.mesh.positions, &lo_, &hi_) == D3D_OK ? 1 : 0;
    }
    void GetLocalBox(D3DXVECTOR3& lo, D3DXVECTOR3& hi) const override
    {
        lo = lo_;
        hi = hi_;
    }
    // Picking by ray is not part of these tests, so no ray hits.
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&) const override { return false; }

private:
    D3DXVECTOR3 lo_, hi_;
};

class CpuHierarchy : public CResource
{
public:
    CpuHierarchy() { SetTypeAndBucket(kTypeDynamicMesh, kBucketDynamicMeshes); }
    // This record is shorter than that of a static mesh: after the matrix and the file name there
    // is nothing more to read.
    int Load(CGFXFileLoader& loader, const CGFXFilesStruct& files) override
    {
        D3DXMATRIX world;
        loader.ReadMatrix(world);
        std::u16string file = loader.ReadFileName();
        const std::u16string name = GetFileName(file);
        SetName(name.substr(0, name.size() - 4));
        files.BuildPath(file, kFolderMeshes, true);
        hierarchy_.Load(file, nullptr);
        return 1;
    }
    // Gives the address of a member, so the pointer is good only while this resource lives, and
    // the receiver has to turn it back into a CFrameHierarchy.
    void* GetD3DObject() override { return &hierarchy_; }

private:
    CFrameHierarchy hierarchy_;
};

TEST_F(SampleCity, LoadsAsAWholeSceneAndAnimates)
{
    CDMS dms;
    // Whatever is not a static mesh becomes a hierarchy. That is enough here, because ReadScene
    // accepts no types other than 1 and 14.
    dms.SetResourceFactory([](std::int32_t type) -> std::unique_ptr<CResource> {
        if (type == CResource::kTypeMesh)
            return std::make_unique<CpuMesh>();
        return std::make_unique<CpuHierarchy>();
    });
    std::vector<int> progress;
    dms.Load(u"GameData\\Cities\\Korv1\\Korv1.dms", files, [&](int p) { progress.push_back(p); });
    ASSERT_FALSE(progress.empty());
    // The loader may report as often as it likes, but the last value must say that it is done.
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(dms.Resources().size(), scene.resources.size());
    const std::size_t lights = static_cast<std::size_t>(std::count_if(
        scene.objects.begin(), scene.objects.end(), [](const Object& o) { return o.resource == u"lamp"; }));
    // Each lamp brings one more object, its light: 50 objects in the file with 8 lamps among them
    // would give 58.
    EXPECT_EQ(dms.GetObjectCount(), scene.objects.size() + lights);

    // Every object found its model and has a box to be drawn and picked by.
    dms.ResetObjects();
    CDataObject* object = nullptr;
    while (dms.NextObject(object)) {
        // ReadScene found kind 1 on the objects stored in the file, so this passes over the
        // others, which need not have a model.
        if (object->GetKind() != 1)
            continue;
        SCOPED_TRACE(platform::Utf16ToUtf8(object->GetName()));
        // The test stops at an object without a model instead of going on to its box.
        ASSERT_NE(object->GetResource(), nullptr);
        const CBoundingBox& box = object->GetWorldBox();
        EXPECT_NE(box.min, box.max);
    }
    // The blinking sign and the walker are timed; the walker and the taxi move.
    CAnimationManager& animation = dms.GetAnimationManager();
    // The walker is in both lists, so each list holds two although only three objects are
    // involved.
    EXPECT_EQ(animation.GetAnimated().size(), 2u);
    EXPECT_EQ(animation.GetMoving().size(), 2u);
    // Reset comes before the start positions are noted, so that they are those of the beginning of
    // the animation.
    dms.Reset();
    std::vector<D3DXVECTOR3> start;
    for (CDataObject* moving : animation.GetMoving())
        start.push_back(moving->GetPosition());
    for (int i = 0; i < 10; ++i)
        dms.Animate();
    // Positions are compared by index, which relies on the list of moving objects keeping its
    // order while it animates.
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_NE(animation.GetMoving()[i]->GetPosition(), start[i]);
    dms.Clear();
}

// The renderer's textures: uncompressed 32-bit DirectDraw Surfaces at the data root.
TEST(SampleCityTextures, FogAndShadowAreStandardDdsFiles)
{
    for (const char* name : {"fog.dds", "shadow.dds"}) {
        SCOPED_TRACE(name);
        std::ifstream in(kGameData / name, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 128 bytes are the four-byte signature and the 124-byte header. The reads below go as far
        // as byte 107, so a shorter file must stop the test here.
        ASSERT_GE(bytes.size(), 128u);
        // Copies four bytes instead of casting the pointer, so the offset need not be aligned.
        // Offsets count from the start of the file, signature included.
        auto word = [&](std::size_t at) {
            std::uint32_t w;
            std::memcpy(&w, bytes.data() + at, 4);
            return w;
        };
        EXPECT_EQ(std::string(bytes.data(), 4), "DDS ");
        EXPECT_EQ(word(4), 124u);          // header size
        EXPECT_EQ(word(76), 32u);          // pixel format size
        EXPECT_EQ(word(80), 0x41u);        // RGB with alpha
        EXPECT_EQ(word(88), 32u);          // bits per pixel
        EXPECT_EQ(word(92), 0x00FF0000u);  // red mask
        EXPECT_EQ(word(104), 0xFF000000u); // alpha mask
        const std::uint32_t height = word(12), width = word(16);
        // The pixels follow the header without padding or smaller mip levels: 64 by 64 would give
        // 128 + 16384 = 16512 bytes. Once this holds, the pixel reads below stay inside the
        // buffer.
        ASSERT_EQ(bytes.size(), 128u + 4u * width * height);
        auto alpha = [&](std::uint32_t x, std::uint32_t y) {
            // Alpha is the top byte of the little-endian pixel, hence the + 3. The cast matters
            // where char is signed: 0xFF would otherwise be -1 and not 255.
            return static_cast<std::uint8_t>(bytes[128 + 4 * (y * width + x) + 3]);
        };
        if (std::string(name) == "fog.dds") {
            // The fade runs across each border strip: clear at v = 0 over the ground, fog at v = 1.
            EXPECT_LT(alpha(0, 0), 16);
            EXPECT_GT(alpha(width - 1, height - 1), 240);
        } else {
            // Opaque: the renderer's shadow alpha alone sets how dark a shadow is.
            EXPECT_EQ(alpha(0, 0), 255);
            EXPECT_EQ(alpha(width - 1, height - 1), 255);
        }
    }
}

} // namespace
