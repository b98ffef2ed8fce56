// The static mesh resource and the light model.
#include "engine3d/Mesh.h"

#include <cstring>

#include "engine3d/Excep.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/GFXFile.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/Singletons.h"
#include "engine3d/TextureLoader.h"

namespace {

// Keeps a static mesh in CPU memory and copies it to a device only when it is drawn. LoadX and
// SetMesh both start from Clear, then fill the geometry, the per-subset arrays and the local box,
// and set loaded_ last. Picking and drawing test that flag first. Load and Save handle the scene
// record, whose material and two integers are kept apart from the subset materials and survive
// Clear.
D3DMATERIAL9 MakeMaterial(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient, D3DCOLORVALUE specular)
{
    D3DMATERIAL9 m;
    m.Diffuse = diffuse;
    m.Ambient = ambient;
    m.Specular = specular;
    m.Emissive = {0, 0, 0, 1};
    m.Power = 0.6f;
    return m;
}

} // namespace

CMesh::CMesh() : recordMaterial_(MakeMaterial({1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}))
{
    SetTypeAndBucket(kTypeMesh, kBucketMeshes);
}

CMesh::~CMesh() = default;

// The base constructor has already set type, bucket and a white record material; only the material
// is replaced here, so a light model is still filed as a mesh.
CLightMesh::CLightMesh()
{
    recordMaterial_ = MakeMaterial({1, 1, 0.6f, 1}, {1, 1, 0.6f, 1}, {0, 0, 0, 1});
}

int CMesh::Load(CGFXFileLoader& loader, const CGFXFilesStruct& files)
{
    CResource::Load(loader, files);
    // The text is kept as read because path is rewritten below; Save needs the original so that a
    // later Load can build the path again.
    fileText_ = loader.ReadFileName();
    std::u16string path = GetFileName(fileText_);
    files.BuildPath(path, 2, true);
    const int result = LoadX(path);
    // LoadX sets the path only on success; setting it here also covers a failed load.
    SetPath(path);
    const std::u16string name = GetFileName(fileText_);
    // The size test keeps size() - 4 from wrapping round; names of four characters or fewer give
    // an empty name.
    SetName(name.size() >= 4 ? name.substr(0, name.size() - 4) : std::u16string());
    // Read even when LoadX returned 0, so the loader still moves past the whole record.
    recordValues_[0] = loader.ReadInt();
    recordValues_[1] = loader.ReadInt();
    loader.ReadByteCount(); // the length is not trusted; the record is always 68 bytes
    loader.ReadBytes(&recordMaterial_, sizeof recordMaterial_);
    return result;
}

void CMesh::Save(CGFXFileWriter& writer, const CGFXFilesStruct& files) const
{
    CResource::Save(writer, files);
    writer.WriteFileName(fileText_);
    writer.WriteInt(recordValues_[0]);
    writer.WriteInt(recordValues_[1]);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&recordMaterial_);
    writer.WriteBytes(std::span(bytes, sizeof recordMaterial_));
}

void CMesh::Clear()
{
    mesh_ = CMeshData();
    loaded_ = false;
    materials_.clear();
    textures_.clear();
    textureNames_.clear();
    localMin_ = localMax_ = D3DXVECTOR3();
    deviceMesh_.reset();
    meshDevice_ = nullptr;
}

int CMesh::LoadX(std::u16string_view path)
{
    Clear();
    CLoadedMesh loaded;
    try {
        loaded = LoadMeshFromX(path);
    } catch (const CFileExcep&) {
        return 0; // the scene loader drops the resource
    }
    const std::u16string folder = GetDirectoryName(path);
    // Sized up front so that index i means the same subset in each array; a subset without a
    // texture keeps a null pointer and an empty name.
    std::vector<std::shared_ptr<CTexture>> textures(loaded.materials.size());
    std::vector<std::u16string> names(loaded.materials.size());
    std::vector<D3DMATERIAL9> materials;
    for (std::size_t i = 0; i < loaded.materials.size(); ++i) {
        D3DMATERIAL9 material = loaded.materials[i].MatD3D;
        material.Ambient = material.Diffuse;
        materials.push_back(material);
        const std::string& file = loaded.materials[i].pTextureFilename;
        if (file.empty())
            continue;
        names[i] = TexturePathInFolder(folder, file);
        textures[i] = LoadTextureScaled(*GetD3DDeviceSingleton(), names[i]);
    }
    // Members change only after each texture has loaded, so an exception from the loop leaves the
    // mesh empty as Clear left it.
    mesh_ = std::move(loaded.mesh);
    materials_ = std::move(materials);
    textures_ = std::move(textures);
    textureNames_ = std::move(names);
    SetPath(path);
    if (mesh_.GetNumVertices() > 0)
        CheckD3DResult(D3DXComputeBoundingBox(mesh_.positions, &localMin_, &localMax_));
    loaded_ = true;
    return 1;
}

void CMesh::SetMesh(CMeshData mesh, std::vector<D3DMATERIAL9> materials)
{
    Clear();
    // An existing attribute table is taken to mean the faces are already sorted by subset.
    if (mesh.attributeTable.empty())
        mesh.OptimizeAttrSort();
    mesh_ = std::move(mesh);
    materials_ = std::move(materials);
    textures_.resize(materials_.size());
    textureNames_.resize(materials_.size());
    if (mesh_.GetNumVertices() > 0)
        CheckD3DResult(D3DXComputeBoundingBox(mesh_.positions, &localMin_, &localMax_));
    loaded_ = true;
}

void CMesh::GetLocalBox(D3DXVECTOR3& minCorner, D3DXVECTOR3& maxCorner) const
{
    minCorner = localMin_;
    maxCorner = localMax_;
}

bool CMesh::IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const
{
    return loaded_ && D3DXIntersect(mesh_.positions, mesh_.indices, &origin, &direction).hit;
}

CTexture* CMesh::GetSubsetTexture(std::size_t subset) const
{
    return subset < textures_.size() ? textures_[subset].get() : nullptr;
}

void CMesh::DrawSubset(platform::gfx::Device& device, std::size_t subset)
{
    // A mesh made in memory has no materials and draws as its one subset 0.
    const std::size_t subsets = materials_.empty() ? 1 : materials_.size();
    if (!loaded_ || subset >= subsets)
        return;
    // Only one device copy is held, so drawing on a different device rebuilds it.
    if (!deviceMesh_ || meshDevice_ != &device) {
        deviceMesh_ = std::make_unique<CDeviceMesh>(device, mesh_);
        meshDevice_ = &device;
    }
    deviceMesh_->DrawSubset(device, std::uint32_t(subset));
}
