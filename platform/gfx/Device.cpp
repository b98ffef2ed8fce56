// The part of every device that is not drawing: the simulated loss of the device and its reset,
// Direct3D's default states, and the 3D state that every device keeps.
#include "platform/gfx/Device.h"

namespace platform::gfx {

std::size_t VerticesOfPrimitives(PrimitiveType type, int primitiveCount)
{
    // Without this a strip of 0 primitives would count 2 vertices, and a negative count would
    // become a huge size_t.
    if (primitiveCount <= 0)
        return 0;
    const auto count = static_cast<std::size_t>(primitiveCount);
    switch (type) {
    case PrimitiveType::TriangleList:
        return count * 3;
    // After the first triangle each further one adds a single vertex: 4 triangles need 6 here,
    // against 12 in a list.
    case PrimitiveType::TriangleStrip:
        return count + 2;
    case PrimitiveType::LineList:
        return count * 2;
    }
    return 0;
}

std::uint32_t DefaultRenderState(RenderState state)
{
    auto value = [](auto e) { return static_cast<std::uint32_t>(e); };
    switch (state) {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::Lighting:
    case RenderState::ColorVertex:
        return 1;
    case RenderState::ZFunc:
        return value(Compare::LessEqual);
    case RenderState::SrcBlend:
        return value(Blend::One);
    case RenderState::DestBlend:
        return value(Blend::Zero);
    case RenderState::AlphaFunc:
    case RenderState::StencilFunc:
        return value(Compare::Always);
    case RenderState::CullMode:
        return value(Cull::Ccw);
    case RenderState::StencilMask:
    case RenderState::StencilWriteMask:
        return 0xFFFFFFFFu;
    case RenderState::ColorWriteEnable:
        return kColourWriteAll;
    case RenderState::DiffuseMaterialSource:
        return value(MaterialSource::Colour1);
    case RenderState::SpecularMaterialSource:
        return value(MaterialSource::Colour2);
    case RenderState::FogEnd:
    case RenderState::FogDensity:
        // Render states are plain 32-bit values, so a float is passed as its bit pattern.
        return FloatBits(1.0f);
    // A state without a case starts at 0; one with another default needs a case above.
    default:
        return 0;
    }
}

std::unique_ptr<VertexBuffer> Device::CreateVertexBuffer(std::size_t bytes, std::uint32_t fvf,
                                                         BufferUsage usage)
{
    // An empty buffer is refused with null, so callers must test the result.
    if (bytes == 0)
        return nullptr;
    return std::make_unique<DeviceBuffer<VertexBuffer>>(*this, bytes, fvf, usage);
}

std::unique_ptr<IndexBuffer> Device::CreateIndexBuffer(std::size_t bytes, IndexFormat format,
                                                       BufferUsage usage)
{
    if (bytes == 0)
        return nullptr;
    return std::make_unique<DeviceBuffer<IndexBuffer>>(*this, bytes, format, usage);
}

void Device::SetTransform(TransformState state, const Matrix& matrix)
{
    // Count is one past the last matrix, so it is ignored here, and GetTransform answers it with a
    // fallback.
    if (state != TransformState::Count)
        transforms_[static_cast<int>(state)] = matrix;
}

const Matrix& Device::GetTransform(TransformState state) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const Matrix identity;
    return state == TransformState::Count ? identity : transforms_[static_cast<int>(state)];
}

void Device::SetMaterial(const Material& material)
{
    material_ = material;
}

namespace {

// Direct3D's default light: white and directional, shining along positive z.
Light DefaultLight()
{
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {0, 0, 1};
    return light;
}

} // namespace

void Device::SetLight(int index, const Light& light)
{
    if (index < 0 || index >= kMaxLightIndex)
        return;
    // Setting light 3 first also creates 0 to 2 as default lights, switched off. Both lists grow
    // together, so an index valid in one is valid in the other.
    if (static_cast<std::size_t>(index) >= lights_.size()) {
        lights_.resize(std::size_t(index) + 1, DefaultLight());
        lightsEnabled_.resize(lights_.size(), false);
    }
    // Storing a light does not switch it on; LightEnable does that.
    lights_[std::size_t(index)] = light;
}

Light Device::GetLight(int index) const
{
    // An index that was never reached answers with the default light, and the list does not grow.
    if (index < 0 || static_cast<std::size_t>(index) >= lights_.size())
        return DefaultLight();
    return lights_[std::size_t(index)];
}

void Device::LightEnable(int index, bool enable)
{
    if (index < 0 || index >= kMaxLightIndex)
        return;
    if (static_cast<std::size_t>(index) >= lights_.size()) {
        // Direct3D switches on a light that was never set as its default light.
        lights_.resize(std::size_t(index) + 1, DefaultLight());
        lightsEnabled_.resize(lights_.size(), false);
    }
    lightsEnabled_[std::size_t(index)] = enable;
}

bool Device::IsLightEnabled(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < lightsEnabled_.size() &&
           lightsEnabled_[std::size_t(index)];
}

// Goes up from index 0 and stops at kMaxActiveLights, so when too many are on, the lowest indices
// win.
std::vector<int> Device::ActiveLights() const
{
    std::vector<int> active;
    for (std::size_t i = 0; i < lightsEnabled_.size() && active.size() < kMaxActiveLights; ++i)
        if (lightsEnabled_[i])
            active.push_back(int(i));
    return active;
}

void Device::SetStreamSource(VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride)
{
    stream_ = buffer;
    // Without a buffer the offset and stride are cleared too, so no stale values stay behind.
    streamOffset_ = buffer ? offset : 0;
    streamStride_ = buffer ? stride : 0;
}

// Clears the bindings that point at this buffer, which may be both or neither, so that no draw
// uses it afterwards.
void Device::ForgetBuffer(const Buffer* buffer)
{
    // Not through the setters: a device that logs them would log calls nobody made.
    if (buffer && buffer == stream_) {
        stream_ = nullptr;
        streamOffset_ = streamStride_ = 0;
    }
    if (buffer && buffer == indices_)
        indices_ = nullptr;
}

bool Device::Present()
{
    // A lost device shows nothing; the false sends the caller to TestCooperativeLevel and Reset.
    if (lost_)
        return false;
    PresentFrame();
    return true;
}

DeviceStatus Device::TestCooperativeLevel()
{
    if (!lost_)
        return DeviceStatus::Ok;
    // Each poll uses up one count: after SimulateDeviceLoss with 2 polls the answers are Lost,
    // Lost, then NotReset until a Reset succeeds.
    if (lostPolls_ > 0) {
        --lostPolls_;
        return DeviceStatus::Lost;
    }
    return DeviceStatus::NotReset;
}

DeviceStatus Device::Reset()
{
    if (!lost_)
        return DeviceStatus::Ok;
    // Reset does not count down, so a caller that skips TestCooperativeLevel keeps getting Lost.
    if (lostPolls_ > 0)
        return DeviceStatus::Lost;
    // Fails once: the flag is cleared here, the device stays lost, and the next Reset succeeds.
    if (resetFails_) {
        resetFails_ = false;
        return DeviceStatus::Failed;
    }
    lost_ = false;
    return DeviceStatus::Ok;
}

void Device::SimulateDeviceLoss(int lostPolls, bool resetFails)
{
    lost_ = true;
    // A negative count becomes 0, which makes the first poll answer NotReset.
    lostPolls_ = lostPolls < 0 ? 0 : lostPolls;
    resetFails_ = resetFails;
}

} // namespace platform::gfx
