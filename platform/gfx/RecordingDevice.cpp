// The recording device: every call becomes one entry of the log.
#include "platform/gfx/RecordingDevice.h"

namespace platform::gfx {

namespace {

RecordedCall Make(RecordedCall::Kind kind)
{
    RecordedCall call;
    call.kind = kind;
    return call;
}

// Serial 0 stands for no texture: a null pointer and a texture of another class both fail the
// cast. Serials are logged beside the pointers because they can still be compared once the texture
// is gone.
int SerialOf(const Texture* texture)
{
    const auto* recorded = dynamic_cast<const RecordedTexture*>(texture);
    return recorded ? recorded->serial : 0;
}

} // namespace

// A bad size or too few pixels returns null before a serial is used up or an entry logged, so a
// CreateTexture entry means the creation succeeded.
std::unique_ptr<Texture> RecordingDevice::CreateTexture(int width, int height,
                                                        std::span<const std::uint32_t> pixels)
{
    if (width <= 0 || height <= 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight)
        return nullptr;
    if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    // The counter is shared with CreateRenderTarget, so a serial names one texture whether it was
    // made from pixels or as a target.
    auto texture = std::make_unique<RecordedTexture>(
        width, height, std::vector<std::uint32_t>(pixels.begin(), pixels.end()), nextSerial_++);
    RecordedCall call = Make(RecordedCall::Kind::CreateTexture);
    // Not an owner: the caller gets the texture and may destroy it while this entry remains, so
    // identify it by the serial and do not read through the pointer later.
    call.texture = texture.get();
    call.textureSerial = texture->serial;
    call.width = width;
    call.height = height;
    calls.push_back(std::move(call));
    return texture;
}

// Replaces the stored pixels in full; a span shorter than width x height changes nothing and logs
// nothing. The unchecked cast relies on the texture being a RecordedTexture, as those from both
// creating methods here are.
bool RecordingDevice::UpdateTexture(Texture& texture, std::span<const std::uint32_t> pixels)
{
    auto& recorded = static_cast<RecordedTexture&>(texture);
    if (pixels.size() <
        static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()))
        return false;
    recorded.pixels.assign(pixels.begin(), pixels.end());
    RecordedCall call = Make(RecordedCall::Kind::UpdateTexture);
    call.texture = &texture;
    call.textureSerial = recorded.serial;
    calls.push_back(std::move(call));
    return true;
}

// Keeps the current value as well as the log entry, since Snapshot copies the whole table into
// later 3D draws. The state serves as the index, so it must be below RenderState::Count.
void RecordingDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    renderStates_[static_cast<int>(state)] = value;
    RecordedCall call = Make(RecordedCall::Kind::SetRenderState);
    call.state = static_cast<int>(state);
    call.value = value;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetSamplerState(int sampler, SamplerState state, std::uint32_t value)
{
    RecordedCall call = Make(RecordedCall::Kind::SetSamplerState);
    call.stage = sampler;
    call.state = static_cast<int>(state);
    call.value = value;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value)
{
    RecordedCall call = Make(RecordedCall::Kind::SetTextureStageState);
    call.stage = stage;
    call.state = static_cast<int>(state);
    call.value = value;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetTexture(int stage, Texture* texture)
{
    // A stage out of range is logged below but not remembered, so TextureSerialOf answers 0 for
    // it. Storing the serial rather than the pointer lets Snapshot run after the texture is
    // destroyed.
    if (stage >= 0 && stage < kStages)
        textureSerials_[std::size_t(stage)] = SerialOf(texture);
    RecordedCall call = Make(RecordedCall::Kind::SetTexture);
    call.stage = stage;
    call.texture = texture;
    call.textureSerial = SerialOf(texture);
    calls.push_back(std::move(call));
}

void RecordingDevice::SetViewport(const Viewport& viewport)
{
    viewport_ = viewport;
    RecordedCall call = Make(RecordedCall::Kind::SetViewport);
    call.viewport = viewport;
    calls.push_back(std::move(call));
}

// The flags are stored in value and the stencil value in state, fields that mean something else in
// other entries.
void RecordingDevice::Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil)
{
    RecordedCall call = Make(RecordedCall::Kind::Clear);
    call.value = flags;
    call.colour = argb;
    call.z = z;
    call.state = static_cast<int>(stencil);
    calls.push_back(std::move(call));
}

void RecordingDevice::BeginScene()
{
    calls.push_back(Make(RecordedCall::Kind::BeginScene));
}

void RecordingDevice::EndScene()
{
    calls.push_back(Make(RecordedCall::Kind::EndScene));
}

// Copies the vertices, so the caller may reuse its memory at once. No Snapshot is taken: the
// states behind a screen draw have to be worked out from the entries before it.
void RecordingDevice::DrawScreenPrimitive(PrimitiveType type, int primitiveCount,
                                          std::span<const ScreenVertex> vertices)
{
    RecordedCall call = Make(RecordedCall::Kind::Draw);
    call.primitive = type;
    call.primitiveCount = primitiveCount;
    call.vertices.assign(vertices.begin(), vertices.end());
    calls.push_back(std::move(call));
}

// Nothing is rasterised, so the answer is zeros at the fixed back-buffer size whatever was drawn,
// and reading adds no entry.
std::vector<std::uint32_t> RecordingDevice::ReadBackBuffer()
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(kBackBufferWidth) * kBackBufferHeight, 0);
}

void RecordingDevice::PresentFrame()
{
    calls.push_back(Make(RecordedCall::Kind::Present));
}

// Needs shader support and is held to the back-buffer size, unlike CreateTexture, which goes by
// caps. A refusal leaves the log and the serial counter alone. A new target starts as zeros.
std::unique_ptr<Texture> RecordingDevice::CreateRenderTarget(int width, int height)
{
    if (!postCaps.shaders || width <= 0 || height <= 0 || width > kBackBufferWidth ||
        height > kBackBufferHeight)
        return nullptr;
    auto texture = std::make_unique<RecordedTexture>(
        width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), 0),
        nextSerial_++);
    RecordedCall call = Make(RecordedCall::Kind::CreateRenderTarget);
    call.texture = texture.get();
    call.textureSerial = texture->serial;
    call.width = width;
    call.height = height;
    calls.push_back(std::move(call));
    return texture;
}

void RecordingDevice::SetRenderTarget(int index, Texture* target)
{
    if (index < 0 || index >= kMaxRenderTargets)
        return;
    // Not owned: DrawPostPass reads slot 0's serial through this pointer, so a target must stay
    // alive until another, or null, takes its slot.
    targets_[index] = target;
    // Binding slot 0 also resets the viewport, as Direct3D 9 does: a 320 x 240 target gives 0, 0,
    // 320, 240. No SetViewport entry is added, and a viewport set beforehand is lost, so set the
    // target first.
    if (index == 0)
        viewport_ = target ? Viewport{0, 0, target->Width(), target->Height()} : Viewport{};
    RecordedCall call = Make(RecordedCall::Kind::SetRenderTarget);
    call.stage = index;
    call.texture = target;
    call.textureSerial = SerialOf(target);
    calls.push_back(std::move(call));
}

Texture* RecordingDevice::GetRenderTarget(int index) const
{
    return index >= 0 && index < kMaxRenderTargets ? targets_[index] : nullptr;
}

std::unique_ptr<PostProgram> RecordingDevice::CreatePostProgram(const std::string& fragmentSource,
                                                                std::string* error)
{
    RecordedCall call = Make(RecordedCall::Kind::CreatePostProgram);
    call.source = fragmentSource;
    // A source containing failingProgramText is refused, which lets a test force a failure. The
    // empty text is excluded because find would match it in every source. Failures are logged too,
    // with the source that was refused.
    const bool fails = !postCaps.shaders || (!failingProgramText.empty() &&
                                             fragmentSource.find(failingProgramText) != std::string::npos);
    // Reads the counter without moving it; the increment comes on success below. The entry and the
    // returned program thus share a number, and a failure, logged as 0, uses none up.
    call.program = fails ? 0 : nextProgram_;
    calls.push_back(std::move(call));
    if (fails) {
        if (error)
            *error = "0:1: recorded compile failure";
        return nullptr;
    }
    return std::make_unique<RecordedProgram>(nextProgram_++);
}

void RecordingDevice::DrawPostPass(PostProgram& program, std::span<const PostTextureBinding> textures,
                                   std::span<const PostConstant> constants, PrimitiveType type,
                                   int primitiveCount, std::span<const PostVertex> vertices)
{
    RecordedCall call = Make(RecordedCall::Kind::PostPass);
    const auto* recorded = dynamic_cast<const RecordedProgram*>(&program);
    call.program = recorded ? recorded->serial : 0;
    // Names are copied into strings and textures reduced to serials, so the entry stays readable
    // after the caller's bindings are gone.
    for (const PostTextureBinding& binding : textures)
        call.postTextures.emplace_back(std::string(binding.name), SerialOf(binding.texture));
    for (const PostConstant& constant : constants)
        call.postConstants.emplace_back(std::string(constant.name), constant.value);
    call.primitive = type;
    call.primitiveCount = primitiveCount;
    call.postVertices.assign(vertices.begin(), vertices.end());
    // Here the entry's texture is the target drawn into, not one being read; serial 0 means slot 0
    // holds no target.
    call.texture = targets_[0];
    call.textureSerial = SerialOf(targets_[0]);
    calls.push_back(std::move(call));
}

// Gives a copy of the stored pixels. Draws do not change them, so a target reads as zeros until
// UpdateTexture fills it; null gives an empty vector.
std::vector<std::uint32_t> RecordingDevice::ReadRenderTarget(Texture* target)
{
    const auto* recorded = dynamic_cast<const RecordedTexture*>(target);
    return recorded ? recorded->pixels : std::vector<std::uint32_t>{};
}

// The pointers lead into the log itself, so use them before another device call or a clear changes
// it.
std::vector<const RecordedCall*> RecordingDevice::CallsOf(RecordedCall::Kind kind) const
{
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& call : calls)
        if (call.kind == kind)
            out.push_back(&call);
    return out;
}

std::uint32_t RecordingDevice::RenderStateValue(RenderState state) const
{
    return state == RenderState::Count ? 0 : renderStates_[static_cast<std::size_t>(state)];
}

int RecordingDevice::TextureSerialOf(int stage) const
{
    return stage >= 0 && stage < kStages ? textureSerials_[std::size_t(stage)] : 0;
}

// Screen draws and post passes are left out; the three kinds taken here are those that carry a
// Snapshot. The pointers are subject to the same rule as those from CallsOf.
std::vector<const RecordedCall*> RecordingDevice::Draws3D() const
{
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::DrawPrimitive ||
            call.kind == RecordedCall::Kind::DrawIndexedPrimitive ||
            call.kind == RecordedCall::Kind::DrawPrimitiveUP)
            out.push_back(&call);
    return out;
}

std::array<std::uint32_t, static_cast<int>(RenderState::Count)> RecordingDevice::DefaultStates()
{
    std::array<std::uint32_t, static_cast<int>(RenderState::Count)> states{};
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = DefaultRenderState(static_cast<RenderState>(i));
    return states;
}

// ---- The 3D pipeline ----

namespace {

// Vertex and index buffers take their serials from one counter, so the number alone tells any two
// apart. 0 stands for null or another class.
int SerialOfBuffer(const Buffer* buffer)
{
    if (const auto* vertices = dynamic_cast<const RecordedVertexBuffer*>(buffer))
        return vertices->serial;
    if (const auto* indices = dynamic_cast<const RecordedIndexBuffer*>(buffer))
        return indices->serial;
    return 0;
}

} // namespace

std::unique_ptr<VertexBuffer> RecordingDevice::CreateVertexBuffer(std::size_t bytes, std::uint32_t fvf,
                                                                  BufferUsage usage)
{
    if (bytes == 0)
        return nullptr;
    auto buffer = std::make_unique<RecordedVertexBuffer>(*this, bytes, fvf, usage, nextBufferSerial_++);
    RecordedCall call = Make(RecordedCall::Kind::CreateVertexBuffer);
    call.bufferSerial = buffer->serial;
    call.bytes = bytes;
    call.fvf = fvf;
    call.value = static_cast<std::uint32_t>(usage);
    calls.push_back(std::move(call));
    return buffer;
}

std::unique_ptr<IndexBuffer> RecordingDevice::CreateIndexBuffer(std::size_t bytes, IndexFormat format,
                                                                BufferUsage usage)
{
    if (bytes == 0)
        return nullptr;
    auto buffer = std::make_unique<RecordedIndexBuffer>(*this, bytes, format, usage, nextBufferSerial_++);
    RecordedCall call = Make(RecordedCall::Kind::CreateIndexBuffer);
    call.bufferSerial = buffer->serial;
    call.bytes = bytes;
    call.state = static_cast<int>(format);
    call.value = static_cast<std::uint32_t>(usage);
    calls.push_back(std::move(call));
    return buffer;
}

// The base class is told as well because Snapshot reads the matrix back through GetTransform;
// without that call later draws would log a stale one. The material, light, FVF, stream and index
// setters below follow the same pattern.
void RecordingDevice::SetTransform(TransformState state, const Matrix& matrix)
{
    Device::SetTransform(state, matrix);
    RecordedCall call = Make(RecordedCall::Kind::SetTransform);
    call.state = static_cast<int>(state);
    call.matrix = matrix;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetMaterial(const Material& material)
{
    Device::SetMaterial(material);
    RecordedCall call = Make(RecordedCall::Kind::SetMaterial);
    call.material = material;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetLight(int index, const Light& light)
{
    Device::SetLight(index, light);
    RecordedCall call = Make(RecordedCall::Kind::SetLight);
    call.stage = index;
    call.light = light;
    calls.push_back(std::move(call));
}

void RecordingDevice::LightEnable(int index, bool enable)
{
    Device::LightEnable(index, enable);
    RecordedCall call = Make(RecordedCall::Kind::LightEnable);
    call.stage = index;
    call.value = enable ? 1 : 0;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetFVF(std::uint32_t fvf)
{
    Device::SetFVF(fvf);
    RecordedCall call = Make(RecordedCall::Kind::SetFVF);
    call.fvf = fvf;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetStreamSource(VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride)
{
    Device::SetStreamSource(buffer, offset, stride);
    RecordedCall call = Make(RecordedCall::Kind::SetStreamSource);
    call.bufferSerial = SerialOfBuffer(buffer);
    call.offset = offset;
    call.stride = stride;
    calls.push_back(std::move(call));
}

void RecordingDevice::SetIndices(IndexBuffer* buffer)
{
    Device::SetIndices(buffer);
    RecordedCall call = Make(RecordedCall::Kind::SetIndices);
    call.bufferSerial = SerialOfBuffer(buffer);
    calls.push_back(std::move(call));
}

// Gathers what a 3D draw depends on at this moment, so its entry can be checked without replaying
// the log. Transforms, material, streams and lights come from the base class, render states and
// texture from this one. Of the textures, stage 0 alone is included.
RecordedDrawState RecordingDevice::Snapshot() const
{
    RecordedDrawState state;
    state.world = GetTransform(TransformState::World);
    state.view = GetTransform(TransformState::View);
    state.projection = GetTransform(TransformState::Projection);
    state.material = GetMaterial();
    state.renderStates = renderStates_;
    state.textureSerial = textureSerials_[0];
    state.fvf = GetFVF();
    state.vertexBufferSerial = SerialOfBuffer(GetStreamSource());
    state.streamOffset = GetStreamOffset();
    state.streamStride = GetStreamStride();
    state.indexBufferSerial = SerialOfBuffer(GetIndices());
    state.activeLights = ActiveLights();
    return state;
}

void RecordingDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
{
    RecordedCall call = Make(RecordedCall::Kind::DrawPrimitive);
    call.primitive = type;
    call.startVertex = startVertex;
    call.primitiveCount = primitiveCount;
    call.drawState = Snapshot();
    call.textureSerial = call.drawState.textureSerial;
    calls.push_back(std::move(call));
}

// The ranges are logged as given, without a check against the bound buffers, so a test sees
// exactly what the caller asked for.
void RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, int minVertexIndex,
                                           int numVertices, int startIndex, int primitiveCount)
{
    RecordedCall call = Make(RecordedCall::Kind::DrawIndexedPrimitive);
    call.primitive = type;
    call.baseVertexIndex = baseVertexIndex;
    call.minVertexIndex = minVertexIndex;
    call.numVertices = numVertices;
    call.startIndex = startIndex;
    call.primitiveCount = primitiveCount;
    call.drawState = Snapshot();
    call.textureSerial = call.drawState.textureSerial;
    calls.push_back(std::move(call));
}

void RecordingDevice::DrawPrimitiveUP(PrimitiveType type, int primitiveCount,
                                      std::span<const std::byte> vertices, std::uint32_t stride)
{
    RecordedCall call = Make(RecordedCall::Kind::DrawPrimitiveUP);
    call.primitive = type;
    call.primitiveCount = primitiveCount;
    call.stride = stride;
    // Kept as raw bytes, which the stride splits again: 96 bytes with a stride of 32 are 3
    // vertices.
    call.userVertices.assign(vertices.begin(), vertices.end());
    // Must come before the stream is unset at the end, so that the entry shows the stream bound
    // when the draw was made.
    call.drawState = Snapshot();
    call.textureSerial = call.drawState.textureSerial;
    calls.push_back(std::move(call));
    // Direct3D leaves stream 0 unset after a draw from caller memory; that is no call of the caller.
    Device::SetStreamSource(nullptr, 0, 0);
}

} // namespace platform::gfx
