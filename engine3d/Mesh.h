// A static mesh resource: the mesh of an ".x" file with a material and a texture per subset,
// placed by the scene's objects and drawn by the renderer one subset at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/D3DTypes.h"
#include "engine3d/DeviceMesh.h"
#include "engine3d/MeshData.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Resource.h"
#include "engine3d/SceneHost.h"

class CGFXFileWriter;

class CMesh : public CResource, public CMeshShape
{
public:
    CMesh();
    ~CMesh() override;

    // The scene record: 'M' world matrix, 'l' mesh file (made a path with folder slot 2 under the
    // root), two 'n' values, a 'b' block of the record material. The name is the file name
    // without its last four characters. Returns LoadX's result.
    int Load(CGFXFileLoader& loader, const CGFXFilesStruct& files) override;
    // Writes the record Load reads.
    void Save(CGFXFileWriter& writer, const CGFXFilesStruct& files) const override;
    // Loads the mesh of the file (attribute-sorted), each subset's material with its ambient set
    // to its diffuse, and each subset's texture from the file's folder. 1, or 0 with the mesh left
    // empty when the file is missing or malformed; a texture that cannot be loaded throws code 5.
    int LoadX(std::u16string_view path);
    // A mesh made in memory (the light models), one material per subset, no textures.
    void SetMesh(CMeshData mesh, std::vector<D3DMATERIAL9> materials);

    // The mesh on the CPU (CMeshData), as picking reads it; null while empty.
    void* GetD3DObject() override { return loaded_ ? &mesh_ : nullptr; }

    void GetLocalBox(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner) const override;
    bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const override;
    std::size_t GetSubsetCount() const override { return materials_.size(); }
    // Null for a subset without a texture, or one the mesh does not have.
    CTexture* GetSubsetTexture(std::size_t subset) const override;
    // Draws one subset's faces with the device's current states and world transform; a subset
    // the mesh has no material for draws nothing (a mesh without materials draws its subset 0).
    // The mesh goes to the device at its first draw.
    void DrawSubset(platform::gfx::Device& device, std::size_t subset) override;

    const CMeshData& GetMeshData() const { return mesh_; }
    const D3DMATERIAL9& GetSubsetMaterial(std::size_t subset) const { return materials_.at(subset); }
    const std::u16string& GetTextureName(std::size_t subset) const { return textureNames_.at(subset); }
    const D3DMATERIAL9& GetRecordMaterial() const { return recordMaterial_; }
    const std::array<std::int32_t, 2>& GetRecordValues() const { return recordValues_; }

protected:
    D3DMATERIAL9 recordMaterial_;

private:
    void Clear();

    CMeshData mesh_;
    bool loaded_ = false;
    std::vector<D3DMATERIAL9> materials_;
    std::vector<std::shared_ptr<CTexture>> textures_;
    std::vector<std::u16string> textureNames_; // full paths, empty where none
    std::array<std::int32_t, 2> recordValues_{};
    std::u16string fileText_; // the 'l' text as the record gave it
    D3DXVECTOR3 localMin_, localMax_;
    std::unique_ptr<CDeviceMesh> deviceMesh_;
    platform::gfx::Device* meshDevice_ = nullptr;
};

// The visible model of a scene light: a CMesh with a light-coloured record material.
class CLightMesh : public CMesh
{
public:
    CLightMesh();
};
