// A mesh as D3DX hands it over, held on the CPU: vertex positions with optional normals and one
// set of texture coordinates, an indexed triangle list, one attribute (subset id) per face, the
// attribute table after an attribute sort, and the materials its subsets use. The device layer
// uploads these arrays; everything here works without a device.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine3d/D3DTypes.h"
#include "engine3d/Excep.h"
#include "engine3d/Math3D.h"

// Vertex format bits, as Direct3D's flexible vertex format names them.
enum : std::uint32_t
{
    D3DFVF_XYZ = 0x002,
    D3DFVF_NORMAL = 0x010,
    D3DFVF_TEX1 = 0x100,
};

// Result codes of the mesh functions.
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// The bytes one vertex of the format takes in a vertex buffer.
std::uint32_t D3DXGetFVFVertexSize(std::uint32_t fvf);

// A material of a mesh file: the device material and the texture file it names (empty: none).
struct D3DXMATERIAL
{
    D3DMATERIAL9 MatD3D;
    std::string pTextureFilename;
};

// One subset after an attribute sort: the faces FaceStart .. FaceStart + FaceCount - 1 carry
// AttribId and use the vertices VertexStart .. VertexStart + VertexCount - 1.
struct D3DXATTRIBUTERANGE
{
    std::uint32_t AttribId = 0;
    std::uint32_t FaceStart = 0;
    std::uint32_t FaceCount = 0;
    std::uint32_t VertexStart = 0;
    std::uint32_t VertexCount = 0;
    bool operator==(const D3DXATTRIBUTERANGE&) const = default;
};

class CMeshData
{
public:
    // A mesh larger than this is refused by the loaders and builders: it cannot come from a sane
    // file, and refusing it keeps a corrupt count from allocating gigabytes.
    static constexpr std::size_t kMaxVertices = 1u << 20;
    static constexpr std::size_t kMaxFaces = 1u << 20;
    // Adjacency entry of an edge that no other face shares.
    static constexpr std::uint32_t kNoNeighbour = 0xFFFFFFFFu;

    std::size_t GetNumVertices() const { return positions.size(); }
    std::size_t GetNumFaces() const { return attributes.size(); }
    // D3DFVF_XYZ, plus D3DFVF_NORMAL and D3DFVF_TEX1 when those arrays are filled.
    std::uint32_t GetFVF() const;
    bool HasNormals() const { return !normals.empty(); }
    bool HasTexCoords() const { return !texCoords.empty(); }

    // Appends a face; the caller keeps the indices inside the vertices.
    void AddFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t attribute);

    // Sorts the faces by attribute, keeping the order of faces within one attribute, and builds
    // the attribute table (D3DXMESHOPT_ATTRSORT). The adjacency, when present, follows the faces.
    void OptimizeAttrSort();

    // Three entries per face: the face across edge 0-1, 1-2 and 2-0, or kNoNeighbour. Faces are
    // neighbours when they share an edge by identical vertex positions (so split vertices of a
    // hard edge still join); of several candidates the first face wins.
    std::vector<std::uint32_t> GenerateAdjacency() const;

    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;               // empty or one per vertex
    std::vector<D3DXVECTOR2> texCoords;             // empty or one per vertex
    std::vector<std::uint32_t> indices;             // three per face
    std::vector<std::uint32_t> attributes;          // one per face
    std::vector<D3DXATTRIBUTERANGE> attributeTable; // filled by OptimizeAttrSort
};

// Per-vertex normals: each face's normal (v1 - v0) x (v2 - v0), which faces the viewer for the
// clockwise front faces of Direct3D, normalised and summed over the faces that use the vertex,
// then normalised. Adds the normal array when the mesh has none. A vertex no face uses, or whose
// face normals cancel, gets the zero normal. D3DERR_INVALIDCALL for an index out of range.
HRESULT D3DXComputeNormals(CMeshData& mesh);

// The box around the positions: pFirstPosition points at the first vertex, stride is the bytes
// from one position to the next. D3DERR_INVALIDCALL for no vertices or null arguments.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, std::uint32_t numVertices,
                               std::uint32_t stride, D3DXVECTOR3* pMin, D3DXVECTOR3* pMax);
HRESULT D3DXComputeBoundingBox(std::span<const D3DXVECTOR3> positions, D3DXVECTOR3* pMin, D3DXVECTOR3* pMax);

// A sphere around the origin with its poles on the z axis: the vertex at +z, stacks - 1 rings of
// `slices` vertices, the vertex at -z; positions and unit normals. Needs slices >= 3, stacks >= 2
// and radius >= 0, and at most 65535 vertices (D3DERR_INVALIDCALL otherwise; mesh left empty).
HRESULT D3DXCreateSphere(float radius, std::uint32_t slices, std::uint32_t stacks, CMeshData& mesh);

// A cylinder (or cone) along the z axis from -length/2 (radius1) to +length/2 (radius2): the cap
// at -z (centre and ring), the cap at +z, then stacks + 1 rings of the side with their own normals.
// Needs slices >= 3, stacks >= 1, radii and length >= 0, at most 65535 vertices.
HRESULT D3DXCreateCylinder(float radius1, float radius2, float length, std::uint32_t slices,
                           std::uint32_t stacks, CMeshData& mesh);
