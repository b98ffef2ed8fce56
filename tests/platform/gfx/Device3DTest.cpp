// The 3D half of the device without GL: vertex layouts, buffer locks, the state every device
// keeps, and what the recording device logs of a draw.
#include <gtest/gtest.h>

#include "platform/gfx/RecordingDevice.h"

namespace {

namespace gfx = platform::gfx;
using Kind = gfx::RecordedCall::Kind;

TEST(FvfLayoutTest, PartsFollowInDirect3DOrder)
{
    struct Case
    {
        std::uint32_t fvf;
        // Byte offsets within one vertex, with -1 for a part that is absent.
        int normal, diffuse, specular, texCoord0;
        std::uint32_t stride;
    };
    // A position or normal takes 12 bytes, a colour 4 and a texture pair 8, so a mesh vertex is 12
    // + 12 + 8 = 32. The number of pairs sits in the bits from 0x100 up: 0x200 means two, giving
    // 12 + 4 + 16 = 32. Direct3D stops at eight pairs, so 0x900 is refused.
    const Case cases[] = {
        {gfx::kFvfXyz | gfx::kFvfDiffuse, -1, 12, -1, -1, 16},                                   // line boxes
        {gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfTex1, 12, -1, -1, 24, 32},                    // meshes
        {gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse | gfx::kFvfTex1, 12, 24, -1, 28, 36}, // ground
        {gfx::kFvfXyz | gfx::kFvfSpecular | 0x200, -1, -1, 12, 16, 32},                          // two pairs
        {gfx::kFvfNormal, -1, -1, -1, -1, 0},      // no position
        {gfx::kFvfXyz | 0x004, -1, -1, -1, -1, 0}, // unknown bit
        {gfx::kFvfXyz | 0x900, -1, -1, -1, -1, 0}, // nine pairs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fvf);
        const gfx::FvfLayout layout = gfx::LayoutOfFvf(c.fvf);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(gfx::FvfVertexSize(c.fvf), c.stride);
        // Stride zero is how a format is refused, so the offsets are not compared for those rows.
        if (c.stride == 0)
            continue;
        EXPECT_EQ(layout.position, 0);
        EXPECT_EQ(layout.normal, c.normal);
        EXPECT_EQ(layout.diffuse, c.diffuse);
        EXPECT_EQ(layout.specular, c.specular);
        EXPECT_EQ(layout.texCoord0, c.texCoord0);
    }
}

TEST(BufferTest, LocksStayInsideTheBufferAndOnlyWritesReachTheDevice)
{
    gfx::RecordingDevice device;
    auto buffer = device.CreateVertexBuffer(64, gfx::kFvfXyz, gfx::BufferUsage::Static);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->Lock(60, 8).empty()) << "past the end";
    // A zero size doesn't excuse an offset beyond the end.
    EXPECT_TRUE(buffer->Lock(65, 0).empty());
    // Size zero stands for everything from the offset to the end, here all 64 bytes.
    auto whole = buffer->Lock(0, 0);
    EXPECT_EQ(whole.size(), 64u);
    // The first lock is still open, so a second is refused even though its range is valid.
    EXPECT_TRUE(buffer->Lock(0, 4).empty()) << "locked twice";
    whole[3] = std::byte{7};
    buffer->Unlock();
    const std::uint32_t word = 0x01020304;
    // Four bytes at 60 end exactly at 64 and fit, while at 61 they would end at 65. The refused
    // write must also leave the earlier one intact, as the read below shows.
    EXPECT_TRUE(buffer->WriteItems(60, std::span(&word, 1)));
    EXPECT_FALSE(buffer->WriteItems(61, std::span(&word, 1)));
    auto read = buffer->Lock(0, 0, gfx::kLockReadOnly);
    EXPECT_EQ(read[3], std::byte{7}) << "a lock reads what was written";
    // On a little-endian machine the low byte of 0x01020304 comes first.
    EXPECT_EQ(read[60], std::byte{4});
    buffer->Unlock();
    EXPECT_EQ(device.CreateVertexBuffer(0, gfx::kFvfXyz, gfx::BufferUsage::Static), nullptr);
}

TEST(Device3DTest, EveryDeviceKeepsLightsAndForgetsBuffersThatGo)
{
    gfx::RecordingDevice device;
    gfx::Light spot;
    spot.type = gfx::LightType::Spot;
    spot.range = 5;
    device.SetLight(3, spot);
    device.SetLight(-1, spot);
    device.SetLight(gfx::kMaxLightIndex, spot);
    EXPECT_EQ(device.GetLight(3), spot);
    EXPECT_EQ(device.GetLight(1).type, gfx::LightType::Directional) << "never set: Direct3D's default light";
    // Enabling needs no earlier SetLight. Eleven of the twelve lights are on, but the active list
    // stops at eight and takes the lowest indices first, so 9, 10 and 11 are left out.
    for (int i = 0; i < 12; ++i)
        device.LightEnable(i, i != 2);
    EXPECT_EQ(device.ActiveLights(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8}));

    auto vertices = device.CreateVertexBuffer(48, gfx::kFvfXyz, gfx::BufferUsage::Dynamic);
    auto indices = device.CreateIndexBuffer(12, gfx::IndexFormat::Index16, gfx::BufferUsage::Static);
    EXPECT_EQ(indices->Count(), 6u);
    device.SetStreamSource(vertices.get(), 0, 12);
    device.SetIndices(indices.get());
    // Taken after both buffers are bound, so the comparison at the end covers just their
    // destruction.
    const std::size_t logged = device.calls.size();
    // The test owns the buffers and the device refers to them by plain pointer. Destroying a bound
    // buffer must therefore clear the binding, stride included, or the next draw would use a
    // dangling pointer.
    vertices.reset();
    indices.reset();
    EXPECT_EQ(device.GetStreamSource(), nullptr);
    EXPECT_EQ(device.GetStreamStride(), 0u);
    EXPECT_EQ(device.GetIndices(), nullptr);
    EXPECT_EQ(device.calls.size(), logged) << "forgetting a buffer is no call";
}

TEST(Device3DTest, RecordedDrawsCarryTheStateTheyDrewWith)
{
    // Declared before the texture and the buffer, so it is destroyed after them and is still there
    // when they go.
    gfx::RecordingDevice device;
    EXPECT_EQ(device.RenderStateValue(gfx::RenderState::CullMode),
              static_cast<std::uint32_t>(gfx::Cull::Ccw));
    EXPECT_EQ(device.RenderStateValue(gfx::RenderState::StencilMask), 0xFFFFFFFFu);
    // Render states are 32-bit words, so a float state holds the bits of the float and has to be
    // converted back.
    EXPECT_EQ(gfx::BitsToFloat(device.RenderStateValue(gfx::RenderState::FogEnd)), 1.0f);

    const std::vector<std::uint32_t> pixel(1, 0xFFFFFFFF);
    auto texture = device.CreateTexture(1, 1, pixel);
    auto vertices = device.CreateVertexBuffer(96, gfx::kFvfXyz | gfx::kFvfDiffuse, gfx::BufferUsage::Static);
    gfx::Matrix world;
    // Row 3 holds the translation in Direct3D's row-vector matrices, so this moves x by 2.5.
    world.m[3][0] = 2.5f;
    gfx::Material material;
    material.diffuse = {1, 0.5f, 0.25f, 1};
    device.SetTransform(gfx::TransformState::World, world);
    device.SetMaterial(material);
    device.SetTexture(0, texture.get());
    device.SetRenderState(gfx::RenderState::StencilEnable, 1);
    device.SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
    // The offset skips one 16-byte vertex. Two lines need four vertices, bytes 16 to 80 of the 96.
    device.SetStreamSource(vertices.get(), 16, 16);
    device.LightEnable(0, true);
    device.DrawPrimitive(gfx::PrimitiveType::LineList, 0, 2);
    // Unbinding after the first draw shows that each record holds its own copy of the state: the
    // first must still report its texture and the second none.
    device.SetTexture(0, nullptr);
    // Three vertices of 16 bytes, although one line uses two. The record is expected to keep all
    // 48 bytes passed in, not just the 32 drawn.
    const std::byte up[48] = {};
    device.DrawPrimitiveUP(gfx::PrimitiveType::LineList, 1, up, 16);

    const auto draws = device.Draws3D();
    ASSERT_EQ(draws.size(), 2u);
    const gfx::RecordedDrawState& first = draws[0]->drawState;
    EXPECT_EQ(draws[0]->primitive, gfx::PrimitiveType::LineList);
    EXPECT_EQ(draws[0]->primitiveCount, 2);
    EXPECT_EQ(first.world, world);
    EXPECT_EQ(first.material, material);
    // Serials start at 1 and run separately for textures and vertex buffers, so both are 1 here.
    // Zero means nothing was bound.
    EXPECT_EQ(first.textureSerial, 1);
    EXPECT_EQ(first.fvf, gfx::kFvfXyz | gfx::kFvfDiffuse);
    EXPECT_EQ(first.vertexBufferSerial, 1);
    EXPECT_EQ(first.streamOffset, 16u);
    EXPECT_EQ(first.State(gfx::RenderState::StencilEnable), 1u);
    EXPECT_EQ(first.activeLights, std::vector<int>{0});
    EXPECT_EQ(draws[1]->drawState.textureSerial, 0);
    EXPECT_EQ(draws[1]->userVertices.size(), 48u);
    // The vertex buffer is still alive here, so it was the draw that cleared the binding. A later
    // buffered draw must set the stream again.
    EXPECT_EQ(device.GetStreamSource(), nullptr) << "a draw from caller memory unsets stream 0";
    EXPECT_EQ(gfx::VerticesOfPrimitives(gfx::PrimitiveType::LineList, 12), 24u);
}

} // namespace
