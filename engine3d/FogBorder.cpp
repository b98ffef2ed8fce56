// The fog border's strips.
#include "engine3d/FogBorder.h"

#include "engine3d/DeviceTexture.h"
#include "engine3d/GeoMap.h"

namespace gfx = platform::gfx;

namespace {

// The texture's fade runs from v = 0 (clear, at the ground) to v = 1 (fog, outside); each side's
// quad turns the coordinates so that v grows away from the ground.
std::array<TerrainVertex, 6> Quad(int side)
{
    const D3DXVECTOR3 up(0, 1, 0);
    // The unit square's corners in the order (0,0) (1,0) (1,1) (0,1) of x and z.
    const float xs[4] = {0, 1, 1, 0};
    const float zs[4] = {0, 0, 1, 1};
    float v[4];
    for (int i = 0; i < 4; ++i) {
        // On the west side the outer edge x = 0 gets v = 1 and the inner edge x = 1 gets v = 0;
        // the east side is the mirror image. South and the default side do the same along z.
        switch (side) {
        case CFogBorder::kWest:
            v[i] = 1.0f - xs[i];
            break;
        case CFogBorder::kEast:
            v[i] = xs[i];
            break;
        case CFogBorder::kSouth:
            v[i] = 1.0f - zs[i];
            break;
        default:
            v[i] = zs[i];
            break;
        }
    }
    // The other texture coordinate runs along the strip: z for west and east, x for the remaining
    // two.
    const bool alongX = side == CFogBorder::kWest || side == CFogBorder::kEast;
    auto vertex = [&](int i) {
        return TerrainVertex{D3DXVECTOR3(xs[i], 0, zs[i]), up, 0xFFFFFFFFu, alongX ? zs[i] : xs[i], v[i]};
    };
    // Two triangles that face up under the renderer's culling (the same winding as the ground).
    return {vertex(0), vertex(2), vertex(3), vertex(0), vertex(1), vertex(2)};
}

} // namespace

void CFogBorder::Init(gfx::Device& device, std::shared_ptr<CTexture> texture)
{
    texture_ = std::move(texture);
    for (int side = 0; side < kSides; ++side) {
        const auto vertices = Quad(side);
        auto buffer =
            device.CreateVertexBuffer(sizeof vertices, CTerrainCell::kFVF, gfx::BufferUsage::Static);
        if (buffer)
            buffer->WriteItems(0, std::span<const TerrainVertex>(vertices));
        quads_[static_cast<std::size_t>(side)] = std::move(buffer);
    }
    // Until Place is called, every strip is the bare unit square at the origin.
    for (auto& m : matrices_)
        D3DXMatrixIdentity(&m);
}

void CFogBorder::Place(float width, float height, float depth)
{
    struct Strip
    {
        float sx, sz, tx, tz;
    };
    // Row i is used with quads_[i], so the rows must keep the order of the side constants. With
    // width 100, height 80 and depth 10, the first row covers x from -1.5 to 8.5, the second x
    // from 92 to 102, the third z from -1 to 9 and the fourth z from 70.5 to 80.5.
    const Strip strips[kSides] = {
        {depth, height, -1.5f, 0.0f},
        {depth, height, width - depth + 2.0f, 0.0f},
        {width, depth, 0.0f, -1.0f},
        {width, depth, 0.0f, height - depth + 0.5f},
    };
    for (int side = 0; side < kSides; ++side) {
        const Strip& s = strips[side];
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, s.sx, 1.0f, s.sz);
        D3DXMatrixTranslation(&move, s.tx, 0.0f, s.tz);
        // Scale comes first under row vectors; the other way round, the offset would be scaled
        // too, and 92 would become 920 at depth 10.
        D3DXMatrixMultiply(&matrices_[static_cast<std::size_t>(side)], &scale, &move);
    }
}

void CFogBorder::Draw(gfx::Device& device)
{
    // Without the depth test the strips cover whatever is already in the target, so the order of
    // drawing decides what they hide.
    device.SetRenderState(gfx::RenderState::ZEnable, 0);
    device.SetRenderState(gfx::RenderState::CullMode, static_cast<std::uint32_t>(gfx::Cull::Ccw));
    device.SetFVF(CTerrainCell::kFVF);
    device.SetTexture(0, DeviceTextureOf(texture_.get()));
    for (int side = 0; side < kSides; ++side) {
        device.SetTransform(gfx::TransformState::World,
                            ToDeviceMatrix(matrices_[static_cast<std::size_t>(side)]));
        device.SetStreamSource(quads_[static_cast<std::size_t>(side)].get(), 0, sizeof(TerrainVertex));
        device.DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 2);
    }
    // Depth testing is set to 1 whatever it was before; the cull mode, vertex format, texture and
    // world transform stay as this method left them.
    device.SetRenderState(gfx::RenderState::ZEnable, 1);
}

// The texture is shared and lives on if others hold it. The matrices are kept, but Init has to run
// again before the next Draw, and it resets them to identity, so Place must follow.
void CFogBorder::Release()
{
    for (auto& quad : quads_)
        quad.reset();
    texture_.reset();
}
