// The debug outline of a box.
#include "engine3d/LineBox.h"

#include <algorithm>

#include "engine3d/Singletons.h"
#include "platform/gfx/Device.h"

namespace gfx = platform::gfx;

// Build turns two opposite corners into twelve edges of two vertices each and copies them to a
// vertex buffer, which Draw issues as a line list. Without a device no buffer is made and Draw
// does nothing. A later Build tries again.
CLineBox::CLineBox()
{
    SetTypeAndBucket(kTypeOther, kBucketLineBoxes);
}

CLineBox::~CLineBox() = default;

void CLineBox::Build(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    // Sorting each axis lets the two corners come in either order.
    const D3DXVECTOR3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const D3DXVECTOR3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    // Bit 0 of the index picks x, bit 1 y and bit 2 z, low when clear and high when set: corner 5
    // is (hi.x, lo.y, hi.z).
    auto corner = [&](int i) {
        return D3DXVECTOR3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    // Corners differ in one bit along each edge: four edges per axis.
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int e = 0; e < 12; ++e) {
        vertices_[std::size_t(e) * 2] = {corner(kEdges[e][0]), 0xFFFFFFFF};
        vertices_[std::size_t(e) * 2 + 1] = {corner(kEdges[e][1]), 0xFFFFFFFF};
    }
    if (!buffer_ && HasSingleton(kSingletonD3DDevice))
        buffer_ =
            GetD3DDeviceSingleton()->CreateVertexBuffer(sizeof vertices_, kFVF, gfx::BufferUsage::Static);
    if (buffer_)
        buffer_->WriteItems(0, std::span(vertices_));
}

void* CLineBox::GetD3DObject()
{
    return buffer_.get();
}

void CLineBox::Draw(gfx::Device& device) const
{
    if (!buffer_)
        return;
    device.SetFVF(kFVF);
    device.SetStreamSource(buffer_.get(), 0, sizeof(Vertex));
    device.DrawPrimitive(gfx::PrimitiveType::LineList, 0, 12);
}
