// A device that draws nothing and logs every call, so that the engines can be tested without GL.
#pragma once

#include <array>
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

// A buffer of the recording device: its serial, 1 for the first buffer the device made.
class RecordedVertexBuffer : public DeviceBuffer<VertexBuffer>
{
public:
    RecordedVertexBuffer(Device& device, std::size_t bytes, std::uint32_t fvf, BufferUsage usage, int serial)
        : DeviceBuffer<VertexBuffer>(device, bytes, fvf, usage), serial(serial)
    {
    }
    int serial;
};

class RecordedIndexBuffer : public DeviceBuffer<IndexBuffer>
{
public:
    RecordedIndexBuffer(Device& device, std::size_t bytes, IndexFormat format, BufferUsage usage, int serial)
        : DeviceBuffer<IndexBuffer>(device, bytes, format, usage), serial(serial)
    {
    }
    int serial;
};

// The state a 3D draw drew with.
struct RecordedDrawState
{
    Matrix world, view, projection;
    Material material;
    std::array<std::uint32_t, static_cast<int>(RenderState::Count)> renderStates{};
    int textureSerial = 0; // of stage 0, 0 for none
    std::uint32_t fvf = 0;
    int vertexBufferSerial = 0; // stream 0, 0 for none
    std::uint32_t streamOffset = 0, streamStride = 0;
    int indexBufferSerial = 0;
    std::vector<int> activeLights;

    std::uint32_t State(RenderState state) const { return renderStates[static_cast<int>(state)]; }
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
        // The 3D pipeline.
        CreateVertexBuffer,
        CreateIndexBuffer,
        SetTransform,
        SetMaterial,
        SetLight,
        LightEnable,
        SetFVF,
        SetStreamSource,
        SetIndices,
        DrawPrimitive,
        DrawIndexedPrimitive,
        DrawPrimitiveUP,
    };

    Kind kind;
    int stage = 0;                    // sampler or texture stage
    int state = 0;                    // the state enum's value
    std::uint32_t value = 0;          // state value, clear flags
    std::uint32_t colour = 0;         // clear colour
    float z = 0.0f;                   // clear depth
    const Texture* texture = nullptr; // set or created; for a PostPass the render target 0 drawn into
    int textureSerial = 0;            // of the texture set or created, 0 for none
    int width = 0, height = 0;        // of a created texture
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
    // The 3D pipeline: the transform set (state is its TransformState), the material, the light
    // and its index (stage), LightEnable's flag (value), the vertex format (SetFVF, buffers), the
    // buffer's serial and size, the stream's offset and stride.
    Matrix matrix;
    Material material;
    Light light;
    std::uint32_t fvf = 0;
    int bufferSerial = 0;
    std::size_t bytes = 0;
    std::uint32_t offset = 0, stride = 0;
    // Draws: their arguments, the vertices of DrawPrimitiveUP, and the state they drew with.
    int startVertex = 0, baseVertexIndex = 0, minVertexIndex = 0, numVertices = 0, startIndex = 0;
    std::vector<std::byte> userVertices;
    RecordedDrawState drawState;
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
    std::unique_ptr<PostProgram> CreatePostProgram(const std::string& fragmentSource,
                                                   std::string* error) override;
    void DrawPostPass(PostProgram& program, std::span<const PostTextureBinding> textures,
                      std::span<const PostConstant> constants, PrimitiveType type, int primitiveCount,
                      std::span<const PostVertex> vertices) override;
    // A render target's recorded pixels (all 0: nothing is drawn).
    std::vector<std::uint32_t> ReadRenderTarget(Texture* target) override;

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::size_t bytes, std::uint32_t fvf,
                                                     BufferUsage usage) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::size_t bytes, IndexFormat format,
                                                   BufferUsage usage) override;
    void SetTransform(TransformState state, const Matrix& matrix) override;
    void SetMaterial(const Material& material) override;
    void SetLight(int index, const Light& light) override;
    void LightEnable(int index, bool enable) override;
    void SetFVF(std::uint32_t fvf) override;
    void SetStreamSource(VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride) override;
    void SetIndices(IndexBuffer* buffer) override;
    void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    void DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, int minVertexIndex, int numVertices,
                              int startIndex, int primitiveCount) override;
    void DrawPrimitiveUP(PrimitiveType type, int primitiveCount, std::span<const std::byte> vertices,
                         std::uint32_t stride) override;

    // The calls of one kind, in order.
    std::vector<const RecordedCall*> CallsOf(RecordedCall::Kind kind) const;
    std::size_t Count(RecordedCall::Kind kind) const { return CallsOf(kind).size(); }
    std::uint32_t RenderStateValue(RenderState state) const;
    // The serial of the texture set on a stage (0 for none).
    int TextureSerialOf(int stage) const;
    // The 3D draws (DrawPrimitive, DrawIndexedPrimitive, DrawPrimitiveUP), in order.
    std::vector<const RecordedCall*> Draws3D() const;

    Caps caps;
    std::uint64_t availableMemory = 256u << 20;
    std::vector<RecordedCall> calls;
    PostCaps postCaps{true, 4};
    // A program whose source contains this text fails to compile (empty: none fails).
    std::string failingProgramText;

protected:
    void PresentFrame() override;

private:
    static std::array<std::uint32_t, static_cast<int>(RenderState::Count)> DefaultStates();
    RecordedDrawState Snapshot() const;

    Viewport viewport_;
    std::array<std::uint32_t, static_cast<int>(RenderState::Count)> renderStates_ = DefaultStates();
    static constexpr int kStages = 8;
    std::array<int, kStages> textureSerials_{};
    int nextSerial_ = 1;
    int nextBufferSerial_ = 1;
    int nextProgram_ = 1;
    Texture* targets_[kMaxRenderTargets] = {};
};

} // namespace platform::gfx
