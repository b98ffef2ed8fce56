// Engine base types: error records, boxes, custom data and asset folders.
#include <gtest/gtest.h>

#include "MathTestData.h"
#include "engine3d/BoundingBox.h"
#include "engine3d/CustomData.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/KnownObject.h"

namespace {

// Pins down the small types the rest of the engine builds on: how errors carry code and source,
// how boxes overlap and turn, how key and value text is split, and how asset paths are put
// together. Tests share no objects; most run a table of cases, and failures are labelled with the
// row where it has a name. Several calls change the object they are asked about, such as the box
// test that reorders corners and the lookup that trims a stored value, so the order of the checks
// matters there.
TEST(Excep, FileAndDeviceErrorsCarryTheirCodeAndSource)
{
    const CFileExcep file(u"Cannot open a specific file");
    EXPECT_EQ(file.GetCode(), 2);
    EXPECT_EQ(file.GetSource(), u"File Exception");
    EXPECT_EQ(file.GetDescription(), u"Cannot open a specific file");

    // Zero and positive results both count as success; only a negative one throws.
    EXPECT_NO_THROW(CheckD3DResult(0));
    EXPECT_NO_THROW(CheckD3DResult(1));
    try {
        // The constant has its top bit set, so it turns negative as an HRESULT and takes the
        // failure path.
        CheckD3DResult(static_cast<HRESULT>(0x88760868u));
        FAIL() << "a negative result must throw";
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), 5);
        EXPECT_EQ(e.GetSource(), u"D3DError");
        EXPECT_EQ(e.GetDescription(), u"Device lost");
    }
    // An error that escapes the engine is still an error record of the game.
    try {
        // A code without a known message falls back to its bits in hexadecimal, and -1 has all 32
        // set.
        CheckD3DResult(-1);
    } catch (const Exception& e) {
        EXPECT_EQ(e.SourceClass(), u"D3DError");
        EXPECT_EQ(e.Description(), u"Unknown error 0xFFFFFFFF");
    }
}

// Set takes the high corner first. The corners go in just as given, so a table row can hand them
// over swapped.
CBoundingBox Box(D3DXVECTOR3 lo, D3DXVECTOR3 hi)
{
    CBoundingBox box;
    box.Set(hi, lo);
    return box;
}

TEST(BoundingBox, IntersectsOnlyInXAndZAndNormalisesFirst)
{
    struct Case
    {
        const char* name;
        CBoundingBox a, b;
        bool overlap;
    };
    // Touching counts as overlap, since 1 meets 1, while 1 against 1.5 is a gap. Height is
    // ignored: boxes 49 apart in y still intersect.
    const Case cases[] = {
        {"overlap", Box({0, 0, 0}, {2, 1, 2}), Box({1, 0, 1}, {3, 1, 3}), true},
        {"touching in x", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {2, 1, 1}), true},
        {"touching in z", Box({0, 0, 0}, {1, 1, 1}), Box({0, 0, 1}, {1, 1, 2}), true},
        {"far apart in y", Box({0, 0, 0}, {1, 1, 1}), Box({0, 50, 0}, {1, 60, 1}), true},
        {"apart in x", Box({0, 0, 0}, {1, 1, 1}), Box({1.5f, 0, 0}, {2, 1, 1}), false},
        {"apart in z", Box({0, 0, 0}, {1, 1, 1}), Box({0, 0, -3}, {1, 1, -2}), false},
        // Corners swapped on x: the same as the ordered box once normalised.
        {"swapped corners", Box({2, 0, 0}, {0, 1, 2}), Box({1, 0, 1}, {3, 1, 3}), true},
        {"swapped, apart", Box({1, 0, 0}, {0, 1, 1}), Box({1.5f, 0, 0}, {2, 1, 1}), false},
    };
    for (const Case& c : cases) {
        // The rows are const and the call may reorder corners in place, so it works on copies.
        CBoundingBox a = c.a, b = c.b;
        EXPECT_EQ(a.Intersects(b), c.overlap) << c.name;
        // Holds for the swapped rows only because Intersects has normalised the box itself.
        EXPECT_LE(a.min.x, a.max.x) << c.name;
    }
}

TEST(BoundingBox, FrustumTestNeedsOneCornerInsideEveryPlane)
{
    // The unit cube around the origin as six planes whose positive side is outside.
    const std::array<D3DXPLANE, 6> cube = {D3DXPLANE(-1, 0, 0, -1), D3DXPLANE(1, 0, 0, -1),
                                           D3DXPLANE(0, -1, 0, -1), D3DXPLANE(0, 1, 0, -1),
                                           D3DXPLANE(0, 0, -1, -1), D3DXPLANE(0, 0, 1, -1)};
    struct Case
    {
        const char* name;
        CBoundingBox box;
        bool inside;
    };
    // A box is outside once all its corners lie on the positive side of one plane. For the plane x
    // = 1, a box starting at x = 2 has distance 1 at its nearest corner and fails; one starting at
    // 1 has distance 0 and passes. Different corners may satisfy different planes, so the box from
    // -5 to 5 passes although none of its corners is in the cube.
    const Case cases[] = {
        {"within", Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), true},
        {"straddles every plane", Box({-5, -5, -5}, {5, 5, 5}), true},
        {"beyond one plane", Box({2, -0.5f, -0.5f}, {3, 0.5f, 0.5f}), false},
        {"touching a plane", Box({1, 0, 0}, {3, 0.5f, 0.5f}), true},
        {"swapped corners beyond", Box({3, 0.5f, 0.5f}, {2, -0.5f, -0.5f}), false},
    };
    for (const Case& c : cases) {
        CBoundingBox box = c.box;
        EXPECT_EQ(box.IsInFrustum(cube), c.inside) << c.name;
    }
}

TEST(BoundingBox, TransformKeepsTheBoxAroundTheTurnedCorners)
{
    CBoundingBox box = Box({0, 0, 0}, {2, 1, 1});
    D3DXMATRIX turn, move, m;
    D3DXMatrixRotationY(&turn, D3DX_PI / 2);
    D3DXMatrixTranslation(&move, 10, 0, 0);
    // Vectors are rows, so the left factor acts first: turn, then move. The other way round, the
    // offset of 10 would be turned as well.
    D3DXMatrixMultiply(&m, &turn, &move);
    box.TransformBy(m);
    // (x, z) -> (z, -x), then moved by 10 in x.
    ExpectNear(box.min, D3DXVECTOR3(10, 0, -2));
    // The new x runs over the old z, 0 to 1, plus 10. The new z runs over -x, from -2 to 0, so the
    // old maximum x becomes the minimum z and the corners have to be sorted again.
    ExpectNear(box.max, D3DXVECTOR3(11, 1, 0));
}

TEST(CustomData, ParsesPairsAndLooksKeysUpWithoutCase)
{
    CCustomData data;
    // Either a colon or an equals sign parts a key from its value.
    data.Parse(u"Citizen:12\r\nPlace=home");
    ASSERT_EQ(data.Count(), 2u);
    // Pairs are split at the line feed, so the carriage return stays in the stored value until the
    // first Get.
    EXPECT_EQ(data.ValueAt(0), u"12\r");
    EXPECT_EQ(data.Get(u"citizen"), u"12");
    // Get has trimmed the stored value in place, so this check has to follow it.
    EXPECT_EQ(data.ValueAt(0), u"12");
    EXPECT_EQ(data.Get(u"PLACE"), u"home");
    EXPECT_EQ(data.Get(u"Text", u"Custom Text"), u"Custom Text");
    EXPECT_EQ(data.Get(u"Visual"), std::nullopt);
    EXPECT_EQ(data.IndexOf(u"place"), 1);
    // The source text is kept apart from the pairs and does not change with the trimming.
    EXPECT_EQ(data.Text(), u"Citizen:12\r\nPlace=home");

    struct Case
    {
        const char16_t* text;
        std::size_t pairs;
    };
    // Tabs part pairs too, runs of separators count as one, and a separator at the end starts no
    // new pair.
    const Case cases[] = {
        {u"A=1", 1},
        {u"", 0},
        {u"a=1\t\tb::2\n", 2},
        {u"key with space = value ", 1},
    };
    for (const Case& c : cases) {
        data.Parse(c.text);
        EXPECT_EQ(data.Count(), c.pairs)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    data.Parse(u"key with space = value ");
    // Spaces belong to both key and value: the key is found with its trailing space, and the value
    // keeps the spaces around it.
    EXPECT_EQ(data.Get(u"KEY WITH SPACE "), u" value ");

    // Parsing no text at all drops the earlier pairs and leaves no text behind.
    data.Parse(std::nullopt);
    EXPECT_EQ(data.Count(), 0u);
    EXPECT_FALSE(data.Text());
    EXPECT_EQ(data.IndexOf(u"a"), -1);
}

TEST(CustomData, KeyWithoutValueIsASyntaxError)
{
    CCustomData data;
    try {
        data.Parse(u"a=1\nA");
        FAIL() << "a dangling key must throw";
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_EQ(e.GetSource(), u"CCustomData");
        EXPECT_EQ(e.GetDescription(), u"Invalid syntax for custom data structure");
    }
    // The pairs before it stay, and every key keeps a value.
    ASSERT_EQ(data.Count(), 1u);
    // Lookup ignores case, so "A" finds the pair a=1; the dangling key was not stored.
    EXPECT_EQ(data.Get(u"A"), u"1");
}

TEST(KnownObject, StartsUnnamedWithEmptyCustomData)
{
    CKnownObject object;
    EXPECT_EQ(object.GetName(), u"unnamed");
    EXPECT_EQ(object.GetId(), 0);
    EXPECT_EQ(object.GetCustomData().Count(), 0u);
    object.SetName(u"house");
    EXPECT_EQ(object.GetName(), u"house");
    // A city starts with its own default name instead of "unnamed".
    EXPECT_EQ(CCityInfo().GetName(), u"city_name");
}

TEST(GFXFilesStruct, BuildPathPutsRootAndFolderBeforeTheFileName)
{
    CGFXFilesStruct files;
    // A missing closing backslash is added; the next folder already has one and gets no second.
    files.SetFolder(u"Res", kFolderMeshes);
    files.SetFolder(u"Terrain\\Tex\\", kFolderTerrainTex);
    files.SetRoot(u"GameData\\Cities\\Town");
    EXPECT_EQ(files.Folder(kFolderMeshes), u"Res\\");
    EXPECT_EQ(files.Folder(kFolderTerrainTex), u"Terrain\\Tex\\");
    EXPECT_EQ(files.Root(), u"GameData\\Cities\\Town\\");

    struct Case
    {
        const char16_t* path;
        int slot;
        bool useRoot;
        const char16_t* expected;
    };
    // Only the file name of the given path survives, and useRoot decides whether the root goes in
    // front. No folder was set for the lights, so that slot adds nothing.
    const Case cases[] = {
        {u"C:\\x\\y\\house.x", kFolderMeshes, true, u"GameData\\Cities\\Town\\Res\\house.x"},
        {u"C:\\x\\y\\house.x", kFolderMeshes, false, u"Res\\house.x"},
        {u"grass.png", kFolderTerrainTex, true, u"GameData\\Cities\\Town\\Terrain\\Tex\\grass.png"},
        {u"lights.lgt", kFolderLights, true, u"GameData\\Cities\\Town\\lights.lgt"},
    };
    for (const Case& c : cases) {
        std::u16string path = c.path;
        files.BuildPath(path, c.slot, c.useRoot);
        EXPECT_EQ(path, c.expected);
    }

    // Without a root, asking for it is harmless and the path starts at the folder.
    files.SetRoot(std::nullopt);
    std::u16string path = u"a\\b.x";
    files.BuildPath(path, kFolderMeshes, true);
    EXPECT_EQ(path, u"Res\\b.x");
    // A slot number outside the table throws instead of being ignored.
    EXPECT_THROW(files.SetFolder(u"x", 17), CExcep);
}

TEST(PathParts, CutAtTheLastSeparator)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* directory;
        const char16_t* file;
        const char16_t* extension;
    };
    // The separator belongs to neither part. Without one the directory is empty, and without a dot
    // the extension is.
    const Case cases[] = {
        {u"a\\b\\c.x", u"a\\b", u"c.x", u"x"},
        {u"c.x", u"", u"c.x", u"x"},
        {u"folder\\name", u"folder", u"name", u""},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDirectoryName(c.path), c.directory);
        EXPECT_EQ(GetFileName(c.path), c.file);
        EXPECT_EQ(GetExtension(c.path), c.extension);
    }
}

} // namespace
