// A mesh on the device, as an ID3DXMesh is: its vertices and indices in device buffers and its
// attribute table, drawn one subset at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/MeshData.h"

namespace platform::gfx {
class Device;
class IndexBuffer;
class VertexBuffer;
} // namespace platform::gfx

class CDeviceMesh
{
public:
    // Uploads the mesh: each vertex its position, then its normal and texture coordinates when
    // the mesh has them (the mesh's vertex format); 16-bit indices when they fit. A mesh that is
    // not attribute-sorted is sorted for the upload.
    CDeviceMesh(platform::gfx::Device& device, const CMeshData& mesh);
    ~CDeviceMesh();

    std::uint32_t GetFVF() const { return fvf_; }
    const std::vector<D3DXATTRIBUTERANGE>& GetAttributeTable() const { return ranges_; }
    // Draws the faces of one attribute with the device's current states and transforms; an
    // attribute that no face carries draws nothing.
    void DrawSubset(platform::gfx::Device& device, std::uint32_t attribute) const;

private:
    std::uint32_t fvf_ = 0;
    std::uint32_t stride_ = 0;
    std::unique_ptr<platform::gfx::VertexBuffer> vertices_;
    std::unique_ptr<platform::gfx::IndexBuffer> indices_;
    std::vector<D3DXATTRIBUTERANGE> ranges_;
};
