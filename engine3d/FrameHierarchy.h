// Meshes loaded from ".x" files as D3DX loads them, on the CPU: the static mesh of
// D3DXLoadMeshFromX (every mesh of the file in one, under its frames' transforms, one subset per
// material) and the frame hierarchy of D3DXLoadMeshHierarchyFromX (frames with their matrices,
// mesh containers with boxes, and the animation controller), which CFrameHierarchy poses and
// bounds, and draws on the device (each mesh container uploads its arrays at its first draw).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/Animation.h"
#include "engine3d/DeviceMesh.h"
#include "engine3d/MeshData.h"
#include "engine3d/SceneHost.h"
#include "engine3d/XFile.h"

// The mesh of D3DXLoadMeshFromX, attribute-sorted, with its adjacency.
struct CLoadedMesh
{
    CMeshData mesh;
    std::vector<D3DXMATERIAL> materials;  // one per subset
    std::vector<std::uint32_t> adjacency; // three per face
};

// All meshes of the file in one: positions and normals moved by the combined matrix of their
// frame, materials appended in file order, subsets renumbered. When only some meshes carry
// normals or texture coordinates, the others get computed normals and zero coordinates. A mesh
// without a material list gets one mid-grey material, so that every subset is drawn. A file
// without meshes is refused ("The .x file holds no mesh").
CLoadedMesh LoadMeshFromX(const CXFileData& file, std::u16string_view fileName = u"");
CLoadedMesh LoadMeshFromX(std::u16string_view path);

struct CMeshContainer
{
    std::string Name;
    CMeshData mesh;                                  // always with normals
    std::vector<D3DXMATERIAL> materials;             // at least one
    std::vector<std::shared_ptr<CTexture>> textures; // one per material, null where none
    std::vector<std::uint32_t> adjacency;            // three per face
    D3DXVECTOR3 localMin, localMax;                  // in the frame's space
    D3DXVECTOR3 worldMin, worldMax;                  // under the frame's combined matrix
    std::unique_ptr<CDeviceMesh> deviceMesh;         // made at the first draw
};

struct CFrame
{
    std::string Name;
    D3DXMATRIX TransformationMatrix;         // relative to the parent; animated
    D3DXMATRIX CombinedTransformationMatrix; // to world, after UpdateFrameMatrices
    std::vector<std::unique_ptr<CMeshContainer>> meshContainers;
    std::vector<std::unique_ptr<CFrame>> children; // the first child, then its siblings
};

// Makes the frames and mesh containers of a hierarchy while it loads; textures come from the
// scene host (none when it is null) under the texture folder.
class MeshHeirarchy
{
public:
    explicit MeshHeirarchy(CSceneHost* host = nullptr) : host_(host) {}

    // Named "Frame" when the file gives no name; both matrices identity.
    std::unique_ptr<CFrame> CreateFrame(std::string_view name);
    // Named "Mesh" when unnamed. A mesh without normals gets computed ones; no materials give one
    // grey material (diffuse and ambient 0.5, alpha 0); textures load as "folder\name".
    std::unique_ptr<CMeshContainer> CreateMeshContainer(std::string_view name, CMeshData mesh,
                                                        std::vector<D3DXMATERIAL> materials);
    // The folder part of the path, or "." when it has none.
    void SetTexturePath(std::u16string_view path);
    const std::u16string& GetTextureFolder() const { return textureFolder_; }

private:
    CSceneHost* host_;
    std::u16string textureFolder_ = u".";
};

// The animated hierarchy of a CDynamicMesh: posed at a time under a world matrix, with the bounds
// of all its mesh containers. It holds the pose of the last object that used it.
class CFrameHierarchy
{
public:
    CFrameHierarchy() = default;
    CFrameHierarchy(const CFrameHierarchy&) = delete;
    CFrameHierarchy& operator=(const CFrameHierarchy&) = delete;

    // Loads the file (CFileExcep for a missing or malformed one; texture failures throw code 5),
    // then computes the bounds from the containers' local boxes.
    void Load(std::u16string_view path, CSceneHost* host);
    // The same from a parsed file; `path` gives the texture folder.
    void Load(const CXFileData& file, std::u16string_view path, CSceneHost* host);

    // Sets the animation (when there is one) to an absolute time in seconds, then updates the
    // matrices under the world matrix and recomputes the bounds.
    void SetTime(double seconds, const D3DXMATRIX& world);
    // combined = transformation x parent (or the transformation alone without a parent), for the
    // frame and, recursively, its children; moves the containers' world boxes.
    void UpdateFrameMatrices(CFrame& frame, const D3DXMATRIX* parent);
    // The union of the world boxes of every mesh container; zero when there is none.
    void ComputeBounds();

    // Draws every mesh container, frame by frame (siblings, then children), as last posed.
    void Draw(platform::gfx::Device& device);
    void DrawFrame(CFrame& frame, platform::gfx::Device& device);
    // World = the frame's combined matrix; then per material in order: the material, its texture
    // on stage 0 when it has one (otherwise the stage keeps what it had), and its subset.
    void DrawMeshContainer(CMeshContainer& container, const CFrame& frame, platform::gfx::Device& device);

    void Release();

    const std::u16string& GetPath() const { return path_; }
    CFrame* GetRoot() { return root_.get(); }
    CAnimationController* GetAnimationController() { return controller_.get(); }
    CFrame* FindFrame(std::string_view name);
    const D3DXVECTOR3& GetBoundsMin() const { return boundsMin_; }
    const D3DXVECTOR3& GetBoundsMax() const { return boundsMax_; }

private:
    void ResetBounds();

    std::u16string path_;
    std::unique_ptr<CFrame> root_;
    std::unique_ptr<CAnimationController> controller_;
    bool boundsNotStarted_ = true;
    D3DXVECTOR3 boundsMin_;
    D3DXVECTOR3 boundsMax_;
};
