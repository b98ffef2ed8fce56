// The GL device: Direct3D 9's pretransformed drawing, fixed-function stage 0, alpha test and
// viewport clipping on GL 3.3 core, into a 1024 x 768 back buffer with D24S8 depth-stencil; and
// the 3D pipeline (GlFixedFunction) on the same context, from vertex and index buffers.
#include "platform/gfx/GlDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include <epoxy/gl.h>

#include "platform/gfx/GlFixedFunction.h"
#include "platform/gfx/GlScreenPrograms.h"
#include "platform/gfx/GlShaders.h"
#include "platform/gfx/Window.h"

namespace platform::gfx {

namespace {

// The budget is 512 MiB. AvailableTextureMemory counts down from it by four bytes per texel of the
// textures alive, so it is the device's own bookkeeping and not a figure from the driver.
constexpr std::uint64_t kTextureMemoryBudget = 512ull << 20;
// Size of the 2D vertex stream and, separately, of the stream for 3D draws from caller memory. It
// also caps what one draw may take: 4 MiB hold 149796 ScreenVertex records of 28 bytes, which is
// 49932 listed triangles.
constexpr GLsizeiptr kStreamBytes = 4 << 20;

// The vertex shader of every full-screen pass: the same pixel mapping, two coordinate pairs.
const char* const kPostVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aTex0;
layout(location = 2) in vec2 aTex1;
uniform vec2 uScreen;
uniform float uFlipY;
out vec2 TEXCOORD0;
out vec2 TEXCOORD1;
void main()
{
    vec2 p = (aPosition.xy + 0.5) / uScreen;
    gl_Position = vec4(p.x * 2.0 - 1.0, (1.0 - p.y * 2.0) * uFlipY, 0.0, 1.0);
    TEXCOORD0 = aTex0;
    TEXCOORD1 = aTex1;
}
)";

// Texture units a pass can read.
constexpr int kPostTextureUnits = 8;

// The table is indexed by the numeric value of Compare, so its order must follow that enum:
// LessEqual is 3 and gives GL_LEQUAL. Values of 8 and above act as Always and cannot read past the
// table.
GLenum GlCompare(std::uint32_t value)
{
    static const GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return value < 8 ? table[value] : GL_ALWAYS;
}

// Indexed by the numeric value of Blend, so the two orders must stay in step; InvSrcAlpha is 3 and
// gives GL_ONE_MINUS_SRC_ALPHA. A value outside the table falls back to GL_ONE.
GLenum GlBlend(std::uint32_t value)
{
    static const GLenum table[] = {GL_ZERO,      GL_ONE,
                                   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return value < 8 ? table[value] : GL_ONE;
}

GLenum GlPrimitive(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::LineList:
        return GL_LINES;
    }
    return GL_TRIANGLES;
}

// Indexed by the numeric value of StencilOp. The saturating operations come before Invert and the
// wrapping ones after it, so IncrSat (3) maps to GL_INCR and Incr (6) to GL_INCR_WRAP. Unknown
// values keep the stencil.
GLenum GlStencilOp(std::uint32_t value)
{
    static const GLenum table[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return value < 8 ? table[value] : GL_KEEP;
}

// A buffer in GL memory with the CPU copy every buffer keeps; written ranges go up at Unlock.
template <typename BufferType> class GlBuffer : public DeviceBuffer<BufferType>
{
public:
    template <typename... Args>
    explicit GlBuffer(Device& device, Args&&... args)
        : DeviceBuffer<BufferType>(device, std::forward<Args>(args)...)
    {
        glGenBuffers(1, &name);
        // Uploads go through GL_COPY_WRITE_BUFFER because no draw reads from that binding. The
        // array buffer that FlushBatch relies on, and the index buffer recorded in the bound
        // vertex array, stay as they are when a buffer is created or written.
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(this->Size()), this->Bytes().data(), GlUsage());
    }
    ~GlBuffer() override { glDeleteBuffers(1, &name); }

    GLuint name = 0;

protected:
    // Sends a written range from the CPU copy to GL. The offset is used twice, as the place in the
    // GL buffer and in the CPU copy, since both have the same layout. A discard that covers less
    // than the whole buffer takes the partial path, because fresh storage would lose the bytes
    // outside the range.
    void Changed(std::size_t offset, std::size_t size, bool discard) override
    {
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        if (discard && offset == 0 && size == this->Size()) {
            // A whole rewrite gets fresh storage, so nothing waits for draws still reading the old.
            glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size), this->Bytes().data(), GlUsage());
        } else {
            glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size),
                            this->Bytes().data() + offset);
        }
        AfterChange();
    }
    // Hook for derived buffers that cache something about their contents; it runs after the new
    // bytes have been uploaded.
    virtual void AfterChange() {}

private:
    GLenum GlUsage() const
    {
        return this->Usage() == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    }
};

using GlVertexBuffer = GlBuffer<VertexBuffer>;

// Adds a cached index range to the GL buffer. DrawIndexedPrimitive needs the lowest and highest
// index of a draw to check it against the vertex stream, and scanning the same unchanged buffer on
// each draw would be costly.
class GlIndexBuffer : public GlBuffer<IndexBuffer>
{
public:
    using GlBuffer<IndexBuffer>::GlBuffer;

    // The lowest and highest index in first .. first + count - 1; false for an empty range.
    bool Bounds(std::size_t first, std::size_t count, std::uint32_t& low, std::uint32_t& high) const
    {
        if (count == 0)
            return false;
        // A draw that uses the whole buffer takes the cached bounds, which are scanned once and
        // kept until the next change. A partial range is scanned anew on each call, so drawing
        // many small ranges of one buffer gains nothing from the cache.
        if (first == 0 && count == Count()) {
            if (!wholeKnown_)
                wholeKnown_ = Scan(0, Count(), wholeLow_, wholeHigh_);
            low = wholeLow_;
            high = wholeHigh_;
            return true;
        }
        return Scan(first, count, low, high);
    }

protected:
    // Any write may move the lowest or highest index, so the cached bounds are dropped; keeping
    // them would let a draw pass the range check with stale numbers.
    void AfterChange() override { wholeKnown_ = false; }

private:
    bool Scan(std::size_t first, std::size_t count, std::uint32_t& low, std::uint32_t& high) const
    {
        // The start values are the opposite extremes, so the first index replaces both: the
        // indices 5, 2, 9 end as low 2 and high 9. Bounds has already turned away an empty range,
        // for which these values would make no sense.
        low = 0xFFFFFFFFu;
        high = 0;
        const std::byte* data = Bytes().data();
        for (std::size_t i = first; i < first + count; ++i) {
            std::uint32_t index = 0;
            if (Format() == IndexFormat::Index16) {
                std::uint16_t v;
                // The indices are copied out of the byte array with memcpy, which needs no
                // alignment and breaks no aliasing rule.
                std::memcpy(&v, data + i * 2, 2);
                index = v;
            } else {
                std::memcpy(&index, data + i * 4, 4);
            }
            low = std::min(low, index);
            high = std::max(high, index);
        }
        return true;
    }

    // Mutable because Bounds is const and fills the cache on first use.
    mutable bool wholeKnown_ = false;
    mutable std::uint32_t wholeLow_ = 0, wholeHigh_ = 0;
};

// Told when a render-target texture goes, so that it is unbound first.
class TargetOwner
{
public:
    // A texture goes: draws still waiting in the batch are drawn first.
    virtual void TextureDestroying() = 0;
    // Called from the texture's destructor while its GL name still exists, so the owner can detach
    // it from the framebuffer before the name is deleted.
    virtual void TargetDestroyed(GLuint name) = 0;

protected:
    // Protected and not virtual: nobody may delete the device through this interface.
    ~TargetOwner() = default;
};

// A GL texture that reports its own end to the device. It holds pointers to the device's memory
// count and bound name, so it must be destroyed before the device. Both plain textures and render
// targets are of this class; a non-null targetOwner is what tells them apart.
class GlTexture : public Texture
{
public:
    GlTexture(int width, int height, GLuint name, std::uint64_t* allocated, GLuint* bound, TargetOwner* owner,
              bool renderTarget)
        : Texture(width, height), name(name), targetOwner(renderTarget ? owner : nullptr),
          allocated_(allocated), bound_(bound), owner_(owner)
    {
        *allocated_ += Bytes();
    }
    ~GlTexture() override
    {
        // The order matters here. Waiting triangles may still sample this texture, so they are
        // drawn first; then it leaves the render-target slots, then the bound name is cleared, and
        // only after that is the GL texture deleted.
        owner_->TextureDestroying();
        if (targetOwner)
            targetOwner->TargetDestroyed(name);
        // GL unbinds a deleted texture; the device must not bind its name again.
        if (*bound_ == name)
            *bound_ = 0; // the next draw reads the diffuse colour
        glDeleteTextures(1, &name);
        *allocated_ -= Bytes();
    }
    // The width is widened to 64 bits before multiplying, so large sizes do not overflow an int. A
    // 1024 x 1024 texture counts as 4194304 bytes.
    std::uint64_t Bytes() const { return std::uint64_t(Width()) * Height() * 4; }

    GLuint name;
    TargetOwner* targetOwner; // null for a texture that is never drawn into
    // Lets DrawsOpaque decide without looking at the texels. CreateTexture and UpdateTexture
    // compute it for plain textures; for a render target it stays false, as drawing can change its
    // alpha.
    bool opaque = false;      // every texel's alpha is 255 (never known of a render target)

private:
    std::uint64_t* allocated_;
    GLuint* bound_;
    TargetOwner* owner_;
};

class GlPostProgram : public PostProgram
{
public:
    explicit GlPostProgram(GLuint name) : name(name) {}
    ~GlPostProgram() override { glDeleteProgram(name); }
    GLuint name;
};

// Calls take one of three routes to GL. Screen primitives gather in batch_ and are drawn by
// FlushBatch; 3D draws go through Begin3D and End3D; post passes set up their own program, buffer
// and units. The 2D setup is the resting state: vao_, vbo_, sampler_ on unit 0, unit 0 active,
// scissor test on, culling off and a full-size viewport. Whatever departs from it must put it
// back, because FlushBatch does not bind these itself. Code that changes a state the batch depends
// on must flush before the change.
class GlDevice : public Device, private TargetOwner
{
public:
    explicit GlDevice(std::unique_ptr<GlSurface> surface) : surface_(std::move(surface)) {}
    ~GlDevice() override;

    bool Init(std::string* error);

    Caps GetCaps() const override { return caps_; }
    std::uint64_t AvailableTextureMemory() const override
    {
        // The comparison comes first because the subtraction is unsigned and would wrap to a huge
        // number once the textures exceed the budget.
        return allocated_ >= kTextureMemoryBudget ? 0 : kTextureMemoryBudget - allocated_;
    }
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
    void BeginScene() override {}
    void EndScene() override {}
    void DrawScreenPrimitive(PrimitiveType type, int primitiveCount,
                             std::span<const ScreenVertex> vertices) override;
    std::vector<std::uint32_t> ReadBackBuffer() override;
    void WaitIdle() override
    {
        // glFinish waits only for commands that GL has been given, so triangles still held in
        // batch_ must be submitted first.
        FlushBatch();
        glFinish();
    }
    void SetDrawBatching(bool on) override
    {
        // Triangles gathered under the old setting are drawn before it changes.
        FlushBatch();
        batching_ = on;
    }
    void SetFastPaths(bool on) override
    {
        // The waiting batch may be marked opaque and was gathered under the old setting, so it is
        // drawn before screen_ and fastPaths_ change.
        FlushBatch();
        screen_.SetTailored(on);
        fastPaths_ = on;
    }
    bool TransparentTexelsDrawNothing() const override;

    PostCaps GetPostCaps() const override { return postCaps_; }
    std::unique_ptr<Texture> CreateRenderTarget(int width, int height) override;
    void SetRenderTarget(int index, Texture* target) override;
    Texture* GetRenderTarget(int index) const override;
    std::unique_ptr<PostProgram> CreatePostProgram(const std::string& fragmentSource,
                                                   std::string* error) override;
    void DrawPostPass(PostProgram& program, std::span<const PostTextureBinding> textures,
                      std::span<const PostConstant> constants, PrimitiveType type, int primitiveCount,
                      std::span<const PostVertex> vertices) override;
    std::vector<std::uint32_t> ReadRenderTarget(Texture* target) override;

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::size_t bytes, std::uint32_t fvf,
                                                     BufferUsage usage) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::size_t bytes, IndexFormat format,
                                                   BufferUsage usage) override;
    void DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    void DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, int minVertexIndex, int numVertices,
                              int startIndex, int primitiveCount) override;
    void DrawPrimitiveUP(PrimitiveType type, int primitiveCount, std::span<const std::byte> vertices,
                         std::uint32_t stride) override;

protected:
    void PresentFrame() override;

private:
    // Binds the 3D program, its uniforms, the vertex layout of the buffer from `offset`, culling
    // and the viewport; End3D puts the 2D state back.
    bool Begin3D(GLuint buffer, std::size_t offset, std::uint32_t stride);
    void End3D();
    void ApplyStencil();
    void ApplyScissor();
    bool InitPost(std::string* error);
    // The batch stores vertices but not their texture, which is looked up by boundName_ at the
    // flush. A texture that goes while the batch waits must therefore be drawn with now.
    void TextureDestroying() override { FlushBatch(); }
    void TargetDestroyed(GLuint name) override;
    // Draws the pretransformed triangles gathered since the last state change in one call.
    void FlushBatch(PrimitiveType type = PrimitiveType::TriangleList);
    void AddToBatch(PrimitiveType type, std::span<const ScreenVertex> vertices);
    // Whether these vertices, under the states set now, write their own colour at full alpha over
    // whatever lies below, so that blending and the alpha test cannot change a pixel: the texture
    // (or, without one, the diffuse colour) and every vertex colour fully opaque, and blending
    // off or one that keeps only the source at full alpha, and an alpha test that passes 255.
    bool DrawsOpaque(std::span<const ScreenVertex> vertices) const;
    // Binds the back buffer or the render-target textures, and tells both programs which.
    void BindTargets();

    // Declared first so that it is destroyed last: the context outlives every GL object.
    std::unique_ptr<GlSurface> surface_;
    // Set by Init once a usable GL version is confirmed. The destructor checks it before making GL
    // calls.
    bool contextReady_ = false;
    Caps caps_;
    std::uint64_t allocated_ = 0;
    GlScreenPrograms screen_;
    GLuint vao_ = 0, vbo_ = 0, sampler_ = 0;
    GLuint fbo_ = 0, colour_ = 0, depthStencil_ = 0;
    // Where the next batch goes in vbo_, in bytes. It grows by whole vertices and returns to 0
    // when the buffer is replaced, so it stays a multiple of 28.
    GLsizeiptr streamOffset_ = 0;
    Viewport viewport_;
    // The GL name of the texture on stage 0, or 0 for none. Functions that borrow texture unit 0
    // rebind this name when they finish, and SetTexture compares against it to see whether the
    // batch can go on.
    GLuint boundName_ = 0;
    // GL takes both blend factors in one call while the device sets them one at a time, so both
    // are kept. The values are One and Zero, matching the glBlendFunc call in Init.
    std::uint32_t srcBlend_ = 1, destBlend_ = 0;
    // In the order of TextureStageState: the colour is Modulate of Texture and Diffuse, and the
    // alpha is the same. FlushBatch and Begin3D read these values when they draw.
    std::uint32_t stage_[static_cast<int>(TextureStageState::Count)] = {2, 0, 1, 2, 0, 1};
    // The alpha test is off with Always and reference 0. It has no GL state to be set, so these
    // values reach the screen programs at each flush.
    std::uint32_t alphaTest_ = 0, alphaFunc_ = 7, alphaRef_ = 0;
    // Consecutive pretransformed draws with the same texture and states, as one triangle list.
    // Every call that changes what they draw with, or reads or shows the picture, draws it first.
    std::vector<ScreenVertex> batch_;
    bool batching_ = true;
    // The batch is opaque (see DrawsOpaque) and is drawn without blending and alpha test.
    bool batchOpaque_ = false;
    bool boundOpaque_ = false; // the bound texture is opaque
    bool fastPaths_ = true;    // the fast paths are taken (SetFastPaths)
    // Sampler 0's states as last set; none is known before the first call.
    std::uint32_t samplerStates_[static_cast<int>(SamplerState::Count)] = {~0u, ~0u, ~0u, ~0u, ~0u};
    // Every render state as last set, for the 3D program.
    std::array<std::uint32_t, static_cast<int>(RenderState::Count)> states_{};
    // The 3D pipeline: its program, vertex layout and stream for caller-memory draws.
    GlFixedFunction fixed_;
    GLuint vao3D_ = 0, stream3D_ = 0;
    GLsizeiptr stream3DOffset_ = 0;
    // Post-processing: the pass vertex shader and layout, the targets' framebuffer and sampler.
    PostCaps postCaps_;
    GLuint postVertexShader_ = 0, postVao_ = 0, postVbo_ = 0, postSampler_ = 0, targetFbo_ = 0;
    // Borrowed pointers. A texture that is destroyed while in a slot takes itself out through
    // TargetDestroyed, so no slot is left pointing at a freed texture.
    GlTexture* targets_[kMaxRenderTargets] = {};
    // True while slot 0 holds a target. Render targets store the top row first, while GL counts
    // rows from the bottom, so this flag flips y in the vertex shaders and changes the scissor,
    // the 3D viewport and the winding.
    bool targetFlip_ = false; // drawing into render targets
    std::chrono::steady_clock::time_point lastPresent_ = std::chrono::steady_clock::now();
};

GlDevice::~GlDevice()
{
    // A device whose Init found no usable context made no GL objects, and GL cannot be called.
    if (!contextReady_)
        return;
    // Deleted here, in the body, while surface_ and its context are still alive. Names that a
    // failed Init left at 0 do no harm, because GL ignores 0 in these delete calls.
    glDeleteVertexArrays(1, &vao3D_);
    glDeleteBuffers(1, &stream3D_);
    glDeleteShader(postVertexShader_);
    glDeleteVertexArrays(1, &postVao_);
    glDeleteBuffers(1, &postVbo_);
    glDeleteSamplers(1, &postSampler_);
    glDeleteFramebuffers(1, &targetFbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteSamplers(1, &sampler_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depthStencil_);
}

// Builds the GL objects and sets the resting 2D state. It returns false at the first failure, and
// what was made by then is released by the destructor. The steps depend on each other: InitPost
// attaches depthStencil_ and rebinds fbo_, vao_ and vbo_, so these must exist before it runs.
bool GlDevice::Init(std::string* error)
{
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
        if (error)
            *error = "OpenGL 3.3 core is not available";
        return false;
    }
    contextReady_ = true;
    // SetRenderState compares new values with this table and Begin3D hands it to the 3D program,
    // so it must hold real defaults before the first call.
    for (std::size_t i = 0; i < states_.size(); ++i)
        states_[i] = DefaultRenderState(static_cast<RenderState>(i));
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    caps_.maxTextureWidth = caps_.maxTextureHeight = maxTexture;

    if (!screen_.Init(error))
        return false;

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Reserves the storage without filling it; FlushBatch writes successive ranges into it.
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment together with the offsets.
    // FlushBatch can then draw from a new place by passing a first vertex, without setting the
    // attributes again.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), nullptr);
    glEnableVertexAttribArray(1);
    // The ARGB word read as bytes B, G, R, A: GL_BGRA swizzles it into rgba.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex),
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, diffuse)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<const void*>(offsetof(ScreenVertex, u)));

    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // A sampler object overrides the filter and wrap settings of whatever texture is on the unit.
    // Sampler state thus belongs to stage 0, as in Direct3D, and survives a change of texture.
    glBindSampler(0, sampler_);

    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBackBufferWidth, kBackBufferHeight, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // The default maximum level expects a chain of mipmaps. With one level the texture is complete
    // only when the maximum is 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kBackBufferWidth, kBackBufferHeight);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "the 1024 x 768 back buffer with D24S8 cannot be made";
        return false;
    }
    // The viewport covers the whole back buffer for 2D draws whatever SetViewport says, since
    // there the viewport acts as a scissor only. Begin3D narrows it and End3D restores this size.
    glViewport(0, 0, kBackBufferWidth, kBackBufferHeight);
    glEnable(GL_SCISSOR_TEST);
    ApplyScissor();
    // Direct3D's defaults.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!InitPost(error))
        return false;
    if (!fixed_.Init(error))
        return false;
    glGenVertexArrays(1, &vao3D_);
    glGenBuffers(1, &stream3D_);
    glBindBuffer(GL_ARRAY_BUFFER, stream3D_);
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
    // Setting up the post and 3D parts works on the same GL context as screen_, so what screen_
    // remembers of the context is dropped before the first 2D draw. The 2D vertex array and buffer
    // are then bound again, as FlushBatch expects to find them.
    screen_.Forget();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    return true;
}

bool GlDevice::InitPost(std::string* error)
{
    // This one vertex shader is kept for the life of the device and linked with the fragment
    // shader of each pass program.
    postVertexShader_ = CompileGlShader(GL_VERTEX_SHADER, kPostVertexShader, "shader", error);
    if (!postVertexShader_)
        return false;
    glGenVertexArrays(1, &postVao_);
    glBindVertexArray(postVao_);
    glGenBuffers(1, &postVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, postVbo_);
    // Room for 64 vertices, 2048 bytes. DrawPostPass refuses anything larger, so the two numbers
    // must change together.
    glBufferData(GL_ARRAY_BUFFER, 64 * sizeof(PostVertex), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(PostVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(PostVertex),
                          reinterpret_cast<const void*>(offsetof(PostVertex, s0)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PostVertex),
                          reinterpret_cast<const void*>(offsetof(PostVertex, s1)));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    glGenSamplers(1, &postSampler_);
    glSamplerParameteri(postSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(postSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(postSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(postSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Every colour target shares the back buffer's depth-stencil, so a stencil written while the
    // scene is captured is still there for the passes and the interface.
    glGenFramebuffers(1, &targetFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);

    GLint drawBuffers = 1;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    postCaps_.shaders = true;
    // The count is limited by the size of targets_ as well as by the driver: a driver with 8 draw
    // buffers gives 4. BindTargets uses the result to decide which slots may be written.
    postCaps_.simultaneousTargets = std::clamp(drawBuffers, 1, kMaxRenderTargets);
    return true;
}

std::unique_ptr<Texture> GlDevice::CreateRenderTarget(int width, int height)
{
    // The target shares a depth-stencil buffer of back buffer size. A larger target would have
    // pixels without depth or stencil behind them.
    if (width <= 0 || height <= 0 || width > kBackBufferWidth || height > kBackBufferHeight)
        return nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // Creating the texture borrowed unit 0, so the stage's own texture goes back on it. A waiting
    // batch is not disturbed and needs no flush.
    glBindTexture(GL_TEXTURE_2D, boundName_);
    TargetOwner* owner = this;
    return std::make_unique<GlTexture>(width, height, name, &allocated_, &boundName_, owner, true);
}

void GlDevice::SetRenderTarget(int index, Texture* target)
{
    if (index < 0 || index >= kMaxRenderTargets)
        return;
    // The waiting triangles belong to the old target and its orientation, so they are drawn before
    // either changes.
    FlushBatch();
    auto* gl = static_cast<GlTexture*>(target);
    // Only textures made by CreateRenderTarget can be drawn into.
    targets_[index] = gl && gl->targetOwner ? gl : nullptr;
    // The viewport is set before BindTargets runs, because BindTargets derives the scissor from
    // it. A 512 x 512 target gets the viewport 0, 0, 512, 512; going back to the back buffer gives
    // 1024 x 768. Changes at other indices leave the viewport alone.
    if (index == 0)
        viewport_ = targets_[0] ? Viewport{0, 0, targets_[0]->Width(), targets_[0]->Height()} : Viewport{};
    BindTargets();
}

Texture* GlDevice::GetRenderTarget(int index) const
{
    return index >= 0 && index < kMaxRenderTargets ? targets_[index] : nullptr;
}

void GlDevice::TargetDestroyed(GLuint name)
{
    bool changed = false;
    // The search runs through all slots without stopping at the first match, since the same
    // texture may have been set at more than one index.
    for (GlTexture*& target : targets_)
        if (target && target->name == name) {
            target = nullptr;
            changed = true;
        }
    if (changed)
        BindTargets();
}

void GlDevice::BindTargets()
{
    // Slot 0 alone decides between the back buffer and the render targets. Targets set at higher
    // indices have no effect while slot 0 is empty.
    targetFlip_ = targets_[0] != nullptr;
    if (!targetFlip_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        GLenum buffers[kMaxRenderTargets];
        for (int i = 0; i < kMaxRenderTargets; ++i) {
            const GLuint name = targets_[i] ? targets_[i]->name : 0;
            // Empty slots are attached too, with name 0, which detaches whatever an earlier call
            // left there.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, name, 0);
            // Maps shader output i to attachment i, with GL_NONE for a slot that is empty or
            // beyond the device's limit. With targets at 0 and 2 and a limit of 4, the list is
            // attachment 0, none, attachment 2, none.
            buffers[i] =
                name && i < postCaps_.simultaneousTargets ? GLenum(GL_COLOR_ATTACHMENT0 + i) : GL_NONE;
        }
        glDrawBuffers(postCaps_.simultaneousTargets, buffers);
    }
    // The row that the scissor starts at depends on targetFlip_, so it is recomputed after each
    // change of target.
    ApplyScissor();
}

std::unique_ptr<PostProgram> GlDevice::CreatePostProgram(const std::string& fragmentSource,
                                                         std::string* error)
{
    const GLuint fs = CompileGlShader(GL_FRAGMENT_SHADER, fragmentSource.c_str(), "shader", error);
    if (!fs)
        return nullptr;
    const GLuint program = LinkGlProgram(postVertexShader_, fs, "link", error);
    // The linked program holds the compiled code, so the fragment shader object is no longer
    // needed, whether or not linking succeeded.
    glDeleteShader(fs);
    if (!program)
        return nullptr;
    glUseProgram(program);
    // The pixel mapping uses the back buffer's size even when a smaller target is drawn into. This
    // agrees with the GL viewport, which also stays at 1024 x 768, so pixel 100 lands on column
    // 100 of a target of any width.
    glUniform2f(glGetUniformLocation(program, "uScreen"), float(kBackBufferWidth), float(kBackBufferHeight));
    // Setting a uniform required making the new program current, which screen_ does not know of.
    // Forget stops it from assuming that its own program is still in use.
    screen_.Forget();
    return std::make_unique<GlPostProgram>(program);
}

void GlDevice::DrawPostPass(PostProgram& program, std::span<const PostTextureBinding> textures,
                            std::span<const PostConstant> constants, PrimitiveType type, int primitiveCount,
                            std::span<const PostVertex> vertices)
{
    FlushBatch();
    if (primitiveCount <= 0)
        return;
    const std::size_t needed = VerticesOfPrimitives(type, primitiveCount);
    // The pass must fit the 64 vertices of postVbo_. Passes are normally a strip or list of a few
    // triangles: a two-triangle strip needs 4 vertices.
    if (vertices.size() < needed || needed > 64)
        return;
    const GLuint name = static_cast<GlPostProgram&>(program).name;
    glUseProgram(name);
    // Set on each pass, because the same program may draw into a target once and into the back
    // buffer the next time.
    glUniform1f(glGetUniformLocation(name, "uFlipY"), targetFlip_ ? -1.0f : 1.0f);
    int unit = 0;
    for (const PostTextureBinding& binding : textures) {
        // A string_view need not end in a zero byte, which GL requires, so the name is copied into
        // a string.
        const GLint location = glGetUniformLocation(name, std::string(binding.name).c_str());
        // A name the program does not use has no location and is skipped without taking a unit.
        // The units in use therefore run without gaps from 0 to unit - 1, which the restoring loop
        // below relies on. Bindings past the eighth unit are dropped.
        if (location < 0 || unit >= kPostTextureUnits)
            continue;
        auto* gl = static_cast<GlTexture*>(binding.texture);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, gl ? gl->name : 0);
        // Passes read with linear filtering and clamped edges through their own sampler, so the
        // game's settings for stage 0 do not affect them.
        glBindSampler(GLuint(unit), postSampler_);
        glUniform1i(location, unit);
        ++unit;
    }
    for (const PostConstant& constant : constants) {
        const GLint location = glGetUniformLocation(name, std::string(constant.name).c_str());
        if (location < 0)
            continue;
        const float* v = constant.value.data();
        switch (constant.size) {
        case 1:
            glUniform1fv(location, 1, v);
            break;
        case 2:
            glUniform2fv(location, 1, v);
            break;
        case 3:
            glUniform3fv(location, 1, v);
            break;
        // Size 4 and any size outside 1..3 send the four floats that value holds.
        default:
            glUniform4fv(location, 1, v);
            break;
        }
    }
    // These three enables follow the render states, so they are read from GL and restored
    // afterwards. The scissor test needs no saving, as it is on whenever the device is at rest.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND),
                    stencil = glIsEnabled(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(postVao_);
    glBindBuffer(GL_ARRAY_BUFFER, postVbo_);
    // Fresh storage of the same size replaces the old, so the upload need not wait for an earlier
    // pass that is still reading it.
    glBufferData(GL_ARRAY_BUFFER, 64 * sizeof(PostVertex), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(needed * sizeof(PostVertex)), vertices.data());
    glDrawArrays(GlPrimitive(type), 0, GLsizei(needed));

    // Back to the 2D state: its program, buffer, stage 0 and enables.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Unit 0 gets the stage's texture and sampler back and the other units are emptied. Leaving a
    // target bound for reading there would be a hazard once it is drawn into again. If the pass
    // used no textures, the loop does nothing and unit 0 is still as it was.
    for (int i = unit - 1; i >= 0; --i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, i == 0 ? boundName_ : 0);
        glBindSampler(GLuint(i), i == 0 ? sampler_ : 0);
    }
    glActiveTexture(GL_TEXTURE0);
    screen_.Forget();
    glEnable(GL_SCISSOR_TEST);
    if (depth)
        glEnable(GL_DEPTH_TEST);
    if (blend)
        glEnable(GL_BLEND);
    if (stencil)
        glEnable(GL_STENCIL_TEST);
}

// Reads the texture directly and does not touch the framebuffer bindings. Render targets already
// store the top row first, so the pixels need no reordering, unlike those of ReadBackBuffer.
std::vector<std::uint32_t> GlDevice::ReadRenderTarget(Texture* target)
{
    FlushBatch();
    auto* gl = static_cast<GlTexture*>(target);
    if (!gl || !gl->targetOwner)
        return {};
    std::vector<std::uint32_t> pixels(std::size_t(gl->Width()) * std::size_t(gl->Height()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl->name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glBindTexture(GL_TEXTURE_2D, boundName_);
    return pixels;
}

namespace {

bool AllOpaque(std::span<const std::uint32_t> pixels)
{
    // The alpha byte is the top byte of the ARGB word. The loop stops at the first texel that is
    // not fully opaque; an empty span counts as opaque, but the callers pass at least one pixel.
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

// Whether the alpha test keeps a pixel of alpha 0 against the reference.
bool PassesAtZeroAlpha(Compare func, std::uint32_t ref)
{
    // Each case is the comparison with 0 on the left. 0 > ref cannot hold for an unsigned
    // reference, 0 >= ref holds only for 0, 0 < ref holds for anything but 0, and 0 <= ref holds
    // for each reference.
    switch (func) {
    case Compare::Never:
    case Compare::Greater:
        return false;
    case Compare::Equal:
    case Compare::GreaterEqual:
        return ref == 0;
    case Compare::Less:
    case Compare::NotEqual:
        return ref != 0;
    case Compare::LessEqual:
    case Compare::Always:
        return true;
    }
    return true;
}

// Whether the alpha test keeps a pixel of alpha 255 against the reference.
bool PassesAtFullAlpha(Compare func, std::uint32_t ref)
{
    // The same reasoning with 255 on the left, the largest value a reference can have: 255 < ref
    // cannot hold, 255 <= ref needs 255, 255 > ref needs anything lower, and 255 >= ref holds for
    // each reference.
    switch (func) {
    case Compare::Never:
    case Compare::Less:
        return false;
    case Compare::Equal:
    case Compare::LessEqual:
        return ref == 255;
    case Compare::Greater:
    case Compare::NotEqual:
        return ref != 255;
    case Compare::GreaterEqual:
    case Compare::Always:
        return true;
    }
    return true;
}

} // namespace

std::unique_ptr<Texture> GlDevice::CreateTexture(int width, int height, std::span<const std::uint32_t> pixels)
{
    if (width <= 0 || height <= 0 || width > caps_.maxTextureWidth || height > caps_.maxTextureHeight)
        return nullptr;
    // GL reads width x height words from the pointer without knowing the span's length, so a short
    // span is refused before a GL object is made. Extra pixels are ignored.
    if (pixels.size() < std::size_t(width) * std::size_t(height))
        return nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());
    // Stage 0 keeps the texture that was set on it.
    glBindTexture(GL_TEXTURE_2D, boundName_);
    TargetOwner* owner = this;
    auto texture = std::make_unique<GlTexture>(width, height, name, &allocated_, &boundName_, owner, false);
    // Scanned once here, so that later draws can test a flag instead of the texels.
    texture->opaque = AllOpaque(pixels.first(std::size_t(width) * std::size_t(height)));
    return texture;
}

bool GlDevice::UpdateTexture(Texture& texture, std::span<const std::uint32_t> pixels)
{
    if (pixels.size() < std::size_t(texture.Width()) * std::size_t(texture.Height()))
        return false;
    // Triangles waiting in the batch were meant to show the old picture, so they are drawn before
    // it is overwritten.
    FlushBatch();
    auto& gl = static_cast<GlTexture&>(texture);
    if (!gl.targetOwner)
        gl.opaque = AllOpaque(pixels.first(std::size_t(texture.Width()) * std::size_t(texture.Height())));
    // boundOpaque_ is a copy taken when the texture was set. If the new picture has transparent
    // texels, an outdated copy would make DrawsOpaque switch blending off for it.
    if (gl.name == boundName_)
        boundOpaque_ = gl.opaque;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glBindTexture(GL_TEXTURE_2D, boundName_);
    return true;
}

void GlDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    if (state == RenderState::Count)
        return;
    // Setting a state to the value it already has does not end the batch. The flush must come
    // before the table and GL change, since the waiting triangles were issued under the old
    // values.
    if (states_[static_cast<std::size_t>(state)] != value)
        FlushBatch();
    states_[static_cast<std::size_t>(state)] = value;
    switch (state) {
    case RenderState::ZEnable:
        value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        break;
    case RenderState::ZWriteEnable:
        glDepthMask(value ? GL_TRUE : GL_FALSE);
        break;
    case RenderState::ZFunc:
        glDepthFunc(GlCompare(value));
        break;
    case RenderState::AlphaBlendEnable:
        value ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend: {
        (state == RenderState::SrcBlend ? srcBlend_ : destBlend_) = value;
        // The changed factor is stored first, then both are sent. Setting SrcBlend to SrcAlpha
        // while DestBlend is still Zero gives GL that pair until the second call arrives.
        glBlendFunc(GlBlend(srcBlend_), GlBlend(destBlend_));
        break;
    }
    case RenderState::AlphaTestEnable:
        // GL core has no alpha test, so these three states are only stored. FlushBatch passes them
        // to the screen program, and the fast-path checks read them as well.
        alphaTest_ = value;
        break;
    case RenderState::AlphaRef:
        alphaRef_ = value & 0xFF;
        break;
    case RenderState::AlphaFunc:
        alphaFunc_ = value;
        break;
    case RenderState::StencilEnable:
        value ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        break;
    case RenderState::StencilFunc:
    case RenderState::StencilRef:
    case RenderState::StencilMask:
    case RenderState::StencilWriteMask:
    case RenderState::StencilFail:
    case RenderState::StencilZFail:
    case RenderState::StencilPass:
        // Comparison, reference and mask share one GL call, as do the three operations, so a
        // change of one sends them all. The new value is already in states_ at this point, which
        // is where ApplyStencil reads.
        ApplyStencil();
        break;
    case RenderState::ColorWriteEnable:
        glColorMask(
            value & kColourWriteRed ? GL_TRUE : GL_FALSE, value & kColourWriteGreen ? GL_TRUE : GL_FALSE,
            value & kColourWriteBlue ? GL_TRUE : GL_FALSE, value & kColourWriteAlpha ? GL_TRUE : GL_FALSE);
        break;
    default:
        break; // read by the programs at their next draw
    }
}

void GlDevice::ApplyStencil()
{
    auto state = [this](RenderState s) { return states_[static_cast<std::size_t>(s)]; };
    // The reference is cut to the eight bits the stencil buffer has. GL applies the mask to both
    // the reference and the stored value, as the states define it.
    glStencilFunc(GlCompare(state(RenderState::StencilFunc)), GLint(state(RenderState::StencilRef) & 0xFF),
                  state(RenderState::StencilMask));
    glStencilOp(GlStencilOp(state(RenderState::StencilFail)), GlStencilOp(state(RenderState::StencilZFail)),
                GlStencilOp(state(RenderState::StencilPass)));
    glStencilMask(state(RenderState::StencilWriteMask));
}

void GlDevice::SetSamplerState(int sampler, SamplerState state, std::uint32_t value)
{
    if (sampler != 0 || state == SamplerState::Count)
        return;
    // The fonts set their filters for every line they draw: only a change ends a batch.
    std::uint32_t& last = samplerStates_[static_cast<int>(state)];
    // The stored values start as ~0, which matches no filter or address mode, so the first call
    // for each state counts as a change.
    if (last != value)
        FlushBatch();
    last = value;
    // The value is read both as a filter and as an address mode, and the state below picks the
    // reading that applies: 2 means Linear for MagFilter but Clamp for AddressU. None and Point
    // both become GL_NEAREST.
    const GLint filter = static_cast<Filter>(value) == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    const auto address = static_cast<TextureAddress>(value);
    const GLint wrap = address == TextureAddress::Clamp    ? GL_CLAMP_TO_EDGE
                       : address == TextureAddress::Mirror ? GL_MIRRORED_REPEAT
                                                           : GL_REPEAT;
    // One level only: the mip filter has nothing to choose between.
    if (state == SamplerState::MagFilter)
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, filter);
    else if (state == SamplerState::MinFilter)
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, filter);
    else if (state == SamplerState::AddressU)
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, wrap);
    else if (state == SamplerState::AddressV)
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, wrap);
}

void GlDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value)
{
    // One texture stage is implemented; calls for others are ignored.
    if (stage != 0 || state == TextureStageState::Count)
        return;
    if (stage_[static_cast<int>(state)] != value)
        FlushBatch();
    stage_[static_cast<int>(state)] = value;
}

void GlDevice::SetTexture(int stage, Texture* texture)
{
    if (stage != 0)
        return;
    auto* gl = static_cast<GlTexture*>(texture);
    // Compares GL names, so setting the same texture again, as happens when many pictures share
    // one, lets the batch grow.
    if ((gl ? gl->name : 0) != boundName_)
        FlushBatch();
    glActiveTexture(GL_TEXTURE0);
    boundName_ = gl ? gl->name : 0;
    boundOpaque_ = gl && gl->opaque;
    glBindTexture(GL_TEXTURE_2D, boundName_);
}

void GlDevice::SetViewport(const Viewport& viewport)
{
    // An unchanged viewport keeps the batch going. A changed one moves the scissor, which would
    // otherwise clip the waiting triangles by the wrong rectangle.
    if (!(viewport == viewport_))
        FlushBatch();
    viewport_ = viewport;
    ApplyScissor();
}

void GlDevice::ApplyScissor()
{
    // GL counts rows from the bottom; render targets store the top row first.
    const int y = targetFlip_ ? viewport_.y : kBackBufferHeight - (viewport_.y + viewport_.height);
    // For the back buffer, a viewport at y 100 with height 200 starts at GL row 768 - 300 = 468;
    // in a render target it starts at row 100. Negative sizes are raised to 0 because GL rejects
    // them.
    glScissor(viewport_.x, y, std::max(0, viewport_.width), std::max(0, viewport_.height));
}

void GlDevice::Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil)
{
    FlushBatch();
    GLboolean depthMask = GL_TRUE;
    GLboolean colourMask[4];
    GLint stencilMask = 0;
    // glClear obeys the write masks, so they are saved, opened for the clear and put back. The
    // scissor stays on, and it is what limits the clear to the viewport's rectangle.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    GLbitfield bits = 0;
    if (flags & kClearTarget) {
        // GL takes the components as floats in the order r, g, b, a. The word 0x80FF0000 becomes
        // red 1, green 0, blue 0 and alpha 128 / 255, about 0.5.
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                     float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    glDepthMask(depthMask);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glStencilMask(static_cast<GLuint>(stencilMask));
}

// Turns a draw into vertices of the batch, or draws it at once when it cannot join. The caller's
// vertices are copied, so its memory may be reused on return. Counts below 1 and spans too short
// for the primitives draw nothing.
void GlDevice::DrawScreenPrimitive(PrimitiveType type, int primitiveCount,
                                   std::span<const ScreenVertex> vertices)
{
    if (primitiveCount <= 0)
        return;
    const std::size_t needed = VerticesOfPrimitives(type, primitiveCount);
    if (vertices.size() < needed)
        return;
    // A strip of n vertices becomes n - 2 listed triangles: three vertices per primitive.
    const std::size_t listed =
        type == PrimitiveType::TriangleStrip ? std::size_t(primitiveCount) * 3 : needed;
    // A strip is listed when it joins the batch, so its larger, listed size is the one checked:
    // 100 triangles take 102 vertices as a strip and 300 as a list.
    if (static_cast<GLsizeiptr>(std::max(needed, listed) * sizeof(ScreenVertex)) > kStreamBytes)
        return;
    const bool opaque = fastPaths_ && DrawsOpaque(vertices.first(needed));
    // A batch is drawn as one triangle list, so lines cannot join it. The first flush draws what
    // came before and keeps the drawing order; then this draw alone becomes the batch, in its own
    // primitive type and without listing a strip.
    if (type == PrimitiveType::LineList || !batching_) {
        FlushBatch();
        batch_.assign(vertices.begin(), vertices.begin() + std::ptrdiff_t(needed));
        batchOpaque_ = opaque;
        FlushBatch(type);
        return;
    }
    // The batch ends when it would outgrow the stream buffer or when opacity changes. Opaque and
    // blended triangles cannot share one GL call, because FlushBatch switches blending for the
    // whole batch.
    if (static_cast<GLsizeiptr>((batch_.size() + listed) * sizeof(ScreenVertex)) > kStreamBytes ||
        opaque != batchOpaque_)
        FlushBatch();
    // Set after the possible flush, which still needs the old value for the triangles it draws.
    batchOpaque_ = opaque;
    AddToBatch(type, vertices.first(needed));
}

bool GlDevice::DrawsOpaque(std::span<const ScreenVertex> vertices) const
{
    // With no texture bound the colour comes from the vertices alone, which the loop below
    // examines. The flag is looked at only while a name is bound, so its value after a bound
    // texture is destroyed does not matter.
    if (boundName_ != 0 && !boundOpaque_)
        return false;
    for (const ScreenVertex& v : vertices)
        if ((v.diffuse >> 24) != 0xFF)
            return false;
    auto state = [this](RenderState s) { return states_[static_cast<std::size_t>(s)]; };
    if (state(RenderState::AlphaBlendEnable)) {
        const auto src = static_cast<Blend>(srcBlend_), dest = static_cast<Blend>(destBlend_);
        // At alpha 1 the first pair gives source x 1 + destination x 0, and the second ignores
        // alpha altogether. Both leave the plain source colour, so blending can be switched off
        // without changing the picture.
        const bool keepsSource = (src == Blend::SrcAlpha && dest == Blend::InvSrcAlpha) ||
                                 (src == Blend::One && dest == Blend::Zero);
        if (!keepsSource)
            return false;
    }
    return !alphaTest_ || PassesAtFullAlpha(static_cast<Compare>(alphaFunc_), alphaRef_);
}

bool GlDevice::TransparentTexelsDrawNothing() const
{
    if (!fastPaths_)
        return false;
    // The stage's alpha must be 0 for a texel of alpha 0, whatever the diffuse colour.
    const auto op = static_cast<StageOp>(stage_[3]);
    const auto arg1 = static_cast<StageArg>(stage_[4]), arg2 = static_cast<StageArg>(stage_[5]);
    // Modulate with the texture on either side multiplies by 0. The select operations give 0 only
    // when the argument they pick is the texture. Other setups, such as Disable, may still draw
    // something.
    const bool zeroAlpha =
        (op == StageOp::Modulate && (arg1 == StageArg::Texture || arg2 == StageArg::Texture)) ||
        (op == StageOp::SelectArg1 && arg1 == StageArg::Texture) ||
        (op == StageOp::SelectArg2 && arg2 == StageArg::Texture);
    if (!zeroAlpha)
        return false;
    if (alphaTest_ && !PassesAtZeroAlpha(static_cast<Compare>(alphaFunc_), alphaRef_))
        return true;
    // Blended away, the pixel still passes on to the stencil and depth buffers.
    auto state = [this](RenderState s) { return states_[static_cast<std::size_t>(s)]; };
    // Blending leaves the colour alone, but the fragment goes on to the later tests. With stencil
    // on, or with depth both tested and written, it could still mark those buffers, so the answer
    // is then false.
    return state(RenderState::AlphaBlendEnable) && static_cast<Blend>(srcBlend_) == Blend::SrcAlpha &&
           static_cast<Blend>(destBlend_) == Blend::InvSrcAlpha && !state(RenderState::StencilEnable) &&
           !(state(RenderState::ZEnable) && state(RenderState::ZWriteEnable));
}

void GlDevice::AddToBatch(PrimitiveType type, std::span<const ScreenVertex> vertices)
{
    if (type == PrimitiveType::TriangleList) {
        batch_.insert(batch_.end(), vertices.begin(), vertices.end());
        return;
    }
    // GL draws triangle i of a strip from vertices i, i+1, i+2, and odd ones as i+1, i, i+2;
    // listing them in that order rasterises exactly as the strip would.
    for (std::size_t i = 0; i + 2 < vertices.size(); ++i) {
        // A strip of vertices 0..4 is listed as 0 1 2, 2 1 3, 2 3 4. Swapping the first two of the
        // odd triangles keeps the winding the same throughout. A strip of fewer than three
        // vertices adds nothing.
        const bool odd = i % 2 == 1;
        batch_.push_back(vertices[odd ? i + 1 : i]);
        batch_.push_back(vertices[odd ? i : i + 1]);
        batch_.push_back(vertices[i + 2]);
    }
}

// Draws the gathered vertices with the states as they stand now, which is why state changes call
// it first. The type applies to the whole batch and differs from a list only for the single draws
// that DrawScreenPrimitive sends. An empty batch costs nothing, so callers need not check.
void GlDevice::FlushBatch(PrimitiveType type)
{
    if (batch_.empty())
        return;
    FragmentStage stage;
    std::copy(std::begin(stage_), std::end(stage_), stage.stage.begin());
    stage.hasTexture = boundName_ != 0; // a texture deleted while set leaves nothing bound
    // In an opaque batch the test is known to pass for each pixel, so the program without it can
    // be used. The picture stays the same.
    stage.alphaTest = alphaTest_ != 0 && !batchOpaque_;
    stage.alphaFunc = alphaFunc_;
    screen_.Use(stage, alphaRef_, targetFlip_ ? -1.0f : 1.0f);
    // Opaque draws skip reading the pixels below, which costs a software rasteriser most.
    const bool unblend = batchOpaque_ && states_[static_cast<std::size_t>(RenderState::AlphaBlendEnable)];
    if (unblend)
        glDisable(GL_BLEND);
    const auto bytes = static_cast<GLsizeiptr>(batch_.size() * sizeof(ScreenVertex));
    // The batch must lie in one piece, so when it does not fit behind the last one the writing
    // starts over at 0. DrawScreenPrimitive keeps a batch within the buffer size, so it fits after
    // that.
    if (streamOffset_ + bytes > kStreamBytes) {
        glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW); // orphan the full buffer
        streamOffset_ = 0;
    }
    // Each draw writes a fresh range of the buffer, so nothing waits on a draw still queued.
    glBufferSubData(GL_ARRAY_BUFFER, streamOffset_, bytes, batch_.data());
    // The division leaves no remainder, as the offset is a sum of whole vertices: a batch of 6
    // vertices ends at byte 168, and the next one starts at vertex 6.
    const GLint first = static_cast<GLint>(streamOffset_ / static_cast<GLsizeiptr>(sizeof(ScreenVertex)));
    glDrawArrays(GlPrimitive(type), first, static_cast<GLsizei>(batch_.size()));
    if (unblend)
        glEnable(GL_BLEND);
    streamOffset_ += bytes;
    // Clearing keeps the vector's memory, so later batches seldom have to allocate.
    batch_.clear();
}

// ---- The 3D pipeline ----

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(std::size_t bytes, std::uint32_t fvf,
                                                           BufferUsage usage)
{
    if (bytes == 0 || bytes > std::size_t(std::numeric_limits<GLsizeiptr>::max()))
        return nullptr;
    // The buffer receives the device so that its destructor can have itself unset there. As a
    // result it must not outlive the device.
    return std::make_unique<GlVertexBuffer>(*this, bytes, fvf, usage);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(std::size_t bytes, IndexFormat format,
                                                         BufferUsage usage)
{
    // A size of 0 is refused, as is one beyond what GL's signed size type can express.
    if (bytes == 0 || bytes > std::size_t(std::numeric_limits<GLsizeiptr>::max()))
        return nullptr;
    return std::make_unique<GlIndexBuffer>(*this, bytes, format, usage);
}

bool GlDevice::Begin3D(GLuint buffer, std::size_t offset, std::uint32_t stride)
{
    // The draw functions have checked the format before they get here, so the layout has a
    // position and a stride that is not 0.
    const FvfLayout layout = LayoutOfFvf(GetFVF());
    FixedFunctionInputs in;
    in.world = GetTransform(TransformState::World);
    in.view = GetTransform(TransformState::View);
    in.projection = GetTransform(TransformState::Projection);
    in.material = GetMaterial();
    // ActiveLights returns at most kMaxActiveLights indices, lowest first. The lights are packed
    // from slot 0 whatever their own indices are: lights 3 and 70 take the slots 0 and 1.
    for (int index : ActiveLights())
        in.lights[std::size_t(in.lightCount++)] = GetLight(index);
    in.states = states_;
    for (std::size_t i = 0; i < in.stage.size(); ++i)
        in.stage[i] = stage_[i];
    in.hasTexture = boundName_ != 0;
    in.fvf = GetFVF();
    // The program gets at least 1 for each dimension, while the GL viewport below may be empty.
    in.viewportWidth = float(std::max(1, viewport_.width));
    in.viewportHeight = float(std::max(1, viewport_.height));
    in.flipY = targetFlip_ ? -1.0f : 1.0f;
    fixed_.Use(in);

    glBindVertexArray(vao3D_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Points one attribute at its part of the vertex, or disables it and reports false when the
    // format lacks the part. GL reads the address from the buffer bound just above, so that
    // binding must come first.
    auto attribute = [&](GLuint location, int partOffset, GLint size, GLenum type, GLboolean normalised) {
        if (partOffset < 0) {
            glDisableVertexAttribArray(location);
            return false;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalised, GLsizei(stride),
                              reinterpret_cast<const void*>(offset + std::size_t(partOffset)));
        return true;
    };
    attribute(GlFixedFunction::kPosition, layout.position, 3, GL_FLOAT, GL_FALSE);
    // A disabled attribute reads a constant value held by the context. It is set on each draw that
    // needs it, giving a zero normal, a white diffuse colour, a black specular colour and zero
    // coordinates.
    if (!attribute(GlFixedFunction::kNormal, layout.normal, 3, GL_FLOAT, GL_FALSE))
        glVertexAttrib3f(GlFixedFunction::kNormal, 0, 0, 0);
    // The ARGB words read as bytes B, G, R, A: GL_BGRA swizzles them into rgba.
    if (!attribute(GlFixedFunction::kDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE))
        glVertexAttrib4f(GlFixedFunction::kDiffuse, 1, 1, 1, 1);
    if (!attribute(GlFixedFunction::kSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE))
        glVertexAttrib4f(GlFixedFunction::kSpecular, 0, 0, 0, 0);
    if (!attribute(GlFixedFunction::kTexCoord, layout.texCoord0, 2, GL_FLOAT, GL_FALSE))
        glVertexAttrib2f(GlFixedFunction::kTexCoord, 0, 0);

    // Direct3D's front faces are clockwise as seen on screen; drawing into a render target, whose
    // rows are stored top first, shows GL the picture upside down, turning the winding over.
    const auto cull = static_cast<Cull>(states_[static_cast<std::size_t>(RenderState::CullMode)]);
    if (cull == Cull::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(targetFlip_ ? GL_CCW : GL_CW);
        // With the winding set above, front faces are the clockwise ones, so Ccw drops GL's back
        // faces and Cw its front faces.
        glCullFace(cull == Cull::Ccw ? GL_BACK : GL_FRONT);
    }
    const int y = targetFlip_ ? viewport_.y : kBackBufferHeight - (viewport_.y + viewport_.height);
    // Unlike 2D draws, 3D draws are scaled into the viewport's rectangle. The row is converted
    // just as ApplyScissor does it, so the scissor and the viewport cover the same pixels.
    glViewport(viewport_.x, y, std::max(0, viewport_.width), std::max(0, viewport_.height));
    glDepthRange(std::clamp(viewport_.minZ, 0.0f, 1.0f), std::clamp(viewport_.maxZ, 0.0f, 1.0f));
    return true;
}

void GlDevice::End3D()
{
    // Undoes what Begin3D changed for the 2D draws: culling off, the full viewport and depth
    // range, and the 2D vertex array and buffer. Without this the next FlushBatch would upload
    // into the wrong buffer and squeeze its picture into the last 3D viewport.
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, kBackBufferWidth, kBackBufferHeight);
    glDepthRange(0.0, 1.0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    screen_.Forget();
}

namespace {

// Vertices a stream can give from `offset` with the stride; 0 when not even one fits.
std::size_t VerticesInStream(std::size_t bytes, std::size_t offset, std::uint32_t stride,
                             std::uint32_t vertexSize)
{
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // wrap around.
    if (stride == 0 || vertexSize == 0 || offset > bytes || bytes - offset < vertexSize)
        return 0;
    // The last vertex needs its own bytes but not a full stride. With 88 bytes, stride 32 and
    // vertices of 24 bytes, (88 - 24) / 32 + 1 gives 3 vertices, the last at bytes 64..87.
    return (bytes - offset - vertexSize) / stride + 1;
}

} // namespace

void GlDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
{
    // 2D triangles issued earlier must lie below this draw, so they go first, even if the draw is
    // refused by the checks that follow.
    FlushBatch();
    auto* stream = dynamic_cast<GlVertexBuffer*>(GetStreamSource());
    const std::uint32_t size = FvfVertexSize(GetFVF());
    const std::size_t needed = VerticesOfPrimitives(type, primitiveCount);
    // A stride smaller than the vertex would make neighbouring vertices overlap and is refused, as
    // are a missing stream, a negative start and a format that cannot be drawn.
    if (!stream || needed == 0 || startVertex < 0 || size == 0 || GetStreamStride() < size)
        return;
    const std::size_t available =
        VerticesInStream(stream->Size(), GetStreamOffset(), GetStreamStride(), size);
    if (std::size_t(startVertex) + needed > available)
        return;
    // The stream offset goes into the attribute addresses and startVertex into the draw call, so
    // both together select the first vertex. The check above counts them in the same way.
    if (Begin3D(stream->name, GetStreamOffset(), GetStreamStride()))
        glDrawArrays(GlPrimitive(type), startVertex, GLsizei(needed));
    End3D();
}

void GlDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, int minVertexIndex,
                                    int numVertices, int startIndex, int primitiveCount)
{
    FlushBatch();
    (void)minVertexIndex, (void)numVertices; // hints; the indices themselves are checked
    auto* stream = dynamic_cast<GlVertexBuffer*>(GetStreamSource());
    auto* indices = dynamic_cast<GlIndexBuffer*>(GetIndices());
    const std::uint32_t size = FvfVertexSize(GetFVF());
    const std::size_t needed = VerticesOfPrimitives(type, primitiveCount);
    if (!stream || !indices || needed == 0 || startIndex < 0 || size == 0 || GetStreamStride() < size)
        return;
    // The range of indices is checked against the index buffer before Bounds reads it, since Scan
    // has no limit of its own.
    if (std::size_t(startIndex) + needed > indices->Count())
        return;
    const std::size_t available =
        VerticesInStream(stream->Size(), GetStreamOffset(), GetStreamStride(), size);
    std::uint32_t low = 0, high = 0;
    if (!indices->Bounds(std::size_t(startIndex), needed, low, high))
        return;
    // Every vertex the indices name must lie in the stream: GL does not check.
    if (std::int64_t(low) + baseVertexIndex < 0 ||
        std::int64_t(high) + baseVertexIndex >= std::int64_t(available))
        return;
    if (Begin3D(stream->name, GetStreamOffset(), GetStreamStride())) {
        // The index buffer binding is part of the vertex array object, so it has to be made after
        // Begin3D has bound vao3D_.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name);
        const bool shortIndices = indices->Format() == IndexFormat::Index16;
        // The start is given in bytes: index 6 of a 16-bit buffer is byte 12. GL adds
        // baseVertexIndex to each index, as the bounds check did.
        glDrawElementsBaseVertex(
            GlPrimitive(type), GLsizei(needed), shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::size_t(startIndex) * indices->IndexSize()), baseVertexIndex);
    }
    End3D();
}

void GlDevice::DrawPrimitiveUP(PrimitiveType type, int primitiveCount, std::span<const std::byte> vertices,
                               std::uint32_t stride)
{
    FlushBatch();
    // Done before the checks, so the stream is unset even when the draw is refused.
    Device::SetStreamSource(nullptr, 0, 0);
    const std::uint32_t size = FvfVertexSize(GetFVF());
    const std::size_t needed = VerticesOfPrimitives(type, primitiveCount);
    if (needed == 0 || size == 0 || stride < size ||
        VerticesInStream(vertices.size(), 0, stride, size) < needed)
        return;
    // Takes the last vertex without its padding, since the caller's memory may end there. Four
    // vertices of 32 bytes at a stride of 36 are 3 x 36 + 32 = 140 bytes.
    const GLsizeiptr bytes = GLsizeiptr((needed - 1) * stride + size);
    if (bytes > kStreamBytes)
        return;
    // The upload needs this buffer bound, which displaces vbo_ until End3D. The refusals above
    // return before this line and so leave the 2D binding intact.
    glBindBuffer(GL_ARRAY_BUFFER, stream3D_);
    if (stream3DOffset_ + bytes > kStreamBytes) {
        glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW); // orphan the full buffer
        stream3DOffset_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, stream3DOffset_, bytes, vertices.data());
    if (Begin3D(stream3D_, std::size_t(stream3DOffset_), stride))
        glDrawArrays(GlPrimitive(type), 0, GLsizei(needed));
    End3D();
    // Keep later ranges on four-byte boundaries, as attribute offsets want.
    stream3DOffset_ += (bytes + 3) & ~GLsizeiptr(3);
}

std::vector<std::uint32_t> GlDevice::ReadBackBuffer()
{
    FlushBatch();
    std::vector<std::uint32_t> rows(std::size_t(kBackBufferWidth) * kBackBufferHeight);
    // Names the back buffer explicitly, so the result is the same while a render target is bound
    // for drawing.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadPixels(0, 0, kBackBufferWidth, kBackBufferHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.data());
    // GL gives the bottom row first.
    std::vector<std::uint32_t> pixels(rows.size());
    // Output row 0 is copied from row 767 of what GL returned, and output row 767 from row 0.
    for (int y = 0; y < kBackBufferHeight; ++y)
        std::memcpy(&pixels[std::size_t(y) * kBackBufferWidth],
                    &rows[std::size_t(kBackBufferHeight - 1 - y) * kBackBufferWidth],
                    kBackBufferWidth * sizeof(std::uint32_t));
    return pixels;
}

void GlDevice::PresentFrame()
{
    FlushBatch();
    // Without a window there is nothing to show; glFlush hands the commands to the driver and does
    // not wait for them.
    if (!surface_->HasWindow()) {
        glFlush();
        return;
    }
    int width = 0, height = 0;
    surface_->DrawableSize(width, height);
    const ScreenPlacement place = PlaceBackBuffer(width, height);
    // The scissor would also limit the clear and the blit to the game's viewport. It is turned off
    // so that the borders around the picture become black and the whole picture is copied.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Unscaled, the blit is a copy: the same pixels either way, and no filtering to pay for.
    const bool unscaled = place.width == kBackBufferWidth && place.height == kBackBufferHeight;
    // The placement counts from the top of the window and GL from the bottom, so the rows are
    // turned over. A picture 768 high at y 0 in a window 800 high goes to the GL rows 32 to 800.
    glBlitFramebuffer(0, 0, kBackBufferWidth, kBackBufferHeight, place.x, height - (place.y + place.height),
                      place.x + place.width, height - place.y, GL_COLOR_BUFFER_BIT,
                      unscaled ? GL_NEAREST : GL_LINEAR);
    surface_->SwapBuffers();
    // The blit changed both framebuffer bindings, so the back buffer or the render targets are
    // bound again for the next frame.
    BindTargets();
    glEnable(GL_SCISSOR_TEST);
    if (!surface_->HasVSync()) {
        // Many animations step once per frame: without a swap interval, keep to 60 frames a second.
        const auto frame = std::chrono::microseconds(16667);
        const auto next = lastPresent_ + frame;
        const auto now = std::chrono::steady_clock::now();
        // If the last frame was due at 0 ms and it is now 10 ms, the thread sleeps about 6.7 ms.
        // At 30 ms it does not sleep.
        if (now < next)
            std::this_thread::sleep_for(next - now);
        // A frame on time counts from its due time, so small sleep errors do not add up. A late
        // one counts from now, so a long pause is not followed by a burst of frames without
        // waiting.
        lastPresent_ = std::max(next, now);
    }
}

} // namespace

// Takes over the surface and returns a device ready for 2D drawing, or null when Init fails. The
// half-made device is then destroyed here, and the surface with it.
std::unique_ptr<Device> CreateGlDevice(std::unique_ptr<GlSurface> surface, std::string* error)
{
    auto device = std::make_unique<GlDevice>(std::move(surface));
    if (!device->Init(error))
        return nullptr;
    return device;
}

} // namespace platform::gfx
