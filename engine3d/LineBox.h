// The debug outline of a box: the twelve edges as a white line list, in a vertex buffer of the D3D
// device singleton when there is one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine3d/Math3D.h"
#include "engine3d/Resource.h"

namespace platform::gfx {
class Device;
class VertexBuffer;
} // namespace platform::gfx

class CLineBox : public CResource
{
public:
    static constexpr int kVertexCount = 24;
    static constexpr std::uint32_t kFVF = 0x042; // XYZ | DIFFUSE
    struct Vertex
    {
        D3DXVECTOR3 position;
        std::uint32_t colour = 0xFFFFFFFF;
    };
    static_assert(sizeof(Vertex) == 16);

    CLineBox();
    ~CLineBox() override;

    // The edges of the box between two opposite corners. The vertex buffer is made at the first
    // build (when a device is registered) and refilled by later ones.
    void Build(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
    // The vertex buffer; null while there is none.
    void* GetD3DObject() override;
    const std::array<Vertex, kVertexCount>& GetVertices() const { return vertices_; }
    // Twelve lines from the buffer, with the device's current states and world transform.
    void Draw(platform::gfx::Device& device) const;

private:
    std::array<Vertex, kVertexCount> vertices_{};
    std::unique_ptr<platform::gfx::VertexBuffer> buffer_;
};
