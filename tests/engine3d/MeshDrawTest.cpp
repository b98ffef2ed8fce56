// Meshes and their textures on the recording device: a two-material mesh draws two subsets with
// its own textures and materials, scaled by the renderer's texture scale; missing textures and
// missing materials fail safely; hierarchies, line boxes and light models draw as described.
#include <gtest/gtest.h>

#include "engine3d/DeviceRecords.h"
#include "engine3d/DeviceSceneHost.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/DynamicMesh.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/LineBox.h"
#include "engine3d/Mesh.h"
#include "engine3d/Renderer.h"
#include "engine3d/Singletons.h"
#include "engine3d/TextureLoader.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/RecordingDevice.h"
#include "support/TempDir.h"

namespace {

namespace gfx = platform::gfx;
using Kind = gfx::RecordedCall::Kind;

// Two quads side by side, one per material, each material with its own texture.
const std::string kTwoMaterials = R"(xof 0303txt 0032
Mesh Sign {
  8; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;, 2;0;0;, 2;1;0;, 3;1;0;, 3;0;0;;
  2; 4;0,1,2,3;, 4;4,5,6,7;;
  MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }
  MeshMaterialList { 2; 2; 1, 0;;
    Material { 1.0;0.0;0.0;1.0;; 4.0; 0;0;0;; 0;0;0;; TextureFilename { "red.png"; } }
    Material { 0.0;0.0;1.0;0.5;; 4.0; 0;0;0;; 0;0;0;; TextureFilename { "blue.png"; } }
  }
}
)";

// Game paths are relative to the data root, the test's folder.
class MeshDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Singletons are cleared first so that nothing from an earlier test remains. LoadX takes
        // no device or renderer, so both must be registered before a test loads a mesh.
        ResetSingletons();
        SetSingleton(kSingletonD3DDevice, &device);
        SetSingleton(kSingletonRenderer, &renderer);
        // Read before the root is changed, since TearDown has to put it back.
        previousRoot = platform::DataRoot();
        platform::SetDataRoot(folder.Path());
        std::filesystem::create_directories(folder / "art");
        // Thirty-two white pixels cover the 8 x 4 picture; the 2 x 2 one needs just the first
        // four.
        const std::vector<std::uint32_t> pixels(8 * 4, 0xFFFFFFFF);
        ASSERT_TRUE(gfx::WritePng(folder / "art" / "red.png", 8, 4, pixels));
        ASSERT_TRUE(gfx::WritePng(folder / "art" / "blue.png", 2, 2, pixels));
    }
    void TearDown() override
    {
        platform::SetDataRoot(previousRoot);
        // The singletons point at this fixture's own members, so they are dropped before those are
        // destroyed.
        ResetSingletons();
    }

    std::filesystem::path previousRoot;

    TempDir folder;
    gfx::RecordingDevice device;
    CRenderer renderer;
};

TEST_F(MeshDrawTest, TwoMaterialMeshDrawsTwoSubsetsWithItsTexturesAndMaterials)
{
    // The scale has to be set before loading, because it is applied when the textures are created.
    renderer.SetTextureScale(0.5f);
    folder.Write("art/sign.x", kTwoMaterials);
    CMesh mesh;
    ASSERT_EQ(mesh.LoadX(u"art\\sign.x"), 1);
    ASSERT_EQ(mesh.GetSubsetCount(), 2u);
    // The mesh file says just "red.png"; the name is taken relative to the mesh's own folder.
    EXPECT_EQ(mesh.GetTextureName(0), u"art\\red.png");
    // Textures are scaled and truncated: 8 x 4 by one half is 4 x 2; 2 x 2 is 1 x 1.
    std::vector<gfx::RecordedCall> created;
    // The calls are copied, so they stay as they are while later drawing records more.
    for (const gfx::RecordedCall* call : device.CallsOf(Kind::CreateTexture))
        created.push_back(*call);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(std::make_pair(created[0].width, created[0].height), std::make_pair(4, 2));
    EXPECT_EQ(std::make_pair(created[1].width, created[1].height), std::make_pair(1, 1));
    // A material in the .x text has no ambient entry, so the loader fills it from the diffuse
    // colour, alpha included.
    EXPECT_EQ(mesh.GetSubsetMaterial(1).Ambient, (D3DCOLORVALUE{0, 0, 1, 0.5f})) << "ambient = diffuse";
    D3DXVECTOR3 lo, hi;
    mesh.GetLocalBox(lo, hi);
    EXPECT_EQ(hi, D3DXVECTOR3(3, 1, 0));

    // Drawn the way the renderer draws a mesh: each subset's texture, then the subset.
    for (std::size_t i = 0; i < mesh.GetSubsetCount() + 1; ++i) {
        device.SetTexture(0, DeviceTextureOf(mesh.GetSubsetTexture(i)));
        mesh.DrawSubset(device, i);
    }
    const auto draws = device.Draws3D();
    ASSERT_EQ(draws.size(), 2u) << "a third subset the mesh does not have draws nothing";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const gfx::RecordedCall& draw = *draws[std::size_t(i)];
        EXPECT_EQ(draw.kind, Kind::DrawIndexedPrimitive);
        EXPECT_EQ(draw.primitiveCount, 2) << "one quad of two triangles";
        // The texture is read from the state recorded with the draw itself, which shows that the
        // right one was bound at that moment.
        EXPECT_EQ(draw.drawState.textureSerial, created[std::size_t(i)].textureSerial);
        EXPECT_EQ(draw.drawState.fvf, std::uint32_t(D3DFVF_XYZ | D3DFVF_TEX1)) << "the file gives no normals";
        EXPECT_NE(draw.drawState.vertexBufferSerial, 0);
        EXPECT_NE(draw.drawState.indexBufferSerial, 0);
    }
    // Subset 0 is the second quad (the face list gives it material 0): x 2..3.
    EXPECT_EQ(draws[0]->startIndex, 0);
    // Each quad is two triangles, or six indices, so the second subset starts at 6. Sorting by
    // material put the second quad first, which is why subset 0 begins at vertex 4 and subset 1 at
    // vertex 0.
    EXPECT_EQ(draws[1]->startIndex, 6);
    EXPECT_EQ(draws[0]->minVertexIndex, 4);
    EXPECT_EQ(draws[1]->minVertexIndex, 0);
    EXPECT_EQ(device.Count(Kind::CreateVertexBuffer), 1u) << "uploaded once";
}

TEST_F(MeshDrawTest, BadInputFailsWithTheDescribedErrorsAndNothingHalfMade)
{
    // A missing texture is a device error (code 5), and so is a name that leaves the data root.
    for (const char* name : {"missing.png", "..\\..\\etc\\passwd", "/etc/passwd"}) {
        std::string text = kTwoMaterials;
        // "blue.png" is eight characters long. It belongs to the second material, so red.png has
        // already loaded when the failure comes, and the mesh must still end with no subsets.
        text.replace(text.find("blue.png"), 8, name);
        folder.Write("art/bad.x", text);
        CMesh mesh;
        try {
            mesh.LoadX(u"art\\bad.x");
            // Reached only if LoadX returns, which is itself the failure; the load is expected to
            // throw.
            ADD_FAILURE() << name;
        } catch (const CExcep& e) {
            EXPECT_EQ(e.GetCode(), CExcep::kDevice) << name;
            EXPECT_EQ(platform::Utf16ToUtf8(e.GetSource()), "D3DError");
        }
        EXPECT_EQ(mesh.GetSubsetCount(), 0u);
    }
    // A file that is no picture, the same.
    folder.Write("art/noise.png", "not a picture");
    EXPECT_THROW(LoadTextureScaled(device, u"art\\noise.png", 1.0f), CExcep);
    // A mesh file that is missing or malformed is a load that did not happen.
    CMesh mesh;
    // Unlike a bad texture, an unreadable mesh file is reported by returning 0 and not by an
    // exception.
    EXPECT_EQ(mesh.LoadX(u"art\\nothing.x"), 0);
    folder.Write("art/broken.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;");
    EXPECT_EQ(mesh.LoadX(u"art\\broken.x"), 0);
    EXPECT_EQ(mesh.GetD3DObject(), nullptr);

    // Faces whose attribute names a material the mesh lacks are never drawn.
    CMeshData data;
    data.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Of the two faces, attribute 0 matches the single material and attribute 5 has none.
    data.AddFace(0, 1, 2, 0);
    data.AddFace(0, 1, 2, 5);
    CMesh partial;
    partial.SetMesh(std::move(data), {D3DMATERIAL9()});
    // Runs past index 5, so asking for that attribute directly is covered too. One draw of one
    // triangle must remain.
    for (std::size_t i = 0; i < 8; ++i)
        partial.DrawSubset(device, i);
    ASSERT_EQ(device.Draws3D().size(), 1u);
    EXPECT_EQ(device.Draws3D()[0]->primitiveCount, 1);
}

TEST_F(MeshDrawTest, SceneRecordsNameTheMeshAndSaveWritesWhatLoadReads)
{
    folder.Write("art/tower.res", kTwoMaterials); // the scene's meshes are .x text under another name
    CGFXFilesStruct files;
    files.SetFolder(u"art", 2);
    D3DMATERIAL9 record;
    record.Diffuse = {0.25f, 0.5f, 0.75f, 1};
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    // The record is a matrix, a file name, two integers and the raw bytes of a material. Load has
    // to read them in this order, and the file is opened with the same tag it was written with.
    CGFXFileWriter writer("DMS");
    writer.WriteMatrix(world);
    writer.WriteFileName(u"art\\tower.res");
    writer.WriteInt(7);
    writer.WriteInt(8);
    writer.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(&record), sizeof record));
    const std::filesystem::path recordFile = folder / "record.dms";
    ASSERT_TRUE(writer.Save(recordFile));

    CGFXFileLoader loader;
    loader.OpenRead(recordFile, "DMS");
    CMesh mesh;
    ASSERT_EQ(mesh.Load(loader, files), 1);
    EXPECT_EQ(mesh.GetName(), u"tower") << "the file name without its last four characters";
    // _42 is the y part of the translation (1, 2, 3).
    EXPECT_EQ(mesh.GetMatrix()._42, 2.0f);
    EXPECT_EQ(mesh.GetRecordMaterial().Diffuse, record.Diffuse);
    EXPECT_EQ(mesh.GetRecordValues()[1], 8);

    CGFXFileWriter again("DMS");
    mesh.Save(again, files);
    // Comparing the bytes covers fields not checked above, such as the first integer. It also
    // shows that Save writes the full path again, although the mesh's name is just "tower".
    EXPECT_EQ(again.Bytes(), writer.Bytes());
}

TEST_F(MeshDrawTest, HierarchyDrawsEachContainerUnderItsFrameWithItsMaterials)
{
    // The frame shifts its mesh by 5 along x, and the second material names no texture. These are
    // what the checks on the world matrix and texture calls rely on.
    const std::string text = R"(xof 0303txt 0032
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }
  Mesh Sign {
    8; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;, 2;0;0;, 2;1;0;, 3;1;0;, 3;0;0;;
    2; 4;0,1,2,3;, 4;4,5,6,7;;
    MeshMaterialList { 2; 2; 0, 1;;
      Material { 1.0;0.0;0.0;1.0;; 4.0; 0;0;0;; 0;0;0;; TextureFilename { "red.png"; } }
      Material { 0.0;1.0;0.0;1.0;; 4.0; 0;0;0;; 0;0;0;; }
    }
  }
}
)";
    CDeviceSceneHost host(device);
    CFrameHierarchy hierarchy;
    folder.Write("art/sign.x", text);
    hierarchy.Load(u"art\\sign.x", &host);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 10, 0);
    // SetTime comes before Draw because it takes the world matrix that the frames are placed
    // under.
    hierarchy.SetTime(0.0, world);
    // Drops the calls recorded while loading, so the counts below cover Draw alone.
    device.calls.clear();
    hierarchy.Draw(device);

    const auto materials = device.CallsOf(Kind::SetMaterial);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[1]->material.diffuse, (gfx::ColourValue{0, 1, 0, 1}));
    EXPECT_EQ(device.Count(Kind::SetTexture), 1u) << "the untextured material keeps the stage's texture";
    const auto draws = device.Draws3D();
    ASSERT_EQ(draws.size(), 2u);
    // The frame's x of 5 and the world's y of 10 both arrive, so the two transforms were combined
    // and neither replaced the other.
    EXPECT_EQ(draws[1]->drawState.world.m[3][0], 5.0f);
    EXPECT_EQ(draws[1]->drawState.world.m[3][1], 10.0f);
    EXPECT_EQ(draws[1]->drawState.textureSerial, draws[0]->drawState.textureSerial);
}

TEST_F(MeshDrawTest, LineBoxAndLightModelsDrawWhatTheyDescribe)
{
    CLineBox box;
    // The arguments are two opposite corners, here with the larger one first; the second Build
    // passes the smaller first.
    box.Build({1, 2, 3}, {-1, 0, 0});
    ASSERT_NE(box.GetD3DObject(), nullptr);
    int onEdges = 0;
    for (const CLineBox::Vertex& v : box.GetVertices()) {
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        // Each comparison adds 0 or 1, so this counts vertices lying exactly on a corner. Twelve
        // edges with two ends each give 24.
        onEdges += (v.position.x == -1 || v.position.x == 1) && (v.position.y == 0 || v.position.y == 2) &&
                   (v.position.z == 0 || v.position.z == 3);
    }
    EXPECT_EQ(onEdges, 24);
    box.Build({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(device.Count(Kind::CreateVertexBuffer), 1u) << "refilled, not made again";
    box.Draw(device);
    ASSERT_EQ(device.Draws3D().size(), 1u);
    EXPECT_EQ(device.Draws3D()[0]->primitive, gfx::PrimitiveType::LineList);
    EXPECT_EQ(device.Draws3D()[0]->primitiveCount, 12);
    // A vertex is three floats of position and a 32-bit colour: 12 + 4 bytes.
    EXPECT_EQ(device.Draws3D()[0]->drawState.streamStride, 16u);

    CDeviceSceneHost host(device);
    const auto model = host.CreateLightModel(D3DLIGHT_SPOT);
    // The cast borrows the object; model keeps ownership, so the pointer is good while model
    // lives.
    auto* mesh = dynamic_cast<CLightMesh*>(model.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetRecordMaterial().Diffuse, (D3DCOLORVALUE{1, 1, 0.6f, 1}));
    D3DXVECTOR3 lo, hi;
    mesh->GetLocalBox(lo, hi);
    // The cone is centred on the origin, so it reaches half its length along +z.
    EXPECT_NEAR(hi.z, 0.15f, 1e-5f) << "the cone of length 0.3 along z";
    mesh->DrawSubset(device, 0);
    // The count includes the line box drawn earlier.
    EXPECT_EQ(device.Draws3D().size(), 2u) << "a mesh without materials draws its subset 0";

    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 0.5f, 0, 1};
    // Setting a light and enabling it are separate calls, tied together by the index 3. Using a
    // slot other than 0 shows that the index is passed through, and the last check that no other
    // light is on.
    host.SetDeviceLight(3, light);
    host.EnableDeviceLight(3, true);
    EXPECT_EQ(device.GetLight(3).diffuse, (gfx::ColourValue{1, 0.5f, 0, 1}));
    EXPECT_EQ(device.ActiveLights(), std::vector<int>{3});
}

} // namespace
