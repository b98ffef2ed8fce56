// The drawing device of the game: Direct3D 9 shaped, so that the 2D and 3D engines keep their
// conventions, and implemented on OpenGL (a window or a headless EGL context) or by a recorder.
// The 2D engine draws pretransformed vertices; the 3D engine draws through transforms, vertex
// and index buffers and the fixed-function states of FixedFunction.h, on the same device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Buffer.h"
#include "platform/gfx/FixedFunction.h"

namespace platform::gfx {

// Every frame is drawn into a back buffer of this size; presenting scales it into the window.
constexpr int kBackBufferWidth = 1024;
constexpr int kBackBufferHeight = 768;

// A pretransformed vertex: screen pixels, Direct3D pixel centres (integer coordinates), depth
// 0..1, a 32-bit ARGB colour and one texture coordinate pair. 28 bytes, as the engines lay them out.
struct ScreenVertex
{
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

enum class PrimitiveType
{
    TriangleList,
    TriangleStrip,
    LineList, // 3D draws only: two vertices per line
};

// Vertices that primitiveCount primitives of the type take.
std::size_t VerticesOfPrimitives(PrimitiveType type, int primitiveCount);

enum class RenderState
{
    ZEnable,          // bool
    ZWriteEnable,     // bool
    ZFunc,            // Compare
    Lighting,         // bool; pretransformed vertices are never lit
    AlphaBlendEnable, // bool
    SrcBlend,         // Blend
    DestBlend,        // Blend
    AlphaTestEnable,  // bool; the test discards fragments failing AlphaFunc against AlphaRef
    AlphaRef,         // 0..255
    AlphaFunc,        // Compare
    // The 3D pipeline's states. Pretransformed draws ignore CullMode and everything of lighting
    // and fog; stencil and colour writes apply to every draw.
    CullMode,              // Cull
    StencilEnable,         // bool
    StencilFunc,           // Compare: (ref & mask) func (stencil & mask)
    StencilRef,            // 0..255
    StencilMask,           // the mask of the comparison
    StencilWriteMask,      // the bits a stencil operation may change
    StencilFail,           // StencilOp when the stencil test fails
    StencilZFail,          // StencilOp when it passes and the depth test fails
    StencilPass,           // StencilOp when both pass
    ColorWriteEnable,      // ColourWriteBits
    Ambient,               // ARGB: the ambient light that lit vertices always get
    ColorVertex,           // bool: the material colours may come from the vertex colours
    DiffuseMaterialSource, // MaterialSource
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    SpecularEnable,   // bool
    NormalizeNormals, // bool
    FogEnable,        // bool
    FogColor,         // ARGB
    FogVertexMode,    // FogMode, computed per vertex from the view-space depth
    FogStart,         // float bits (FloatBits)
    FogEnd,           // float bits
    FogDensity,       // float bits
    RangeFogEnable,   // bool: fog by distance from the eye instead of depth
    Count
};

// The value every state has before it is first set: Direct3D's defaults.
std::uint32_t DefaultRenderState(RenderState state);

enum class Compare : std::uint32_t
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class Blend : std::uint32_t
{
    Zero,
    One,
    SrcAlpha,
    InvSrcAlpha,
    SrcColor,
    InvSrcColor,
    DestColor,
    InvDestColor,
};

enum class SamplerState
{
    MagFilter,
    MinFilter,
    MipFilter,
    AddressU, // TextureAddress
    AddressV, // TextureAddress
    Count
};

enum class TextureAddress : std::uint32_t
{
    Wrap,
    Mirror,
    Clamp,
};

enum class Filter : std::uint32_t
{
    None,
    Point,
    Linear,
};

enum class TextureStageState
{
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    Count
};

enum class StageOp : std::uint32_t
{
    SelectArg1,
    SelectArg2,
    Modulate,
    Disable, // the stage passes the diffuse colour on
};

enum class StageArg : std::uint32_t
{
    Texture,
    Diffuse,
};

enum ClearFlags : std::uint32_t
{
    kClearTarget = 1,
    kClearZBuffer = 2,
    kClearStencil = 4,
};

struct Viewport
{
    int x = 0, y = 0, width = kBackBufferWidth, height = kBackBufferHeight;
    float minZ = 0.0f, maxZ = 1.0f;

    bool operator==(const Viewport&) const = default;
};

struct Caps
{
    int maxTextureWidth = 2048;
    int maxTextureHeight = 2048;
    // What the 3D engine asks of the device, in Direct3D's terms.
    bool hardware = true;                                                             // a HAL device
    std::uint32_t deviceCaps = kDevCapsHwTransformAndLight | kDevCapsHwRasterization; // DeviceCapsBits
    std::uint32_t vertexShaderVersion = VertexShaderVersion(3, 0);
    std::uint32_t pixelShaderVersion = PixelShaderVersion(3, 0);
    int maxActiveLights = kMaxActiveLights;
    DepthStencilFormat depthStencilFormat = DepthStencilFormat::D24S8;
};

// What TestCooperativeLevel and Reset report, as Direct3D did.
enum class DeviceStatus
{
    Ok,
    Lost,     // lost and cannot be reset yet
    NotReset, // lost and ready to be reset
    Failed,   // a reset that failed for another reason
};

// A texture with one level, 32-bit ARGB. Textures survive a device reset (they are "managed").
class Texture
{
public:
    Texture(int width, int height) : width_(width), height_(height) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
};

// ---- Post-processing: render-target textures and full-screen GLSL passes ----

// A vertex of a full-screen pass: screen pixels as ScreenVertex, then two texture coordinate
// pairs. 32 bytes.
struct PostVertex
{
    float x, y, z, rhw;
    float s0, t0;
    float s1, t1;
};
static_assert(sizeof(PostVertex) == 32);

// Render targets that can be bound at once (colour, normal, position and one more).
constexpr int kMaxRenderTargets = 4;

struct PostCaps
{
    bool shaders = false;        // full-screen GLSL passes and render-target textures work
    int simultaneousTargets = 1; // render targets one draw can write, 1..kMaxRenderTargets
};

// A linked pass program, made by the device that draws with it.
class PostProgram
{
public:
    PostProgram() = default;
    PostProgram(const PostProgram&) = delete;
    PostProgram& operator=(const PostProgram&) = delete;
    virtual ~PostProgram() = default;
};

// A sampler uniform of a pass and the texture it reads (null reads nothing: black).
struct PostTextureBinding
{
    std::string_view name;
    Texture* texture = nullptr;
};

// A float uniform of 1..4 components.
struct PostConstant
{
    std::string_view name;
    int size = 4;
    std::array<float, 4> value = {0, 0, 0, 0};
};

// The device. Only the main thread calls it. Textures and buffers it creates must be destroyed
// before it.
class Device
{
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device() = default;

    virtual Caps GetCaps() const = 0;
    // Texture memory that is still free, in bytes (an estimate where the driver gives none).
    virtual std::uint64_t AvailableTextureMemory() const = 0;

    // Pixels are 32-bit ARGB, rows top to bottom, width x height of them. Returns null when the
    // size is empty or above the maximum.
    virtual std::unique_ptr<Texture> CreateTexture(int width, int height,
                                                   std::span<const std::uint32_t> pixels) = 0;
    // Replaces the whole picture of a texture this device made (as CreateTexture lays it out),
    // keeping the texture; false when the pixels do not cover it.
    virtual bool UpdateTexture(Texture& texture, std::span<const std::uint32_t> pixels) = 0;

    virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual void SetSamplerState(int sampler, SamplerState state, std::uint32_t value) = 0;
    virtual void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) = 0;
    // Null unbinds the stage; a stage that reads a missing texture reads the diffuse colour.
    virtual void SetTexture(int stage, Texture* texture) = 0;
    // For pretransformed vertices the viewport only clips, as a scissor rectangle.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;

    // Clears the viewport's rectangle whatever the write masks are.
    virtual void Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // Draws primitiveCount primitives from vertices in caller memory.
    virtual void DrawScreenPrimitive(PrimitiveType type, int primitiveCount,
                                     std::span<const ScreenVertex> vertices) = 0;

    // ---- Post-processing. A device without it (PostCaps::shaders false) makes no render target
    // and no program, and draws no pass.
    virtual PostCaps GetPostCaps() const { return {}; }
    // A texture that can be drawn into and then read like any other. Its rows are stored top
    // first, as those of CreateTexture, and it shares the back buffer's D24S8 depth-stencil, so
    // the size must not exceed the back buffer. Null when it cannot be made.
    virtual std::unique_ptr<Texture> CreateRenderTarget(int width, int height)
    {
        (void)width, (void)height;
        return nullptr;
    }
    // Binds target index 0..kMaxRenderTargets-1; null at index 0 draws into the back buffer again,
    // null elsewhere unbinds. Binding index 0 resets the viewport to the whole target, as
    // Direct3D does. Every draw, clear and pass goes to the bound targets. A target that
    // is destroyed while bound is unbound first.
    virtual void SetRenderTarget(int index, Texture* target) { (void)index, (void)target; }
    // Null for the back buffer or an unbound index.
    virtual Texture* GetRenderTarget(int index) const
    {
        (void)index;
        return nullptr;
    }
    // Compiles and links a GLSL 3.30 fragment shader whose inputs are "in vec2 TEXCOORD0" and
    // "in vec2 TEXCOORD1"; null with the compiler's message in error when it fails.
    virtual std::unique_ptr<PostProgram> CreatePostProgram(const std::string& fragmentSource,
                                                           std::string* error)
    {
        (void)fragmentSource;
        if (error)
            *error = "the device has no post-processing";
        return nullptr;
    }
    // Draws with the program into the bound targets, without depth, stencil, blending, alpha
    // test or viewport clipping; the 2D state is as before afterwards. Uniforms the program does
    // not use are ignored.
    virtual void DrawPostPass(PostProgram& program, std::span<const PostTextureBinding> textures,
                              std::span<const PostConstant> constants, PrimitiveType type, int primitiveCount,
                              std::span<const PostVertex> vertices)
    {
        (void)program, (void)textures, (void)constants, (void)type, (void)primitiveCount, (void)vertices;
    }
    // A render target's pixels as 32-bit ARGB, top row first; empty for any other texture.
    virtual std::vector<std::uint32_t> ReadRenderTarget(Texture* target)
    {
        (void)target;
        return {};
    }

    // ---- 3D drawing. Every device keeps the transforms, material, lights, vertex format and
    // stream of the calls below (the getters read them back); a device without 3D drawing (the
    // base) hands out buffers that only keep their bytes and draws nothing.
    //
    // Vertices go through world, view and projection (row vectors), are lit per vertex when
    // Lighting is on, and land in the viewport's rectangle with depth minZ..maxZ. The colour of a
    // fragment is stage 0 of the texture stages (as for pretransformed draws), then alpha test,
    // fog, stencil and depth tests, blending and the colour write mask.

    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::size_t bytes, std::uint32_t fvf,
                                                             BufferUsage usage);
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::size_t bytes, IndexFormat format,
                                                           BufferUsage usage);

    virtual void SetTransform(TransformState state, const Matrix& matrix);
    const Matrix& GetTransform(TransformState state) const;
    virtual void SetMaterial(const Material& material);
    const Material& GetMaterial() const { return material_; }
    // Indices 0 .. kMaxLightIndex - 1; others are ignored. A light that was never set is
    // Direct3D's default: a white directional light along +z.
    virtual void SetLight(int index, const Light& light);
    Light GetLight(int index) const;
    virtual void LightEnable(int index, bool enable);
    bool IsLightEnabled(int index) const;
    // The lights that light vertices: the first kMaxActiveLights switched on, by index.
    std::vector<int> ActiveLights() const;

    // The layout of the vertices of the next draws (FvfBits).
    virtual void SetFVF(std::uint32_t fvf) { fvf_ = fvf; }
    std::uint32_t GetFVF() const { return fvf_; }
    // Stream 0: vertex i of a draw starts at offset + i * stride bytes of the buffer. Null unsets
    // it. A buffer that is destroyed while set is unset first.
    virtual void SetStreamSource(VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride);
    VertexBuffer* GetStreamSource() const { return stream_; }
    std::uint32_t GetStreamOffset() const { return streamOffset_; }
    std::uint32_t GetStreamStride() const { return streamStride_; }
    virtual void SetIndices(IndexBuffer* buffer) { indices_ = buffer; }
    IndexBuffer* GetIndices() const { return indices_; }

    // Draws primitiveCount primitives of stream 0 from vertex startVertex. A draw that reaches
    // past its buffers, or has no stream, draws nothing.
    virtual void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
    {
        (void)type, (void)startVertex, (void)primitiveCount;
    }
    // Draws with the indices startIndex.. of the index buffer; each index i names vertex
    // baseVertexIndex + i of stream 0, and every one lies in minVertexIndex ..
    // minVertexIndex + numVertices - 1 (relative to the base).
    virtual void DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, int minVertexIndex,
                                      int numVertices, int startIndex, int primitiveCount)
    {
        (void)type, (void)baseVertexIndex, (void)minVertexIndex, (void)numVertices, (void)startIndex,
            (void)primitiveCount;
    }
    // Draws vertices of the current format from caller memory, stride bytes apart (Direct3D's
    // DrawPrimitiveUP). Stream 0 is unset afterwards, as Direct3D leaves it.
    virtual void DrawPrimitiveUP(PrimitiveType type, int primitiveCount, std::span<const std::byte> vertices,
                                 std::uint32_t stride)
    {
        (void)type, (void)primitiveCount, (void)vertices, (void)stride;
        SetStreamSource(nullptr, 0, 0);
    }

    // Unsets a buffer of this device that goes (DeviceBuffer calls it before the buffer is freed).
    virtual void ForgetBuffer(const Buffer* buffer);

    // Waits until every call so far has been drawn (for measurements and read-backs).
    virtual void WaitIdle() {}
    // Whether consecutive pretransformed draws with the same texture and states may be drawn as
    // one (the default where the device does it). The picture is the same either way; turning it
    // off is for measuring what it saves.
    virtual void SetDrawBatching(bool on) { (void)on; }
    // Whether the device may take its fast paths for pretransformed draws: programs made for the
    // stage and alpha-test states in use, opaque draws without blending, and telling callers that
    // transparent texels draw nothing (TransparentTexelsDrawNothing). The picture is the same
    // either way; turning them off is for measuring what they save.
    virtual void SetFastPaths(bool on) { (void)on; }
    // True when, under the states set now, a texel of alpha 0 leaves its pixel as it was (the
    // alpha test drops it, or blending with the source alpha keeps the destination), so that a
    // caller may leave fully transparent parts of a picture undrawn. False where unknown.
    virtual bool TransparentTexelsDrawNothing() const { return false; }

    // Shows the back buffer. False when the device was lost meanwhile.
    bool Present();
    // The back buffer's pixels as 32-bit ARGB, top row first, kBackBufferWidth x kBackBufferHeight.
    virtual std::vector<std::uint32_t> ReadBackBuffer() = 0;

    // Whether the device can draw now, is lost, or is waiting for Reset.
    DeviceStatus TestCooperativeLevel();
    // Brings a device that waits for it back; Ok, Lost (try again later) or Failed.
    DeviceStatus Reset();

    // The test hook for the release and restore paths: GL never loses its device. The device then
    // reports Lost for lostPolls calls of TestCooperativeLevel, then NotReset; Present fails at
    // once. With resetFails set, the next Reset reports Failed.
    void SimulateDeviceLoss(int lostPolls, bool resetFails = false);

protected:
    virtual void PresentFrame() = 0;

private:
    Matrix transforms_[static_cast<int>(TransformState::Count)];
    Material material_;
    std::vector<Light> lights_;       // grown to the highest index set
    std::vector<bool> lightsEnabled_; // as long as lights_
    std::uint32_t fvf_ = 0;
    VertexBuffer* stream_ = nullptr;
    std::uint32_t streamOffset_ = 0, streamStride_ = 0;
    IndexBuffer* indices_ = nullptr;

    bool lost_ = false;
    int lostPolls_ = 0;
    bool resetFails_ = false;
};

// A buffer that tells the device that made it when it goes, so that the device never draws from
// a freed buffer.
template <typename BufferType> class DeviceBuffer : public BufferType
{
public:
    template <typename... Args>
    explicit DeviceBuffer(Device& device, Args&&... args)
        : BufferType(std::forward<Args>(args)...), device_(&device)
    {
    }
    ~DeviceBuffer() override { device_->ForgetBuffer(this); }

private:
    Device* device_;
};

} // namespace platform::gfx
