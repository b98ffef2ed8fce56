// A device that draws nothing and logs every call, so that the engines can be tested without GL.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Device.h"

namespace platform::gfx {

class RecordedTexture : public Texture
{
public:
    RecordedTexture(int width, int height, std::vector<std::uint32_t> pixels, int serial)
        : Texture(width, height), pixels(std::move(pixels)), serial(serial)
    {
    }
    std::vector<std::uint32_t> pixels;
    int serial; // 1 for the first texture the device made, 2 for the next, ...
};

struct RecordedCall
{
    enum class Kind
    {
        CreateTexture,
        SetRenderState,
        SetSamplerState,
        SetTextureStageState,
        SetTexture,
        SetViewport,
        Clear,
        BeginScene,
        EndScene,
        Draw,
        Present,
    };

    Kind kind;
    int stage = 0;              // sampler or texture stage
    int state = 0;              // the state enum's value
    std::uint32_t value = 0;    // state value, clear flags
    std::uint32_t colour = 0;   // clear colour
    float z = 0.0f;             // clear depth
    const Texture* texture = nullptr;
    int textureSerial = 0;      // of the texture set or created, 0 for none
    int width = 0, height = 0;  // of a created texture
    Viewport viewport;
    PrimitiveType primitive = PrimitiveType::TriangleList;
    int primitiveCount = 0;
    std::vector<ScreenVertex> vertices;
};

class RecordingDevice : public Device
{
public:
    Caps GetCaps() const override { return caps; }
    std::uint64_t AvailableTextureMemory() const override { return availableMemory; }
    std::unique_ptr<Texture> CreateTexture(int width, int height,
                                           std::span<const std::uint32_t> pixels) override;
    void SetRenderState(RenderState state, std::uint32_t value) override;
    void SetSamplerState(int sampler, SamplerState state, std::uint32_t value) override;
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override;
    void SetTexture(int stage, Texture* texture) override;
    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() const override { return viewport_; }
    void Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    void BeginScene() override;
    void EndScene() override;
    void DrawScreenPrimitive(PrimitiveType type, int primitiveCount,
                             std::span<const ScreenVertex> vertices) override;
    std::vector<std::uint32_t> ReadBackBuffer() override;

    // The calls of one kind, in order.
    std::vector<const RecordedCall*> CallsOf(RecordedCall::Kind kind) const;
    std::size_t Count(RecordedCall::Kind kind) const { return CallsOf(kind).size(); }
    std::uint32_t RenderStateValue(RenderState state) const;

    Caps caps;
    std::uint64_t availableMemory = 256u << 20;
    std::vector<RecordedCall> calls;

protected:
    void PresentFrame() override;

private:
    Viewport viewport_;
    std::uint32_t renderStates_[static_cast<int>(RenderState::Count)] = {};
    int nextSerial_ = 1;
};

} // namespace platform::gfx
