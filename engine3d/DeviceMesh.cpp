// Mesh arrays into device buffers, and the draw of one subset.
#include "engine3d/DeviceMesh.h"

#include <cstring>

#include "platform/gfx/Device.h"

namespace gfx = platform::gfx;

// Packs a mesh's separate arrays into one interleaved vertex buffer and one index buffer at
// construction, then draws ranges of them by attribute. The constructor leaves the format, stride
// and ranges that DrawSubset relies on. An empty mesh or a failed buffer creation leaves a null
// buffer, and drawing then does nothing.
CDeviceMesh::CDeviceMesh(gfx::Device& device, const CMeshData& source)
{
    CMeshData sorted;
    const CMeshData* mesh = &source;
    // DrawSubset needs each attribute's faces in contiguous runs, which the table describes. The
    // sort works on a copy because the source is const.
    if (source.attributeTable.empty() && source.GetNumFaces() > 0) {
        sorted = source;
        sorted.OptimizeAttrSort();
        mesh = &sorted;
    }
    ranges_ = mesh->attributeTable;
    fvf_ = mesh->GetFVF();
    stride_ = D3DXGetFVFVertexSize(fvf_);
    const std::size_t count = mesh->GetNumVertices();
    if (count == 0 || mesh->indices.empty())
        return;

    std::vector<std::byte> bytes(count * stride_);
    for (std::size_t i = 0; i < count; ++i) {
        std::byte* out = bytes.data() + i * stride_;
        // The order of the fields must match fvf_; with normals and texture coordinates a vertex
        // takes 12 + 12 + 8 = 32 bytes.
        std::memcpy(out, &mesh->positions[i], 12);
        out += 12;
        if (mesh->HasNormals()) {
            std::memcpy(out, &mesh->normals[i], 12);
            out += 12;
        }
        if (mesh->HasTexCoords())
            std::memcpy(out, &mesh->texCoords[i], 8);
    }
    vertices_ = device.CreateVertexBuffer(bytes.size(), fvf_, gfx::BufferUsage::Static);
    if (vertices_)
        vertices_->Write(0, bytes);

    // With 65535 vertices the highest index is 65534, which fits 16 bits; one vertex more selects
    // 32-bit indices.
    if (count <= 0xFFFF) {
        std::vector<std::uint16_t> shorts(mesh->indices.begin(), mesh->indices.end());
        indices_ =
            device.CreateIndexBuffer(shorts.size() * 2, gfx::IndexFormat::Index16, gfx::BufferUsage::Static);
        if (indices_)
            indices_->WriteItems(0, std::span(shorts));
    } else {
        indices_ = device.CreateIndexBuffer(mesh->indices.size() * 4, gfx::IndexFormat::Index32,
                                            gfx::BufferUsage::Static);
        if (indices_)
            indices_->WriteItems(0, std::span(mesh->indices));
    }
}

CDeviceMesh::~CDeviceMesh() = default;

void CDeviceMesh::DrawSubset(gfx::Device& device, std::uint32_t attribute) const
{
    if (!vertices_ || !indices_)
        return;
    for (const D3DXATTRIBUTERANGE& range : ranges_) {
        if (range.AttribId != attribute || range.FaceCount == 0)
            continue;
        device.SetFVF(fvf_);
        device.SetStreamSource(vertices_.get(), 0, stride_);
        device.SetIndices(indices_.get());
        // Faces become indices by a factor of three: a range with FaceStart 10 starts at index 30.
        device.DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, int(range.VertexStart),
                                    int(range.VertexCount), int(range.FaceStart * 3), int(range.FaceCount));
    }
}
