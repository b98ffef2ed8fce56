// The reader of DirectX ".x" mesh files in their text form ("xof 0303txt 0032"): frames with
// their transformation matrices, meshes with normals, texture coordinates and materials, and
// animation sets. Geometry is kept as written (left-handed, clockwise front faces, v downwards);
// polygons are cut into triangle fans, and a vertex whose faces give it different normals is
// split, as D3DX loads them. Templates, skin weights and unknown objects are skipped.
//
// Every malformed file (truncated, wrong counts, indices out of range, absurd sizes) is refused
// with a CFileExcep that names the line; no count is trusted before it is checked against what
// remains of the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/Animation.h"
#include "engine3d/MeshData.h"

// One Mesh object of the file, with its subsets' materials (attribute i uses materials[i]).
struct CXMesh
{
    std::string name;
    CMeshData data;
    std::vector<D3DXMATERIAL> materials;
    bool skinned = false; // the file gave skin weights, which the engine does not use
};

struct CXFrame
{
    std::string name;
    D3DXMATRIX transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<CXMesh> meshes;
    std::vector<std::unique_ptr<CXFrame>> children;
};

struct CXFileData
{
    // The frames at the top of the file, in file order.
    std::vector<std::unique_ptr<CXFrame>> frames;
    // Meshes outside every frame.
    std::vector<CXMesh> meshes;
    std::vector<CAnimationSet> animationSets;
};

// Parses the text of a file; `fileName` only names it in error messages.
CXFileData ParseXFile(std::string_view text, std::u16string_view fileName = u"");
// Reads and parses a game path; a missing file throws "Cannot open a specific file".
CXFileData LoadXFile(std::u16string_view path);
