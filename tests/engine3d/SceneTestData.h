// Small city scenes written by the tests themselves: the scene file with its companion files,
// and a static-mesh stand-in that reads the mesh record and has a unit-cube shape.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/D3DTypes.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Resource.h"
#include "engine3d/SceneHost.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "support/TempDir.h"

namespace scenefiles {

// A static mesh that reads the mesh record (matrix, file name, two words, material block) and is
// a unit cube 0..1 in its own space. A file name that begins with "missing" does not load.
class CubeMesh : public CResource, public CMeshShape
{
public:
    CubeMesh() { SetTypeAndBucket(kTypeMesh, kBucketMeshes); }

    int Load(CGFXFileLoader& loader, const CGFXFilesStruct& files) override
    {
        D3DXMATRIX world;
        loader.ReadMatrix(world);
        ResetMatrix();
        Transform(world);
        const std::u16string file = GetFileName(loader.ReadFileName());
        loader.ReadInt();
        loader.ReadInt();
        loader.ReadByteCount();
        std::uint8_t material[68];
        loader.ReadBytes(material, sizeof material);
        SetName(file.substr(0, file.size() >= 4 ? file.size() - 4 : 0));
        return file.rfind(u"missing", 0) == 0 ? 0 : 1;
    }
    void GetLocalBox(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner) const override
    {
        minCorner = D3DXVECTOR3(0, 0, 0);
        maxCorner = D3DXVECTOR3(1, 1, 1);
    }
    bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const override
    {
        const D3DXVECTOR3 lo(0, 0, 0), hi(1, 1, 1);
        return D3DXBoxBoundProbe(&lo, &hi, &origin, &direction);
    }
    std::size_t GetSubsetCount() const override { return textures.size(); }
    CTexture* GetSubsetTexture(std::size_t subset) const override { return textures[subset].get(); }
    // Each subset is one triangle of the cube's top, drawn from memory.
    void DrawSubset(platform::gfx::Device& device, std::size_t subset) override
    {
        const float top[9] = {0, 1, 0, 1, 1, 0, 0, 1, 1};
        device.SetFVF(0x002);
        device.DrawPrimitiveUP(platform::gfx::PrimitiveType::TriangleList, 1, std::as_bytes(std::span(top)),
                               12);
    }

    // One subset per entry, untextured unless a test gives it a texture.
    std::vector<std::shared_ptr<CTexture>> textures = {nullptr};
};

// One data-object record as a scene file holds it.
struct ObjectRecord
{
    std::u16string name = u"object";
    std::int32_t id = 0;
    std::u16string custom;
    D3DXMATRIX world = Translation(0, 0, 0);
    std::u16string resource = u"cube";
    std::int32_t noPick = 0, highlight = 0, shadow = 0, firstPassShadow = 0, pass0 = 0;
    float detail = 5.0f;
    std::int32_t pass3 = 0, animated = 0;
    float animationTime = 0.0f, onDuration = -1.0f;
    std::int32_t shown = 1;
    float offDuration = 0.0f, offTime = 0.0f;
    struct Key
    {
        D3DXVECTOR3 position;
        float length = 0.0f;
        std::int32_t linear = 1;
    };
    std::vector<Key> path;

    static D3DXMATRIX Translation(float x, float y, float z)
    {
        D3DXMATRIX m;
        return *D3DXMatrixTranslation(&m, x, y, z);
    }

    void Write(CGFXFileWriter& w) const
    {
        w.WriteInt(1);
        w.WriteText(name);
        w.WriteInt(id);
        w.WriteText(custom);
        w.WriteMatrix(world);
        w.WriteVector(D3DXVECTOR3(-9, -9, -9));
        w.WriteVector(D3DXVECTOR3(9, 9, 9));
        w.WriteText(resource);
        w.WriteInt(0);
        w.WriteInt(noPick);
        w.WriteInt(highlight);
        w.WriteInt(shadow);
        w.WriteInt(firstPassShadow);
        w.WriteInt(pass0);
        w.WriteFloat(detail);
        w.WriteInt(pass3);
        w.WriteInt(animated);
        w.WriteInt(path.empty() ? 0 : 1);
        w.WriteFloat(animationTime);
        w.WriteFloat(onDuration);
        w.WriteInt(shown);
        w.WriteFloat(offDuration);
        w.WriteFloat(offTime);
        if (path.empty())
            return;
        w.WriteInt(static_cast<std::int32_t>(path.size()));
        for (const Key& key : path) {
            w.WriteFloat(0);
            w.WriteFloat(0);
            w.WriteFloat(0);
            w.WriteFloat(1);
            w.WriteVector(key.position);
            w.WriteVector(D3DXVECTOR3(0, 0, 0));
            w.WriteFloat(key.length);
            w.WriteInt(key.linear);
        }
        w.WriteInt(0);
        w.WriteFloat(0);
        w.WriteFloat(0);
    }
};

// A scene of `cells` x `cells` map cells, with the given mesh files and objects, written as
// "<dir>/Town/Town.dms" with its companion files.
struct SceneSource
{
    int depth = 1;
    int cells = 8;
    std::vector<std::u16string> meshes = {u"cube.res"};
    // The matrix every mesh record carries.
    D3DXMATRIX meshMatrix = ObjectRecord::Translation(0, 0, 0);
    std::vector<ObjectRecord> objects;
    std::vector<std::u16string> lights;
    // The ground texture the map names (none: an untextured ground).
    std::u16string groundTexture;
    // Extra resource types written with no record after them.
    std::vector<std::int32_t> unknownResourceTypes;

    float Size() const { return 2.5f * static_cast<float>(cells); }

    // Writes the files; returns the scene file's path. `files` gets the folders and the root.
    std::u16string Write(const TempDir& dir, CGFXFilesStruct& files) const
    {
        const std::u16string root = platform::Utf8ToUtf16((dir / "Town").string());
        files.SetRoot(root);
        files.SetFolder(u"Terrain", kFolderTerrain);
        files.SetFolder(u"Res", kFolderMeshes);

        CGFXFileWriter map(gfxfile::kTerrainTag);
        map.WriteInt(cells);
        map.WriteInt(cells);
        for (int i = 0; i < cells * cells; ++i) {
            map.WriteInt(groundTexture.empty() ? 1 : 0);
            if (!groundTexture.empty()) {
                map.WriteText(groundTexture);
                continue;
            }
            map.WriteInt(0);
            map.WriteInt(0);
        }
        Save(map, dir / "Town/Terrain/Town.map");

        CGFXFileWriter particles(gfxfile::kParticleTag);
        particles.WriteInt(0);
        Save(particles, dir / "Town/Town.par");

        CGFXFileWriter lightFile(gfxfile::kLightTag);
        lightFile.WriteInt(static_cast<std::int32_t>(lights.size()));
        lightFile.WriteInt(static_cast<std::int32_t>(lights.size()));
        for (std::size_t i = 0; i < lights.size(); ++i) {
            lightFile.WriteInt(1);
            lightFile.WriteText(lights[i]);
            D3DLIGHT9 light;
            light.Position = D3DXVECTOR3(2.0f + 3.0f * static_cast<float>(i), 2, 2);
            light.Direction = D3DXVECTOR3(0, 0, 1);
            std::uint8_t bytes[sizeof light];
            std::memcpy(bytes, &light, sizeof bytes);
            lightFile.WriteBytes(bytes);
        }
        Save(lightFile, dir / "Town/Town.lgt");

        CGFXFileWriter scene(gfxfile::kSceneTag);
        scene.WriteText(u"Town");
        scene.WriteText(u"a test town");
        scene.WriteInt(depth);
        scene.WriteVector(D3DXVECTOR3(0, 5, 0));
        scene.WriteVector(D3DXVECTOR3(Size(), 5, Size()));
        scene.WriteFileName(u"Town.map");
        scene.WriteFileName(u"Town.par");
        scene.WriteFileName(u"Town.lgt");
        scene.WriteInt(static_cast<std::int32_t>(meshes.size() + unknownResourceTypes.size()));
        for (std::int32_t type : unknownResourceTypes)
            scene.WriteInt(type);
        for (const std::u16string& mesh : meshes) {
            scene.WriteInt(1);
            scene.WriteMatrix(meshMatrix);
            scene.WriteFileName(u"C:\\art\\" + mesh);
            scene.WriteInt(0);
            scene.WriteInt(0);
            const std::vector<std::uint8_t> material(68, 0);
            scene.WriteBytes(material);
        }
        scene.WriteInt(static_cast<std::int32_t>(objects.size()));
        for (const ObjectRecord& object : objects)
            object.Write(scene);
        Save(scene, dir / "Town/Town.dms");
        return root + u"/Town.dms";
    }

    static void Save(const CGFXFileWriter& writer, const std::filesystem::path& path)
    {
        std::filesystem::create_directories(path.parent_path());
        if (!writer.Save(path))
            throw std::runtime_error("cannot write " + path.string());
    }
};

inline std::unique_ptr<CResource> MakeCube(std::int32_t type)
{
    return type == CResource::kTypeMesh ? std::make_unique<CubeMesh>() : nullptr;
}

} // namespace scenefiles
