// The scene writer's mesh and object records and the motion paths it makes: read back field by
// field in the order the scene loader reads them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/CustomData.h"
#include "engine3d/GFXFile.h"
#include "support/TempDir.h"
#include "tools/mkscene/PathKeys.h"
#include "tools/mkscene/SceneWriter.h"

namespace {

// Puts the given object list into a minimal city with one static and one animated resource, box
// first. SceneReader expects exactly these two in this order, so a change here needs one there.
nlohmann::json SmallCity(const char* objects)
{
    nlohmann::json city = nlohmann::json::parse(R"({
        "name": "Tiny", "min": [0, 0, 0], "max": [10, 0, 10],
        "terrain": {"width": 4, "height": 4},
        "resources": [{"name": "box"}, {"name": "dancer", "animated": true}]
    })");
    city["objects"] = nlohmann::json::parse(objects);
    return city;
}

// Opens the scene and reads up to the first object's type word.
struct SceneReader
{
    // Reads the header and both resource records, leaving the stream at the first object. Values
    // that do not matter to these tests are read and dropped, but each read must stay, since the
    // format has no way to skip ahead. The checks are EXPECT because ASSERT cannot be used in a
    // constructor.
    explicit SceneReader(const std::filesystem::path& file)
    {
        in.OpenRead(file, gfxfile::kSceneTag);
        in.ReadText();
        in.ReadText();
        in.ReadInt();
        D3DXVECTOR3 v;
        in.ReadVector(v);
        in.ReadVector(v);
        for (int i = 0; i < 3; ++i)
            in.ReadFileName();
        EXPECT_EQ(in.ReadInt(), 2);
        D3DXMATRIX m;
        EXPECT_EQ(in.ReadInt(), 1); // box: a static mesh
        in.ReadMatrix(m);
        EXPECT_EQ(in.ReadFileName(), u"box.res");
        in.ReadInt();
        in.ReadInt();
        // A Direct3D material is four colours of four floats and one power, 17 floats or 68 bytes.
        EXPECT_EQ(in.ReadByteCount(), 68u);
        std::uint8_t material[68];
        in.ReadBytes(material, sizeof material);
        EXPECT_EQ(in.ReadInt(), 14); // dancer: a frame hierarchy, matrix and file only
        in.ReadMatrix(m);
        EXPECT_EQ(in.ReadFileName(), u"dancer.res");
        objects = in.ReadInt();
    }

    struct Record
    {
        std::u16string name, data, resource;
        std::int32_t id;
        D3DXMATRIX world;
        std::vector<std::int32_t> flags; // unused, no-pick, highlight, shadow, first-pass, pass 0
        float detail;
        std::int32_t pass3, animated, path;
        float time, on;
        std::int32_t shown;
        float off, offTime;
    };

    // Consumes one object record and leaves the stream at whatever follows. When path is 1 the
    // motion keys come next, and the caller must read them before calling this again.
    Record Next()
    {
        EXPECT_EQ(in.ReadInt(), 1);
        Record r;
        r.name = in.ReadText();
        r.id = in.ReadInt();
        r.data = in.ReadText();
        in.ReadMatrix(r.world);
        D3DXVECTOR3 v;
        // Both vectors go into the same variable because only their place in the record matters.
        in.ReadVector(v);
        in.ReadVector(v);
        r.resource = in.ReadText();
        for (int i = 0; i < 6; ++i)
            r.flags.push_back(in.ReadInt());
        r.detail = in.ReadFloat();
        r.pass3 = in.ReadInt();
        r.animated = in.ReadInt();
        r.path = in.ReadInt();
        r.time = in.ReadFloat();
        r.on = in.ReadFloat();
        r.shown = in.ReadInt();
        r.off = in.ReadFloat();
        r.offTime = in.ReadFloat();
        return r;
    }

    CGFXFileLoader in;
    std::int32_t objects = 0;
};

TEST(SceneObjects, RecordsCarryTheirFlagsInTheLoadersOrder)
{
    TempDir dir;
    WriteScene(SmallCity(R"([
        {"name": "shop", "resource": "box", "at": [2, 3], "turn": 90, "shadow": true, "detail": 9,
         "data": {"Visual": "Bakery", "Text": "Quill's Bakery"}},
        {"name": "mark", "resource": "box", "at": [1, 0.5, 1], "pass": 0},
        {"name": "sign", "resource": "dancer", "at": [5, 5], "animated": true, "on": 0.8, "off": 0.4,
         "pass": 3, "firstPassShadow": true}
    ])"),
               dir.Path());
    SceneReader scene(dir / "Tiny.dms");
    ASSERT_EQ(scene.objects, 3);

    const auto shop = scene.Next();
    EXPECT_EQ(shop.name, u"shop");
    // Ids start at 1, not at 0.
    EXPECT_EQ(shop.id, 1);
    CCustomData data;
    data.Parse(shop.data);
    EXPECT_EQ(data.Get(u"Visual"), u"Bakery");
    EXPECT_EQ(data.Get(u"Text"), u"Quill's Bakery");
    EXPECT_EQ(shop.resource, u"box");
    // Objects with custom data can be picked and are highlighted.
    EXPECT_EQ(shop.flags, (std::vector<std::int32_t>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(shop.detail, 9.0f);
    // Turned a quarter about y: the model's front (+z) faces +x.
    EXPECT_NEAR(shop.world._31, 1.0f, 1e-6f);
    EXPECT_NEAR(shop.world._33, 0.0f, 1e-6f);
    // Two numbers in "at" are x and z on the ground. Translation sits in the fourth row of the
    // matrix, so they land in _41 and _43.
    EXPECT_EQ(shop.world._41, 2.0f);
    EXPECT_EQ(shop.world._43, 3.0f);
    EXPECT_EQ(shop.on, -1.0f); // endless
    EXPECT_EQ(shop.shown, 1);

    const auto mark = scene.Next();
    EXPECT_EQ(mark.data, u"");
    // Without custom data the object is marked no-pick and not highlighted, the reverse of the
    // shop. Its "pass" of 0 sets the last flag.
    EXPECT_EQ(mark.flags, (std::vector<std::int32_t>{0, 1, 0, 0, 0, 1}));
    // The detail value used when the source gives none.
    EXPECT_EQ(mark.detail, 5.0f);
    // With three numbers in "at" the middle one is the height.
    EXPECT_EQ(mark.world._42, 0.5f);

    const auto sign = scene.Next();
    // firstPassShadow sets the fifth flag only. Pass 3 has a field of its own after the detail
    // value, so the pass 0 flag stays clear.
    EXPECT_EQ(sign.flags, (std::vector<std::int32_t>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(sign.pass3, 1);
    EXPECT_EQ(sign.animated, 1);
    // No path means no keys after the record, which the check for remaining bytes relies on.
    EXPECT_EQ(sign.path, 0);
    EXPECT_EQ(sign.on, 0.8f);
    EXPECT_EQ(sign.off, 0.4f);
    EXPECT_EQ(scene.in.Remaining(), 0u);
}

TEST(SceneObjects, RepeatedObjectsAreNumberedAndMovedByTheirStep)
{
    TempDir dir;
    WriteScene(
        SmallCity(
            R"([{"name": "lamp", "resource": "box", "at": [1, 2], "repeat": {"count": 3, "step": [2, 0, 0.5]}}])"),
        dir.Path());
    SceneReader scene(dir / "Tiny.dms");
    ASSERT_EQ(scene.objects, 3);
    for (int i = 0; i < 3; ++i) {
        const auto lamp = scene.Next();
        // Copies are numbered from 1. Adding i to the character '1' gives a single digit, so this
        // works for up to nine copies.
        EXPECT_EQ(lamp.name, u"lamp_" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
        // The first copy stands at "at" itself and copy i is moved by i steps: for i = 2, x is 1 +
        // 2 * 2 = 5 and z is 2 + 2 * 0.5 = 3.
        EXPECT_EQ(lamp.world._41, 1.0f + 2.0f * static_cast<float>(i));
        EXPECT_EQ(lamp.world._43, 2.0f + 0.5f * static_cast<float>(i));
    }
}

TEST(SceneObjects, APathFollowsTheRecordWithItsKeys)
{
    TempDir dir;
    WriteScene(SmallCity(R"([{"name": "car", "resource": "box", "at": [1, 1],
                             "path": {"loop": [[1, 1], [6, 1], [6, 6]], "corner": 0.5, "y": 0.1}}])"),
               dir.Path());
    SceneReader scene(dir / "Tiny.dms");
    const auto car = scene.Next();
    EXPECT_EQ(car.path, 1);
    // Each corner gives two keys, where its curve begins and ends, and one more closes the loop: 3
    // * 2 + 1 = 7. The reads below depend on this count, so a mismatch ends the test.
    ASSERT_EQ(scene.in.ReadInt(), 7);
    for (int k = 0; k < 7; ++k) {
        // The four floats of the key's rotation quaternion.
        for (int q = 0; q < 4; ++q)
            scene.in.ReadFloat();
        D3DXVECTOR3 position, tangent;
        scene.in.ReadVector(position);
        scene.in.ReadVector(tangent);
        EXPECT_EQ(position.y, 0.1f);
        scene.in.ReadFloat();
        scene.in.ReadInt();
    }
    scene.in.ReadInt();
    scene.in.ReadFloat();
    scene.in.ReadFloat();
    EXPECT_EQ(scene.in.Remaining(), 0u);
}

TEST(PathKeys, ASquareLoopRunsStraightAndRoundsEachCorner)
{
    const float r = 1.0f;
    const std::vector<PathKey> keys = LoopKeys({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.0f, r);
    ASSERT_EQ(keys.size(), 9u);
    // From the end of the first corner's curve, east along z = 0, and back to the same point.
    EXPECT_EQ(keys.front().position, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(keys.back().position, keys.front().position);
    // Straight runs stop one radius short of a corner and the curve ends one radius beyond it, so
    // the corner at (10, 0) gives keys at x = 9 and at z = 1.
    EXPECT_EQ(keys[1].position, D3DXVECTOR3(9, 0, 0));
    EXPECT_EQ(keys[2].position, D3DXVECTOR3(10, 0, 1));
    float total = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // A key's length is that of the stretch leading to it, so the first key has 0 and the sum
        // is one full round.
        total += keys[k].segmentLength;
        // Odd keys begin a curve, even ones a straight run.
        EXPECT_EQ(keys[k].linear, k % 2 == 0) << k;
        // The model's front faces the way it travels at each key.
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &keys[k].rotation);
        D3DXVECTOR3 front(0, 0, 1), facing, along;
        D3DXVec3TransformNormal(&facing, &front, &m);
        D3DXVec3Normalize(&along, &keys[k].tangent);
        EXPECT_NEAR(facing.x, along.x, 1e-5f) << k;
        EXPECT_NEAR(facing.z, along.z, 1e-5f) << k;
        // A quaternion and its negative are the same rotation. Keeping neighbours on the same
        // side, with a dot product of at least zero, makes interpolation turn the short way.
        if (k > 0)
            EXPECT_GE(D3DXQuaternionDot(&keys[k - 1].rotation, &keys[k].rotation), 0.0f) << k;
    }
    EXPECT_EQ(keys.front().segmentLength, 0.0f);
    // Four straights of 10 - 2 = 8 and four quarter circles of pi / 2 make about 38.28.
    EXPECT_NEAR(total, 4 * (10 - 2 * r) + 4 * r * static_cast<float>(M_PI) / 2, 1e-4f);

    // Halfway round the second corner the curve keeps about the radius from the corner's centre.
    D3DXVECTOR3 mid;
    // A Hermite curve only approximates a circle, hence the wide tolerance of 0.05 on the radius.
    D3DXVec3Hermite(&mid, &keys[1].position, &keys[1].tangent, &keys[2].position, &keys[2].tangent, 0.5f);
    const D3DXVECTOR3 centre(9, 0, 1);
    D3DXVECTOR3 offset = mid - centre;
    EXPECT_NEAR(D3DXVec3Length(&offset), r, 0.05f);
}

TEST(PathKeys, RefusesLoopsItCannotRound)
{
    // In turn: two corners enclose nothing, a zero radius gives no curve, a repeated corner has no
    // direction, and a side of 1.5 is too short for a radius of 1 at both ends, which needs 2.
    EXPECT_THROW(LoopKeys({{0, 0}, {5, 0}}, 0, 1), std::invalid_argument);
    EXPECT_THROW(LoopKeys({{0, 0}, {5, 0}, {5, 5}}, 0, 0), std::invalid_argument);
    EXPECT_THROW(LoopKeys({{0, 0}, {0, 0}, {5, 5}}, 0, 1), std::invalid_argument);
    EXPECT_THROW(LoopKeys({{0, 0}, {1.5f, 0}, {1.5f, 5}}, 0, 1), std::invalid_argument);
}

} // namespace
