// The text .x reader: geometry, normals, materials, frames and animation keys as written, and
// malformed files refused with their errors.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/Excep.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/XFile.h"
#include "platform/Text.h"
#include "tests/engine3d/MathTestData.h"

namespace {

const std::string kHeader = "xof 0303txt 0032\n";

// A unit quad as one four-cornered face, with normals and texture coordinates, two materials.
const std::string kQuad = kHeader + R"(
template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; [...] }
Material Red { 1.0;0.0;0.0;1.0;; 8.0; 0.5;0.5;0.5;; 0.0;0.0;0.0;; TextureFilename { "brick.png"; } }
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1;; }
  Mesh Quad {
    4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;;
    1; 4;0,1,2,3;;
    MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }
    MeshTextureCoords { 4; 0;1;, 0;0;, 1;0;, 1;1;; }
    MeshMaterialList { 1; 1; 0;; { Red } }
  }
  // a comment
  Frame Child { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; } }
}
)";

// Returns the description of the error that parsing raises, or an empty text when parsing
// succeeds. An accepted file therefore fails its caller's comparison instead of passing unnoticed.
// The name t.x given here is the one that shows up in the messages. Only CExcep is caught; another
// exception type leaves the function and fails the test.
std::u16string ErrorOf(const std::string& text)
{
    try {
        ParseXFile(text, u"t.x");
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), CExcep::kFile);
        return e.GetDescription();
    }
    return u"";
}

} // namespace

// Reads one face of four corners under a frame with a matrix, a child frame and a material named
// by reference. The text also holds a template with a GUID and a // comment, both of which the
// reader has to pass over.
TEST(XFileTest, QuadFaceIsFannedWithNormalsUvsAndItsMaterial)
{
    const CXFileData file = ParseXFile(kQuad);
    ASSERT_EQ(file.frames.size(), 1u);
    const CXFrame& root = *file.frames[0];
    EXPECT_EQ(root.name, "Root");
    // Matrices are written row by row and the translation is the fourth row, so 10,20,30 lands in
    // _41, _42 and _43.
    EXPECT_EQ(root.transform._41, 10.0f);
    EXPECT_EQ(root.transform._43, 30.0f);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->name, "Child");
    EXPECT_EQ(root.children[0]->transform._22, 2.0f);

    ASSERT_EQ(root.meshes.size(), 1u);
    const CXMesh& mesh = root.meshes[0];
    EXPECT_EQ(mesh.name, "Quad");
    const CMeshData& d = mesh.data;
    // All four corners use normal 0, so no vertex needs a second copy and the count stays as
    // written.
    EXPECT_EQ(d.GetNumVertices(), 4u);
    EXPECT_EQ(d.GetNumFaces(), 2u);
    // The fan starts at the face's first corner: corners 0,1,2,3 become triangles 0,1,2 and 0,2,3,
    // which keeps the winding.
    EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(d.positions[2], D3DXVECTOR3(1, 1, 0));
    EXPECT_EQ(d.normals[3], D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(d.texCoords[0], D3DXVECTOR2(0, 1)); // v as written, not flipped
    EXPECT_EQ(d.GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // The material list holds one index for the one face; both triangles cut from that face take
    // it over.
    EXPECT_EQ(d.attributes, (std::vector<std::uint32_t>{0, 0}));

    ASSERT_EQ(mesh.materials.size(), 1u);
    const D3DXMATERIAL& red = mesh.materials[0];
    EXPECT_EQ(red.MatD3D.Diffuse, (D3DCOLORVALUE{1, 0, 0, 1}));
    // The material text holds diffuse colour, power, specular and emissive but no ambient colour,
    // so ambient is expected to be zero.
    EXPECT_EQ(red.MatD3D.Ambient, (D3DCOLORVALUE{0, 0, 0, 0}));
    EXPECT_EQ(red.MatD3D.Specular.r, 0.5f);
    EXPECT_EQ(red.MatD3D.Power, 8.0f);
    EXPECT_EQ(red.pTextureFilename, "brick.png");
}

// A vertex carries a single normal, so a corner that is met again with another normal needs a
// vertex of its own, with the position and texture coordinates copied.
TEST(XFileTest, VertexWithTwoNormalsIsSplit)
{
    // Two triangles share the edge 0-2 but face different ways at it.
    const std::string text = kHeader + R"(Mesh {
        4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;1;;
        2; 3;0,1,2;, 3;0,2,3;;
        MeshNormals { 2; 0;0;-1;, 1;0;0;; 2; 3;0,0,0;, 3;1,1,1;; }
        MeshTextureCoords { 4; 0;0;, 0;1;, 1;1;, 1;0;; }
    })";
    const CXFileData file = ParseXFile(text);
    ASSERT_EQ(file.meshes.size(), 1u);
    const CMeshData& d = file.meshes[0].data;
    // Four written vertices plus copies of 0 and 2, the two ends of the shared edge. This is an
    // ASSERT because the checks below index up to vertex 5.
    ASSERT_EQ(d.GetNumVertices(), 6u);
    // The first face uses 0,1,2 with normal 0. The second uses 0,2,3 with normal 1: vertices 0 and
    // 2 are already taken by normal 0, so they become the new vertices 4 and 5, while 3 is used
    // for the first time and keeps its number.
    EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(d.positions[4], d.positions[0]);
    EXPECT_EQ(d.normals[4], D3DXVECTOR3(1, 0, 0));
    // Vertex 5 is the copy of vertex 2, so it must bring that vertex's texture coordinates along.
    EXPECT_EQ(d.texCoords[5], D3DXVECTOR2(1, 1));
    EXPECT_EQ(d.normals[3], D3DXVECTOR3(1, 0, 0));
}

// The list names two materials but gives only two indices, 1 and 0, for three faces. The third
// face repeats the last index, which gives 1,0,0. Here the materials are written inside the list,
// one of them without a name.
TEST(XFileTest, MaterialListAssignsSubsetsAndRepeatsItsLastIndex)
{
    const std::string text = kHeader + R"(Mesh M {
        3; 0;0;0;, 0;1;0;, 1;0;0;;
        3; 3;0,1,2;, 3;0,2,1;, 3;1,0,2;;
        MeshMaterialList { 2; 2; 1, 0;;
          Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
          Material Blue { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }
        }
        SkinWeights { "bone"; 0; ; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }
    })";
    const CXFileData file = ParseXFile(text);
    const CXMesh& mesh = file.meshes[0];
    EXPECT_EQ(mesh.data.attributes, (std::vector<std::uint32_t>{1, 0, 0}));
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[1].MatD3D.Diffuse.b, 1.0f);
    EXPECT_TRUE(mesh.materials[0].pTextureFilename.empty());
    // The SkinWeights object names a bone but has zero weights; its presence alone marks the mesh
    // as skinned.
    EXPECT_TRUE(mesh.skinned);
    EXPECT_FALSE(mesh.data.HasNormals());
}

// Covers key types 0 (rotation), 1 (scale), 2 (translation) and 4 (whole matrix). The frame
// reference may stand before the keys, as for Arm, or after them, as for Leg, and Leg is accepted
// although no frame of that name is in the text.
TEST(XFileTest, AnimationKeysOfEveryKind)
{
    const std::string text = kHeader + R"(
AnimTicksPerSecond { 100; }
Frame Arm { }
AnimationSet Walk {
  Animation {
    { Arm }
    AnimationKey { 2; 2; 100; 3; 1,2,3;;, 0; 3; 0,0,0;;; }
    AnimationKey { 1; 1; 0; 3; 2,2,2;;; }
    AnimationKey { 0; 1; 0; 4; 0.7071068, 0, 0.7071068, 0;;; }
    AnimationOptions { 1; 0; }
  }
  Animation { AnimationKey { 4; 1; 50; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1;;; } { Leg } }
})";
    const CXFileData file = ParseXFile(text);
    ASSERT_EQ(file.animationSets.size(), 1u);
    const CAnimationSet& set = file.animationSets[0];
    EXPECT_EQ(set.GetName(), "Walk");
    EXPECT_EQ(set.GetTicksPerSecond(), 100.0);
    // The period is in seconds: the last key lies at tick 100 and the rate is 100 ticks per
    // second, so 1.0.
    EXPECT_DOUBLE_EQ(set.GetPeriod(), 1.0);
    ASSERT_EQ(set.Animations().size(), 2u);
    const CAnimation& arm = set.Animations()[0];
    EXPECT_EQ(arm.frameName, "Arm");
    ASSERT_EQ(arm.translationKeys.size(), 2u);
    // The text gives the key at tick 100 first and the one at tick 0 second.
    EXPECT_EQ(arm.translationKeys[0].Time, 0.0f); // sorted by time
    EXPECT_EQ(arm.translationKeys[1].Value, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(arm.scaleKeys[0].Value, D3DXVECTOR3(2, 2, 2));
    // Written (w, x, y, z) and conjugated.
    ExpectNear(arm.rotationKeys[0].Value, D3DXQUATERNION(0, -0.7071068f, 0, 0.7071068f));

    const CAnimation& leg = set.Animations()[1];
    EXPECT_EQ(leg.frameName, "Leg");
    ASSERT_EQ(leg.translationKeys.size(), 1u);
    // A matrix key is split into one key each for translation, scale and rotation. The fourth row
    // 5,6,7 is the translation, and the identity part above it leaves scale 1 and no rotation.
    EXPECT_EQ(leg.translationKeys[0].Value, D3DXVECTOR3(5, 6, 7));
    EXPECT_EQ(leg.scaleKeys[0].Value, D3DXVECTOR3(1, 1, 1));
    ExpectNear(leg.rotationKeys[0].Value, D3DXQUATERNION(0, 0, 0, 1));
}

// Skipping an unknown object means matching its braces: Whatever holds a nested pair and a quoted
// text, and the Mesh after it must still be found in the same frame. Comments may also begin with
// #.
TEST(XFileTest, UnknownObjectsAndCommentsAreSkipped)
{
    const std::string text = kHeader + R"(# comment
Header { 1; 0; 1; }
Frame F { Whatever { 1; 2; { nested } "x"; } Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
  VertexDuplicationIndices { 3; 3; 0, 1, 2; } } }
)";
    const CXFileData file = ParseXFile(text);
    ASSERT_EQ(file.frames.size(), 1u);
    EXPECT_EQ(file.frames[0]->meshes.size(), 1u);
}

TEST(XFileTest, MalformedFilesAreRefusedWithTheirErrors)
{
    // A complete triangle without the closing brace. Cases that append a child object to it get
    // past the geometry, so the error comes from the child.
    const std::string tri = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";
    struct Case
    {
        const char* name;
        std::string text;
        std::u16string message; // a part of the description
    };
    // Each text is meant to break one rule. Counts are checked against what the file can hold:
    // 4000000000 and 100 vertices are refused for that reason, and so are 3 vertices when the text
    // stops partway through the third. In "truncated" both vertices are whole, so the reader fails
    // only at the missing face count.
    const Case cases[] = {
        {"no header", "Mesh {}", u"the header is missing"},
        {"binary", "xof 0303bin 0032 ....", u"only the text form"},
        {"truncated", kHeader + "Mesh { 2; 0;0;0;, 1;0;0;",
         u"expected a whole number for faces, found end of file"},
        {"truncated counts", kHeader + "Mesh { 3; 0;0;0;, 1;0;", u"the count of vertices (3) is larger"},
        {"unclosed", kHeader + "Frame A { Mesh { " + tri, u"the file ends inside an object"},
        {"absurd vertex count", kHeader + "Mesh { 4000000000; 0;0;0;; }",
         u"(4000000000) is larger than the file"},
        {"count beyond file", kHeader + "Mesh { 100; 0;0;0;; }", u"the count of vertices (100)"},
        {"index out of range", kHeader + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }",
         u"a face index is out of range"},
        {"two-cornered face", kHeader + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }",
         u"fewer than three corners"},
        {"negative count", kHeader + "Mesh { -3; 0;0;0;; }", u"expected a whole number for vertices"},
        {"normal index", kHeader + "Mesh { " + tri + " MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }",
         u"a normal index is out of range"},
        {"normal faces", kHeader + "Mesh { " + tri + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
         u"the normal faces do not match"},
        {"uv count", kHeader + "Mesh { " + tri + " MeshTextureCoords { 2; 0;0;, 1;1;; } }",
         u"texture coordinates do not match"},
        {"material index", kHeader + "Mesh { " + tri + " MeshMaterialList { 1; 1; 1;; } }",
         u"a material index is out of range"},
        {"missing material", kHeader + "Mesh { " + tri + " MeshMaterialList { 1; 1; 0;; } }",
         u"different number of materials"},
        {"unknown material", kHeader + "Mesh { " + tri + " MeshMaterialList { 1; 1; 0;; { Gold } } }",
         u"'Gold' is not defined"},
        {"key type", kHeader + "AnimationSet { Animation { AnimationKey { 3; 1; 0; 3; 0,0,0;;; } } }",
         u"unknown animation key type 3"},
        {"key values", kHeader + "AnimationSet { Animation { AnimationKey { 2; 1; 0; 4; 0,0,0,0;;; } } }",
         u"wrong number of values"},
        {"open text", kHeader + "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.png; } }",
         u"a text is not closed"},
        {"stray brace", kHeader + "}", u"unexpected '}'"},
        {"fractional count", kHeader + "Mesh { 2.5; }", u"expected a whole number"},
    };
    for (const Case& c : cases) {
        const std::u16string message = ErrorOf(c.text);
        // Only a part of the description is compared, because the file name and line stand in
        // front of it. An accepted text gives an empty message, in which no part is found.
        EXPECT_NE(message.find(c.message), std::u16string::npos)
            << c.name << ": " << platform::Utf16ToUtf8(message);
    }
}

TEST(XFileTest, ErrorNamesTheFileAndLine)
{
    const std::u16string message = ErrorOf(kHeader + "\n\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }");
    EXPECT_EQ(message, u"Invalid .x file t.x (line 4): a face index is out of range");
}

TEST(XFileTest, DeeplyNestedFramesAreRefused)
{
    std::string text = kHeader;
    // None of the 200 frames is closed, so the depth limit has to stop the reader before it
    // reaches the end of the text; otherwise the error would be that the file ends inside an
    // object.
    for (int i = 0; i < 200; ++i)
        text += "Frame {";
    EXPECT_NE(ErrorOf(text).find(u"nested too deeply"), std::u16string::npos);
}

TEST(XFileTest, MissingFileIsAFileError)
{
    try {
        LoadXFile(u"no\\such\\mesh.x");
        FAIL() << "no error";
    } catch (const CFileExcep& e) {
        EXPECT_EQ(e.GetDescription(), u"Cannot open a specific file");
    }
}

// How exporters write their files: templates with GUIDs, the tick rate, a top-level material used
// by reference, frames with matrices, duplication indices, skin data and numbers written as
// "0.000000;" with trailing separators.
const std::string kExporterCube = kHeader + R"(
template XSkinMeshHeader {
 <3cf169ce-ff7c-44ab-93c0-f78f62d172e2>
 WORD nMaxSkinWeightsPerVertex;
 WORD nMaxSkinWeightsPerFace;
 WORD nBones;
}
AnimTicksPerSecond {
 24;
}
Material Paint {
 0.600000;0.600000;0.600000;1.000000;;
 96.000000;
 0.500000;0.500000;0.500000;;
 0.000000;0.000000;0.000000;;
}
Frame Root {
 FrameTransformMatrix {
  1.000000,0.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,1.000000,-0.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;
 }
 Frame Box {
  FrameTransformMatrix {
   1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,2.000000,0.000000,1.000000;;
  }
  Mesh Box {
   8;
   -1.000000;-1.000000;-1.000000;, 1.000000;-1.000000;-1.000000;, 1.000000;1.000000;-1.000000;, -1.000000;1.000000;-1.000000;,
   -1.000000;-1.000000;1.000000;, 1.000000;-1.000000;1.000000;, 1.000000;1.000000;1.000000;, -1.000000;1.000000;1.000000;;
   6;
   4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;2,3,7,6;, 4;1,2,6,5;, 4;0,4,7,3;;
   MeshTextureCoords {
    8;
    0.000000;0.000000;, 1.000000;0.000000;, 1.000000;1.000000;, 0.000000;1.000000;,
    0.000000;0.000000;, 1.000000;0.000000;, 1.000000;1.000000;, 0.000000;1.000000;;
   }
   VertexDuplicationIndices {
    8;
    8;
    0, 1, 2, 3, 4, 5, 6, 7;
   }
   MeshMaterialList {
    1;
    6;
    0, 0, 0, 0, 0, 0;
    { Paint }
   }
   XSkinMeshHeader {
    1;
    1;
    1;
   }
   SkinWeights {
    "Box";
    2;
    0, 1;
    1.000000, 1.000000;
    1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;
   }
  }
 }
}
AnimationSet Spin {
 Animation {
  { Box }
  AnimationKey {
   2;
   2;
   0;3;0.000000,2.000000,0.000000;;,
   24;3;0.000000,4.000000,0.000000;;;
  }
 }
}
)";

// Runs a file in the exporters' layout through both steps, parsing and then merging into one mesh.
// The frame, the mesh and the bone are all called Box, and the names must not get in each other's
// way.
TEST(XFileTest, ExporterFilesLoadWithTheirCountsFramesAndKeys)
{
    const CXFileData file = ParseXFile(kExporterCube);
    ASSERT_EQ(file.frames.size(), 1u);
    ASSERT_EQ(file.frames[0]->children.size(), 1u);
    const CXFrame& box = *file.frames[0]->children[0];
    ASSERT_EQ(box.meshes.size(), 1u);
    EXPECT_TRUE(box.meshes[0].skinned);
    EXPECT_EQ(box.meshes[0].data.GetNumVertices(), 8u);
    EXPECT_EQ(box.meshes[0].data.GetNumFaces(), 12u) << "six quads fanned";
    ASSERT_EQ(box.meshes[0].materials.size(), 1u);
    EXPECT_EQ(box.meshes[0].materials[0].MatD3D.Power, 96.0f);
    ASSERT_EQ(file.animationSets.size(), 1u);

    // As D3DX loads it: the box under both frames' matrices (the root turns y into z).
    const CLoadedMesh loaded = LoadMeshFromX(file);
    D3DXVECTOR3 lo, hi;
    ASSERT_EQ(D3DXComputeBoundingBox(loaded.mesh.positions, &lo, &hi), D3D_OK);
    // The child frame adds 2 to y, so the box's -1..1 becomes 1..3. The root then swaps y and z,
    // which puts 1..3 on z and the old z range -1..1 on y.
    ExpectNear(lo, D3DXVECTOR3(-1, -1, 1));
    ExpectNear(hi, D3DXVECTOR3(1, 1, 3));
}

// References are resolved by name across the whole file: Gold is defined inside the first mesh's
// material list and used by a mesh in another frame, and Silver is defined in the frame itself.
TEST(XFileTest, NamedMaterialsAndMeshesCanBeReferencedWhereverTheyWereWritten)
{
    const std::string tri = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";
    const CXFileData file = ParseXFile(kHeader + R"(
Mesh Box { )" + tri + R"(
  MeshMaterialList { 1; 1; 0;; Material Gold { 1;0.8;0;1;; 10; 0;0;0;; 0;0;0;; } }
}
Frame Holder {
  Material Silver { 0.7;0.7;0.7;1;; 10; 0;0;0;; 0;0;0;; }
  { Box }
  Mesh Second { )" + tri + R"( MeshMaterialList { 2; 1; 1;; { Gold } { Silver } } }
}
)");
    ASSERT_EQ(file.frames.size(), 1u);
    EXPECT_TRUE(file.meshes.empty()) << "the mesh a frame refers to belongs to the frame";
    const CXFrame& holder = *file.frames[0];
    // The order matters: the referenced mesh comes first because its reference is written before
    // the mesh Second.
    ASSERT_EQ(holder.meshes.size(), 2u);
    EXPECT_EQ(holder.meshes[0].name, "Box") << "in the place of the reference";
    EXPECT_EQ(holder.meshes[1].name, "Second");
    ASSERT_EQ(holder.meshes[1].materials.size(), 2u);
    // The materials keep the order of their references, so the face index 1 of Second means
    // Silver, not Gold.
    EXPECT_EQ(holder.meshes[1].materials[0].MatD3D.Diffuse.g, 0.8f);
    EXPECT_EQ(holder.meshes[1].materials[1].MatD3D.Diffuse.r, 0.7f);
}

TEST(XFileTest, AFileWhoseOnlyMeshIsEmptyHasNoData)
{
    try {
        // Zero vertices and zero faces are valid for the parser. The error comes from
        // LoadMeshFromX, which is why the name empty.x is passed to it and not to ParseXFile.
        LoadMeshFromX(ParseXFile(kHeader + "Frame F { Mesh Empty { 0; 0;; } }"), u"empty.x");
        FAIL() << "loaded";
    } catch (const CFileExcep& e) {
        EXPECT_EQ(e.GetDescription(), u"the loaded mesh has no data: empty.x");
    }
}

// Spreads each mesh over several lines, so that a reader reporting the object's first line, or the
// line of the token after the bad one, would give a different number.
TEST(XFileTest, ErrorsNameTheLineOfTheBadToken)
{
    struct Case
    {
        std::string body;
        const char16_t* message;
    };
    const Case cases[] = {
        // Line 5 holds the bad index; the '}' after it is on line 6.
        {"Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,7;;\n}\n",
         u"Invalid .x file t.x (line 5): a face index is out of range"},
        // A word where a number belongs, at the start of line 5.
        {"Mesh {\n 3;\n 0;0;0;, 1;0;0;,\n zero;1;0;;\n}\n",
         u"Invalid .x file t.x (line 5): expected a number for a vertex, found 'zero'"},
        // A count the file cannot hold, alone on line 4.
        {"Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 9999;\n 3;0,1,2;;\n}\n",
         u"Invalid .x file t.x (line 4): the count of faces (9999) is larger than the file can hold"},
    };
    // Compares the whole description, unlike the table of malformed files, since the line number
    // is the point here.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(kHeader + c.body), c.message);
}
