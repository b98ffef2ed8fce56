// Static meshes and frame hierarchies built from parsed ".x" files.
#include "engine3d/FrameHierarchy.h"

#include <algorithm>
#include <functional>

#include "engine3d/BoundingBox.h"
#include "engine3d/DeviceRecords.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/Excep.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/TextureLoader.h"
#include "platform/Text.h"

namespace {

// Turns a parsed .x file either into one merged mesh with the frame transforms baked into its
// vertices, or into a tree of frames that keeps its matrices so that it can be posed repeatedly.
// For the tree, Load has a MeshHeirarchy build the frames and containers, then gives the
// controller the address of each frame's matrix. SetTime animates those matrices, combines them
// down the tree and recomputes the bounds, in that order. Draw uses the combined matrices as they
// stand, so it shows the last pose set.
D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATERIAL GreyMaterial(float alpha)
{
    D3DXMATERIAL material;
    material.MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, alpha};
    material.MatD3D.Ambient = {0.5f, 0.5f, 0.5f, alpha};
    return material;
}

// Every mesh of the file with the combined matrix of its frame, in file order (a frame's own
// meshes before its children's).
void CollectMeshes(const CXFrame& frame, const D3DXMATRIX& parent,
                   std::vector<std::pair<const CXMesh*, D3DXMATRIX>>& out)
{
    // D3DX transforms row vectors, so the left factor acts first: a frame moved by 1 under a
    // parent scaled by 2 has its origin at 2, while the reverse order would leave it at 1.
    const D3DXMATRIX combined = frame.transform * parent;
    for (const CXMesh& mesh : frame.meshes)
        out.emplace_back(&mesh, combined);
    for (const auto& child : frame.children)
        CollectMeshes(*child, combined, out);
}

// Visits a frame before its children and finishes one child's subtree before the next; FindFrame
// relies on this order for its first match.
void ForEachFrame(CFrame& frame, const std::function<void(CFrame&)>& visit)
{
    visit(frame);
    for (const auto& child : frame.children)
        ForEachFrame(*child, visit);
}

std::unique_ptr<CFrame> BuildFrame(const CXFrame& source, MeshHeirarchy& allocator)
{
    std::unique_ptr<CFrame> frame = allocator.CreateFrame(source.name);
    frame->TransformationMatrix = source.transform;
    // CreateMeshContainer returns null for a mesh without vertices; skipping it here lets the
    // later walks dereference the containers without a test.
    for (const CXMesh& mesh : source.meshes)
        if (auto container = allocator.CreateMeshContainer(mesh.name, mesh.data, mesh.materials))
            frame->meshContainers.push_back(std::move(container));
    for (const auto& child : source.children)
        frame->children.push_back(BuildFrame(*child, allocator));
    return frame;
}

} // namespace

// ---- The static mesh ----

CLoadedMesh LoadMeshFromX(const CXFileData& file, std::u16string_view fileName)
{
    std::vector<std::pair<const CXMesh*, D3DXMATRIX>> parts;
    for (const CXMesh& mesh : file.meshes)
        parts.emplace_back(&mesh, Identity());
    for (const auto& frame : file.frames)
        CollectMeshes(*frame, Identity(), parts);
    if (parts.empty())
        throw CFileExcep(u"The .x file holds no mesh" +
                         (fileName.empty() ? u"" : u": " + std::u16string(fileName)));

    // The merged arrays run in parallel, one entry per vertex, so one mesh with normals or
    // coordinates obliges all the others to have them too.
    bool anyNormals = false, anyTexCoords = false;
    std::size_t vertices = 0, faces = 0;
    for (const auto& [mesh, matrix] : parts) {
        anyNormals = anyNormals || mesh->data.HasNormals();
        anyTexCoords = anyTexCoords || mesh->data.HasTexCoords();
        vertices += mesh->data.GetNumVertices();
        faces += mesh->data.GetNumFaces();
    }
    if (vertices > CMeshData::kMaxVertices || faces > CMeshData::kMaxFaces)
        throw CFileExcep(u"The .x file's meshes are too large");
    // D3DX refuses a file whose meshes hold nothing to draw.
    if (vertices == 0)
        throw CFileExcep(u"the loaded mesh has no data" +
                         (fileName.empty() ? u"" : u": " + std::u16string(fileName)));

    CLoadedMesh out;
    CMeshData& merged = out.mesh;
    for (const auto& [mesh, matrix] : parts) {
        CMeshData part = mesh->data;
        if (anyNormals && !part.HasNormals())
            D3DXComputeNormals(part);
        if (anyTexCoords && !part.HasTexCoords())
            part.texCoords.assign(part.GetNumVertices(), D3DXVECTOR2());

        // Both offsets are taken before this part is appended. After a first part of 24 vertices
        // and 2 materials, index 5 of the second becomes 29 and attribute 1 becomes 3.
        const auto base = static_cast<std::uint32_t>(merged.positions.size());
        const auto firstMaterial = static_cast<std::uint32_t>(out.materials.size());
        for (D3DXVECTOR3& p : part.positions)
            D3DXVec3TransformCoord(&p, &p, &matrix);
        // Normals take no translation, and are brought back to length one because a frame that
        // scales by 2 would leave them twice as long.
        for (D3DXVECTOR3& n : part.normals) {
            D3DXVec3TransformNormal(&n, &n, &matrix);
            D3DXVec3Normalize(&n, &n);
        }
        merged.positions.insert(merged.positions.end(), part.positions.begin(), part.positions.end());
        merged.normals.insert(merged.normals.end(), part.normals.begin(), part.normals.end());
        merged.texCoords.insert(merged.texCoords.end(), part.texCoords.begin(), part.texCoords.end());
        for (std::uint32_t index : part.indices)
            merged.indices.push_back(base + index);
        for (std::uint32_t attribute : part.attributes)
            merged.attributes.push_back(firstMaterial + attribute);
        // The grey material takes up a number of its own; without it the next part would begin at
        // the same number and share this part's subset.
        if (mesh->materials.empty())
            out.materials.push_back(GreyMaterial(1.0f));
        else
            out.materials.insert(out.materials.end(), mesh->materials.begin(), mesh->materials.end());
    }
    // Sorting regroups the faces by subset, and the adjacency is listed per face, so it has to be
    // generated afterwards.
    merged.OptimizeAttrSort();
    out.adjacency = merged.GenerateAdjacency();
    return out;
}

CLoadedMesh LoadMeshFromX(std::u16string_view path)
{
    return LoadMeshFromX(LoadXFile(path), path);
}

// ---- MeshHeirarchy ----

std::unique_ptr<CFrame> MeshHeirarchy::CreateFrame(std::string_view name)
{
    auto frame = std::make_unique<CFrame>();
    // Several unnamed frames end up sharing this name, and FindFrame then returns the first it
    // meets.
    frame->Name = name.empty() ? "Frame" : std::string(name);
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    D3DXMatrixIdentity(&frame->CombinedTransformationMatrix);
    return frame;
}

std::unique_ptr<CMeshContainer> MeshHeirarchy::CreateMeshContainer(std::string_view name, CMeshData mesh,
                                                                   std::vector<D3DXMATERIAL> materials)
{
    if (mesh.GetNumVertices() == 0)
        return nullptr;
    auto container = std::make_unique<CMeshContainer>();
    container->Name = name.empty() ? "Mesh" : std::string(name);
    if (!mesh.HasNormals())
        CheckD3DResult(D3DXComputeNormals(mesh));
    CheckD3DResult(D3DXComputeBoundingBox(mesh.positions, &container->localMin, &container->localMax));
    container->worldMin = container->localMin;
    container->worldMax = container->localMax;
    container->adjacency = mesh.GenerateAdjacency();
    // Moved only now, since the normals, the box and the adjacency above are all taken from the
    // parameter.
    container->mesh = std::move(mesh);

    // DrawMeshContainer loops over the materials, so an empty list would draw nothing.
    if (materials.empty())
        materials.push_back(GreyMaterial(0.0f));
    container->textures.resize(materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string& texture = materials[i].pTextureFilename;
        if (!texture.empty() && host_)
            container->textures[i] = host_->LoadTextureScaled(TexturePathInFolder(textureFolder_, texture));
    }
    container->materials = std::move(materials);
    return container;
}

void MeshHeirarchy::SetTexturePath(std::u16string_view path)
{
    textureFolder_ = GetDirectoryName(path);
    if (textureFolder_.empty())
        textureFolder_ = u".";
}

// ---- CFrameHierarchy ----

void CFrameHierarchy::Load(std::u16string_view path, CSceneHost* host)
{
    // Parsing comes first: if LoadXFile throws, the other overload has not yet released the
    // hierarchy loaded before.
    Load(LoadXFile(path), path, host);
}

void CFrameHierarchy::Load(const CXFileData& file, std::u16string_view path, CSceneHost* host)
{
    // From here on a failure does not bring the previous hierarchy back.
    Release();
    MeshHeirarchy allocator(host);
    allocator.SetTexturePath(path);

    // One frame at the top is the root; several, or meshes outside every frame, hang under an
    // unnamed root.
    if (file.frames.size() == 1 && file.meshes.empty())
        root_ = BuildFrame(*file.frames.front(), allocator);
    else {
        // CreateFrame turns the empty name into "Frame" and sets an identity matrix, so by itself
        // the added root moves nothing beneath it.
        root_ = allocator.CreateFrame({});
        for (const CXMesh& mesh : file.meshes)
            if (auto container = allocator.CreateMeshContainer(mesh.name, mesh.data, mesh.materials))
                root_->meshContainers.push_back(std::move(container));
        for (const auto& frame : file.frames)
            root_->children.push_back(BuildFrame(*frame, allocator));
    }

    if (!file.animationSets.empty()) {
        controller_ = std::make_unique<CAnimationController>(file.animationSets);
        // Registered once the tree is complete, under the frame names. Each frame is held by a
        // unique_ptr, so the address passed here stays valid until the frame is destroyed.
        ForEachFrame(*root_, [this](CFrame& frame) {
            controller_->RegisterAnimationOutput(frame.Name, &frame.TransformationMatrix);
        });
    }
    path_ = path;
    // Until the first SetTime the world boxes are the local ones.
    ComputeBounds();
}

void CFrameHierarchy::SetTime(double seconds, const D3DXMATRIX& world)
{
    if (!root_)
        return;
    // The controller runs first because it writes the relative matrices that UpdateFrameMatrices
    // combines; without one the frames keep the transforms of the file.
    if (controller_)
        controller_->SetTime(seconds);
    UpdateFrameMatrices(*root_, &world);
    ComputeBounds();
}

void CFrameHierarchy::UpdateFrameMatrices(CFrame& frame, const D3DXMATRIX* parent)
{
    frame.CombinedTransformationMatrix =
        parent ? frame.TransformationMatrix * *parent : frame.TransformationMatrix;
    for (const auto& container : frame.meshContainers) {
        // Starts again from the local box each time, because Transform works in place; otherwise a
        // box moved by 5 would be at 10 after a second call with the same matrix.
        container->worldMin = container->localMin;
        container->worldMax = container->localMax;
        CBoundingBox::Transform(container->worldMin, container->worldMax, frame.CombinedTransformationMatrix);
    }
    for (const auto& child : frame.children)
        UpdateFrameMatrices(*child, &frame.CombinedTransformationMatrix);
}

void CFrameHierarchy::ResetBounds()
{
    boundsMin_ = {};
    boundsMax_ = {};
    // The flag tells an empty union from a box at the origin: joined with the zero box, a single
    // box from 10 to 12 would come out as 0 to 12.
    boundsNotStarted_ = true;
}

void CFrameHierarchy::ComputeBounds()
{
    ResetBounds();
    if (!root_)
        return;
    ForEachFrame(*root_, [this](CFrame& frame) {
        for (const auto& c : frame.meshContainers) {
            if (boundsNotStarted_) {
                boundsMin_ = c->worldMin;
                boundsMax_ = c->worldMax;
                boundsNotStarted_ = false;
                continue;
            }
            boundsMin_ = {std::min(boundsMin_.x, c->worldMin.x), std::min(boundsMin_.y, c->worldMin.y),
                          std::min(boundsMin_.z, c->worldMin.z)};
            boundsMax_ = {std::max(boundsMax_.x, c->worldMax.x), std::max(boundsMax_.y, c->worldMax.y),
                          std::max(boundsMax_.z, c->worldMax.z)};
        }
    });
}

// ---- Drawing ----

void CFrameHierarchy::Draw(platform::gfx::Device& device)
{
    if (root_)
        DrawFrame(*root_, device);
}

void CFrameHierarchy::DrawFrame(CFrame& frame, platform::gfx::Device& device)
{
    for (const auto& container : frame.meshContainers)
        DrawMeshContainer(*container, frame, device);
    for (const auto& child : frame.children)
        DrawFrame(*child, device);
}

void CFrameHierarchy::DrawMeshContainer(CMeshContainer& container, const CFrame& frame,
                                        platform::gfx::Device& device)
{
    namespace gfx = platform::gfx;
    if (!container.deviceMesh)
        container.deviceMesh = std::make_unique<CDeviceMesh>(device, container.mesh);
    device.SetTransform(gfx::TransformState::World, ToDeviceMatrix(frame.CombinedTransformationMatrix));
    // The index i selects material, texture and subset alike, so the three must stay in the same
    // order.
    for (std::size_t i = 0; i < container.materials.size(); ++i) {
        device.SetMaterial(ToDeviceMaterial(container.materials[i].MatD3D));
        if (gfx::Texture* texture = DeviceTextureOf(container.textures[i].get()))
            device.SetTexture(0, texture);
        container.deviceMesh->DrawSubset(device, std::uint32_t(i));
    }
}

void CFrameHierarchy::Release()
{
    // The controller goes first, since it was given addresses of matrices inside the frames that
    // are freed next.
    controller_.reset();
    root_.reset();
    path_.clear();
    ResetBounds();
}

CFrame* CFrameHierarchy::FindFrame(std::string_view name)
{
    CFrame* found = nullptr;
    if (root_)
        ForEachFrame(*root_, [&](CFrame& frame) {
            // The walk does not stop early, so the test on found keeps the first match from being
            // replaced by a later one. The frame stays owned by the tree, and the pointer ends
            // with Release or the next Load.
            if (!found && frame.Name == name)
                found = &frame;
        });
    return found;
}
