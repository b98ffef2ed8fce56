// CPU meshes: the attribute sort, adjacency, normals, bounding boxes and the built-in shapes.
#include "engine3d/MeshData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace {

// Index buffers of the built-in shapes are 16-bit, as D3DX makes them without the 32-bit option.
constexpr std::size_t kMaxShapeVertices = 65535;

// Wraps a column number so that the last slice closes onto the first: with 8 slices, j = 8 gives
// 0. slices must not be 0; the shape builders refuse fewer than 3 before they get here.
std::uint32_t Ring(std::uint32_t j, std::uint32_t slices)
{
    return j % slices;
}

} // namespace

// Adds up the parts whose bits are set, so 0x112 (position, normal, one texture set) gives 12 + 12
// + 8 = 32. Other bits add nothing to the size.
std::uint32_t D3DXGetFVFVertexSize(std::uint32_t fvf)
{
    std::uint32_t size = 0;
    if (fvf & D3DFVF_XYZ)
        size += 12;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_TEX1)
        size += 8;
    return size;
}

std::uint32_t CMeshData::GetFVF() const
{
    std::uint32_t fvf = D3DFVF_XYZ;
    if (HasNormals())
        fvf |= D3DFVF_NORMAL;
    if (HasTexCoords())
        fvf |= D3DFVF_TEX1;
    return fvf;
}

void CMeshData::AddFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t attribute)
{
    indices.insert(indices.end(), {a, b, c});
    attributes.push_back(attribute);
}

// Sorts a list of face numbers, then rearranges both per-face arrays by that one order so indices
// and attributes stay matched. Attributes {1, 0, 1} give the order {1, 0, 2} and two ranges:
// attribute 0 with face 0, attribute 1 with faces 1 and 2. The vertex arrays are not touched, so
// the index values stay valid.
void CMeshData::OptimizeAttrSort()
{
    const std::size_t faces = GetNumFaces();
    std::vector<std::uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return attributes[a] < attributes[b]; });

    std::vector<std::uint32_t> sortedIndices(indices.size());
    std::vector<std::uint32_t> sortedAttributes(faces);
    for (std::size_t f = 0; f < faces; ++f) {
        sortedAttributes[f] = attributes[order[f]];
        std::copy_n(indices.begin() + 3 * order[f], 3, sortedIndices.begin() + 3 * f);
    }
    indices = std::move(sortedIndices);
    attributes = std::move(sortedAttributes);

    attributeTable.clear();
    for (std::size_t f = 0; f < faces;) {
        D3DXATTRIBUTERANGE range;
        range.AttribId = attributes[f];
        range.FaceStart = static_cast<std::uint32_t>(f);
        std::uint32_t low = 0xFFFFFFFFu, high = 0;
        // f is shared with the outer loop, which therefore has no step of its own. As the faces
        // are sorted by now, one run holds the whole attribute.
        while (f < faces && attributes[f] == range.AttribId) {
            for (int k = 0; k < 3; ++k) {
                low = std::min(low, indices[3 * f + k]);
                high = std::max(high, indices[3 * f + k]);
            }
            ++f;
        }
        range.FaceCount = static_cast<std::uint32_t>(f) - range.FaceStart;
        range.VertexStart = low;
        // This is the span from the lowest to the highest index, not the number of vertices used:
        // indices 4, 9 and 6 give start 4 and count 6.
        range.VertexCount = high - low + 1;
        attributeTable.push_back(range);
    }
}

std::vector<std::uint32_t> CMeshData::GenerateAdjacency() const
{
    // Vertices at the same position count as one, so the faces on both sides of a hard edge
    // (whose vertices are split for their normals) are still neighbours.
    std::map<std::tuple<float, float, float>, std::uint32_t> firstAt;
    std::vector<std::uint32_t> canonical(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v) {
        // The key compares floats exactly, without a tolerance, so positions that differ by a
        // rounding error stay separate vertices.
        const auto key = std::make_tuple(positions[v].x, positions[v].y, positions[v].z);
        canonical[v] = firstAt.try_emplace(key, static_cast<std::uint32_t>(v)).first->second;
    }
    // An index beyond the vertices is kept as it is instead of reading past canonical. It is at
    // least canonical.size(), so it can't be confused with a canonical vertex number.
    auto corner = [&](std::size_t face, int k) {
        const std::uint32_t index = indices[3 * face + k];
        return index < canonical.size() ? canonical[index] : index;
    };

    // Directed edge -> first face that has it; a neighbour runs the edge the other way.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> edgeOwner;
    const std::size_t faces = GetNumFaces();
    for (std::size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k)
            edgeOwner.try_emplace({corner(f, k), corner(f, (k + 1) % 3)}, static_cast<std::uint32_t>(f));

    std::vector<std::uint32_t> adjacency(3 * faces, kNoNeighbour);
    for (std::size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            // Looks for this edge reversed. With faces (0, 1, 2) and (2, 1, 3) at four distinct
            // positions, edge 1 of face 0 runs 1 to 2 and face 1 owns 2 to 1, so adjacency[1] = 1
            // and, the other way about, adjacency[3] = 0.
            const auto it = edgeOwner.find({corner(f, (k + 1) % 3), corner(f, k)});
            // A face with a repeated corner can find its own edge here; it must not become its own
            // neighbour.
            if (it != edgeOwner.end() && it->second != f)
                adjacency[3 * f + k] = it->second;
        }
    return adjacency;
}

HRESULT D3DXComputeNormals(CMeshData& mesh)
{
    const std::size_t count = mesh.GetNumVertices();
    // Both checks come before any write, so a refused mesh keeps its old normals. The face count
    // comes from attributes, hence the test that indices holds three entries for each face.
    if (mesh.indices.size() != 3 * mesh.GetNumFaces())
        return D3DERR_INVALIDCALL;
    if (std::any_of(mesh.indices.begin(), mesh.indices.end(),
                    [count](std::uint32_t i) { return i >= count; }))
        return D3DERR_INVALIDCALL;

    std::vector<D3DXVECTOR3> sums(count);
    for (std::size_t f = 0; f < mesh.GetNumFaces(); ++f) {
        const std::uint32_t* corner = &mesh.indices[3 * f];
        D3DXVECTOR3 e1 = mesh.positions[corner[1]] - mesh.positions[corner[0]];
        D3DXVECTOR3 e2 = mesh.positions[corner[2]] - mesh.positions[corner[0]];
        D3DXVECTOR3 normal;
        D3DXVec3Cross(&normal, &e1, &e2);
        // The cross product's length is twice the triangle's area. Normalising it first gives
        // large and small faces the same weight in the vertex sums.
        D3DXVec3Normalize(&normal, &normal);
        for (int k = 0; k < 3; ++k)
            sums[corner[k]] += normal;
    }
    for (D3DXVECTOR3& n : sums)
        D3DXVec3Normalize(&n, &n);
    mesh.normals = std::move(sums);
    return D3D_OK;
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, std::uint32_t numVertices,
                               std::uint32_t stride, D3DXVECTOR3* pMin, D3DXVECTOR3* pMax)
{
    if (!pFirstPosition || !pMin || !pMax || numVertices == 0)
        return D3DERR_INVALIDCALL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pFirstPosition);
    D3DXVECTOR3 low = *pFirstPosition, high = *pFirstPosition;
    for (std::uint32_t v = 1; v < numVertices; ++v) {
        // stride counts bytes, so positions can sit inside larger vertices.
        const auto* p = reinterpret_cast<const D3DXVECTOR3*>(bytes + static_cast<std::size_t>(v) * stride);
        low = {std::min(low.x, p->x), std::min(low.y, p->y), std::min(low.z, p->z)};
        high = {std::max(high.x, p->x), std::max(high.y, p->y), std::max(high.z, p->z)};
    }
    *pMin = low;
    *pMax = high;
    return D3D_OK;
}

HRESULT D3DXComputeBoundingBox(std::span<const D3DXVECTOR3> positions, D3DXVECTOR3* pMin, D3DXVECTOR3* pMax)
{
    // The limit is tested before the size is cut to 32 bits. An empty span passes here and is
    // refused by the other overload for its zero count.
    if (positions.size() > CMeshData::kMaxVertices)
        return D3DERR_INVALIDCALL;
    return D3DXComputeBoundingBox(positions.data(), static_cast<std::uint32_t>(positions.size()),
                                  sizeof(D3DXVECTOR3), pMin, pMax);
}

HRESULT D3DXCreateSphere(float radius, std::uint32_t slices, std::uint32_t stacks, CMeshData& mesh)
{
    mesh = CMeshData();
    // The negated comparison refuses a NaN radius too. slices and stacks are bounded one by one
    // before they are multiplied, and stacks < 2 is caught before stacks - 1 could wrap. 8 slices
    // and 6 stacks need 8 * 5 + 2 = 42 vertices.
    if (!(radius >= 0.0f) || slices < 3 || stacks < 2 || slices > kMaxShapeVertices ||
        stacks > kMaxShapeVertices || std::size_t{slices} * (stacks - 1) + 2 > kMaxShapeVertices)
        return D3DERR_INVALIDCALL;

    auto add = [&mesh, radius](const D3DXVECTOR3& unit) {
        mesh.positions.push_back(unit * radius);
        mesh.normals.push_back(unit);
    };
    add({0.0f, 0.0f, 1.0f});
    for (std::uint32_t i = 1; i < stacks; ++i) {
        // i leaves out 0 and stacks, where the poles stand alone: 4 stacks give rings at 45, 90
        // and 135 degrees from +z.
        const float theta = D3DX_PI * static_cast<float>(i) / static_cast<float>(stacks);
        for (std::uint32_t j = 0; j < slices; ++j) {
            const float phi = 2.0f * D3DX_PI * static_cast<float>(j) / static_cast<float>(slices);
            add({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    }
    add({0.0f, 0.0f, -1.0f});

    const std::uint32_t bottom = static_cast<std::uint32_t>(mesh.positions.size() - 1);
    // The 1 skips the pole at +z: with 8 slices, ring 2 and j = 8 give 1 + 16 + 0 = 17, the first
    // vertex of that ring.
    auto ringVertex = [slices](std::uint32_t ring, std::uint32_t j) {
        return 1 + ring * slices + Ring(j, slices);
    };
    for (std::uint32_t j = 0; j < slices; ++j)
        mesh.AddFace(0, ringVertex(0, j), ringVertex(0, j + 1), 0);
    // With 2 stacks there is a single ring, so this loop does nothing and the two pole fans meet
    // there.
    for (std::uint32_t ring = 0; ring + 1 < stacks - 1; ++ring)
        for (std::uint32_t j = 0; j < slices; ++j) {
            mesh.AddFace(ringVertex(ring, j), ringVertex(ring + 1, j), ringVertex(ring + 1, j + 1), 0);
            mesh.AddFace(ringVertex(ring, j), ringVertex(ring + 1, j + 1), ringVertex(ring, j + 1), 0);
        }
    for (std::uint32_t j = 0; j < slices; ++j)
        mesh.AddFace(ringVertex(stacks - 2, j), bottom, ringVertex(stacks - 2, j + 1), 0);
    mesh.OptimizeAttrSort();
    return D3D_OK;
}

HRESULT D3DXCreateCylinder(float radius1, float radius2, float length, std::uint32_t slices,
                           std::uint32_t stacks, CMeshData& mesh)
{
    mesh = CMeshData();
    // Two cap centres, two cap rings and stacks + 1 side rings make 2 + slices * (stacks + 3): 34
    // vertices for 8 slices and 1 stack.
    if (!(radius1 >= 0.0f) || !(radius2 >= 0.0f) || !(length >= 0.0f) || slices < 3 || stacks < 1 ||
        slices > kMaxShapeVertices || stacks > kMaxShapeVertices ||
        2 + std::size_t{slices} * (stacks + 3) > kMaxShapeVertices)
        return D3DERR_INVALIDCALL;

    const float half = length / 2.0f;
    auto angle = [slices](std::uint32_t j) {
        return 2.0f * D3DX_PI * static_cast<float>(j) / static_cast<float>(slices);
    };
    auto add = [&mesh](const D3DXVECTOR3& position, const D3DXVECTOR3& normal) {
        mesh.positions.push_back(position);
        mesh.normals.push_back(normal);
    };

    // Caps: centre then ring; the -z cap faces down, the +z cap up.
    const float capZ[2] = {-half, half};
    const float capRadius[2] = {radius1, radius2};
    for (int cap = 0; cap < 2; ++cap) {
        const D3DXVECTOR3 normal(0.0f, 0.0f, cap == 0 ? -1.0f : 1.0f);
        add({0.0f, 0.0f, capZ[cap]}, normal);
        for (std::uint32_t j = 0; j < slices; ++j)
            add({capRadius[cap] * std::cos(angle(j)), capRadius[cap] * std::sin(angle(j)), capZ[cap]},
                normal);
    }
    // Side rings from -z to +z; the normal leans along z by the slope of a cone.
    const std::uint32_t sideStart = 2 * (slices + 1);
    for (std::uint32_t k = 0; k <= stacks; ++k) {
        const float s = static_cast<float>(k) / static_cast<float>(stacks);
        const float r = radius1 + (radius2 - radius1) * s;
        for (std::uint32_t j = 0; j < slices; ++j) {
            // At right angles to the slanted side, whose radius changes by radius2 - radius1 over
            // length. Radii 3 and 0 with length 4 give 4 outwards and 3 along z, normalised to 0.8
            // and 0.6.
            D3DXVECTOR3 normal(std::cos(angle(j)) * length, std::sin(angle(j)) * length, radius1 - radius2);
            D3DXVec3Normalize(&normal, &normal);
            add({r * std::cos(angle(j)), r * std::sin(angle(j)), -half + length * s}, normal);
        }
    }

    const std::uint32_t top = slices + 1;
    // j + 1 comes before j here, the reverse of the +z cap, so the face normal points to -z.
    for (std::uint32_t j = 0; j < slices; ++j)
        mesh.AddFace(0, 1 + Ring(j + 1, slices), 1 + Ring(j, slices), 0);
    for (std::uint32_t j = 0; j < slices; ++j)
        mesh.AddFace(top, top + 1 + Ring(j, slices), top + 1 + Ring(j + 1, slices), 0);
    auto side = [&](std::uint32_t ring, std::uint32_t j) {
        return sideStart + ring * slices + Ring(j, slices);
    };
    for (std::uint32_t k = 0; k < stacks; ++k)
        for (std::uint32_t j = 0; j < slices; ++j) {
            // Ring k + 1 is above ring k.
            mesh.AddFace(side(k + 1, j), side(k, j), side(k, j + 1), 0);
            mesh.AddFace(side(k + 1, j), side(k, j + 1), side(k + 1, j + 1), 0);
        }
    mesh.OptimizeAttrSort();
    return D3D_OK;
}
