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
        UpdateTexture,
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
        CreateRenderTarget,
        SetRenderTarget,
        CreatePostProgram,
        PostPass,
    };

    Kind kind;
    int stage = 0;              // sampler or texture stage
    int state = 0;              // the state enum's value
    std::uint32_t value = 0;    // state value, clear flags
    std::uint32_t colour = 0;   // clear colour
    float z = 0.0f;             // clear depth
    const Texture* texture = nullptr; // set or created; for a PostPass the render target 0 drawn into
    int textureSerial = 0;      // of the texture set or created, 0 for none
    int width = 0, height = 0;  // of a created texture
    Viewport viewport;
    PrimitiveType primitive = PrimitiveType::TriangleList;
    int primitiveCount = 0;
    std::vector<ScreenVertex> vertices;
    // Post-processing: the program's serial (CreatePostProgram, PostPass), its source, the pass's
    // textures by uniform name (serial 0 for none), its constants and vertices.
    int program = 0;
    std::string source;
    std::vector<std::pair<std::string, int>> postTextures;
    std::vector<std::pair<std::string, std::array<float, 4>>> postConstants;
    std::vector<PostVertex> postVertices;
};

// A program of the recording device: its serial, 1 for the first.
class RecordedProgram : public PostProgram
{
public:
    explicit RecordedProgram(int serial) : serial(serial) {}
    int serial;
};

class RecordingDevice : public Device
{
public:
    Caps GetCaps() const override { return caps; }
    std::uint64_t AvailableTextureMemory() const override { return availableMemory; }
    std::unique_ptr<Texture> CreateTexture(int width, int height,
                                           std::span<const std::uint32_t> pixels) override;
    bool UpdateTexture(Texture& texture, std::span<const std::uint32_t> pixels) override;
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

    PostCaps GetPostCaps() const override { return postCaps; }
    std::unique_ptr<Texture> CreateRenderTarget(int width, int height) override;
    void SetRenderTarget(int index, Texture* target) override;
    Texture* GetRenderTarget(int index) const override;
    std::unique_ptr<PostProgram> CreatePostProgram(const std::string& fragmentSource, std::string* error) override;
    void DrawPostPass(PostProgram& program, std::span<const PostTextureBinding> textures,
                      std::span<const PostConstant> constants, PrimitiveType type, int primitiveCount,
                      std::span<const PostVertex> vertices) override;
    // A render target's recorded pixels (all 0: nothing is drawn).
    std::vector<std::uint32_t> ReadRenderTarget(Texture* target) override;

    // The calls of one kind, in order.
    std::vector<const RecordedCall*> CallsOf(RecordedCall::Kind kind) const;
    std::size_t Count(RecordedCall::Kind kind) const { return CallsOf(kind).size(); }
    std::uint32_t RenderStateValue(RenderState state) const;

    Caps caps;
    std::uint64_t availableMemory = 256u << 20;
    std::vector<RecordedCall> calls;
    PostCaps postCaps{true, 4};
    // A program whose source contains this text fails to compile (empty: none fails).
    std::string failingProgramText;

protected:
    void PresentFrame() override;

private:
    Viewport viewport_;
    std::uint32_t renderStates_[static_cast<int>(RenderState::Count)] = {};
    int nextSerial_ = 1;
    int nextProgram_ = 1;
    Texture* targets_[kMaxRenderTargets] = {};
};

} // namespace platform::gfx
