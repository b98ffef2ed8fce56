// The renderer: queueing, the frame's draw order, the planar soft shadows and the default states.
#include "engine3d/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine3d/DataObject.h"
#include "engine3d/Device.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Excep.h"
#include "engine3d/FrameHierarchy.h"
#include "engine3d/GeoMap.h"
#include "engine3d/MeshShape.h"
#include "engine3d/Resource.h"
#include "engine3d/Singletons.h"
#include "engine3d/TextureLoader.h"

namespace gfx = platform::gfx;
using gfx::RenderState;

namespace {

// Queues meshes, ground cells and debug boxes, then draws them together in Render. The Draw
// methods serve both halves: with queueMode_ set they file their argument, and Render clears the
// flag, builds the queue and calls the mesh and terrain ones again to reach the device. A frame
// draws the ground, the debug boxes and then the object passes, with the soft shadows laid just
// before the normal pass. The last texture and vertex stream are remembered to skip repeated
// bindings, so code that binds either one directly has to reset that memory.
D3DMATERIAL9 Material(float emissive)
{
    D3DMATERIAL9 m;
    m.Diffuse = {1, 1, 1, 1};
    m.Ambient = {1, 1, 1, 1};
    m.Specular = {0, 0, 0, 1};
    m.Emissive = {emissive, emissive, emissive, emissive};
    m.Power = 1.0f;
    return m;
}

gfx::Material ToDeviceMaterial(const D3DMATERIAL9& m)
{
    gfx::Material out;
    // The copy is bytewise: equal size is checked here, but the fields must also stand in the same
    // order in both structs.
    static_assert(sizeof out == sizeof m);
    std::memcpy(&out, &m, sizeof out);
    return out;
}

template <typename E> std::uint32_t Value(E e)
{
    return static_cast<std::uint32_t>(e);
}

// One corner of a debug box: position and colour (XYZ | DIFFUSE).
struct LineVertex
{
    D3DXVECTOR3 position;
    std::uint32_t colour;
};
// Twelve bytes of position and four of colour; this size is also the stride given to the line
// draw.
static_assert(sizeof(LineVertex) == 16);

} // namespace

CRenderer::CRenderer() : groundMaterial_(Material(0.0f)), meshMaterial_(Material(1.0f))
{
    D3DXMatrixIdentity(&world_);
}

CRenderer::~CRenderer()
{
    Release();
    // The slots are emptied only while they still hold this renderer and its camera, so a
    // successor registered in the meantime keeps its place.
    if (registered_) {
        if (HasSingleton(kSingletonCamera) && GetCameraSingleton() == &camera_)
            SetSingleton(kSingletonCamera, nullptr);
        if (HasSingleton(kSingletonRenderer) && GetRendererSingleton() == this)
            SetSingleton(kSingletonRenderer, nullptr);
    }
}

void CRenderer::Init(gfx::Window* window, CDevice* device)
{
    if (!device) {
        ownDevice_ = std::make_unique<CDevice>();
        device = ownDevice_.get();
    }
    device->SetWindow(window);
    device->Create();
    engineDevice_ = device;
    Register();
    gfx::Device& d = *device->GetD3DDevice();
    // The loader captures the device by reference; this is fine because the other Init calls it
    // before returning and does not keep it.
    Init(d, device->GetDeviceCap().stencil,
         [this, &d](std::u16string_view name) -> std::shared_ptr<CTexture> {
             if (name != kShadowTexture)
                 return LoadTextureScaled(d, name, textureScale_);
             // A missing shadow texture leaves the shadows untextured: dark where the stencil is set.
             try {
                 return LoadTextureScaled(d, name, textureScale_);
             } catch (const CExcep&) {
                 return nullptr;
             }
         });
}

void CRenderer::Register()
{
    // Both Init overloads come through here, so the second call in a row has to do nothing.
    if (registered_)
        return;
    // A renderer already in its slot (put there by whoever made it) keeps it; another one there
    // is an error.
    if (!HasSingleton(kSingletonRenderer) || GetRendererSingleton() != this)
        SetSingleton(kSingletonRenderer, this);
    // Emptying the slot first lets this camera replace one that is already there, unlike the
    // renderer's slot above.
    SetSingleton(kSingletonCamera, nullptr);
    SetSingleton(kSingletonCamera, &camera_);
    registered_ = true;
}

void CRenderer::Init(gfx::Device& device, bool hasStencil, const TextureLoader& loader)
{
    // An engine device that wraps a different platform device is dropped, or the frame would begin
    // on one device and draw on another.
    if (engineDevice_ && engineDevice_->GetD3DDevice() != &device)
        engineDevice_ = nullptr;
    // The engine's meshes find the device through the singletons: a renderer given a bare
    // platform device (the 2D engine's) wraps it as the engine's device when none is registered.
    if (!engineDevice_ && !HasSingleton(kSingletonD3DDevice)) {
        auto wrapper = std::make_unique<CDeviceWrapper>();
        wrapper->Attach(&device, D3DPRESENT_PARAMETERS());
        wrapper->Create();
        engineDevice_ = wrapper.get();
        // Moving the owner does not move the object, so the raw pointer taken just before stays
        // valid.
        ownDevice_ = std::move(wrapper);
    }
    Register();
    // Has to be set before SetDefaultStates, which returns at once without a device.
    device_ = &device;
    hasStencil_ = hasStencil;
    D3DXMatrixIdentity(&world_);
    SetDefaultStates();
    camera_ = CCamera();
    // The remembered bindings may belong to the previous device; forgetting them makes the first
    // bindings go through.
    ClearTextureCache();
    cachedStream_ = nullptr;
    // With an empty loader both the fog border and the shadows get a null texture.
    fogBorder_.Init(device, loader ? loader(kFogTexture) : nullptr);
    shadowTexture_ = loader ? loader(kShadowTexture) : nullptr;
}

void CRenderer::Release()
{
    fogBorder_.Release();
    shadowTexture_.reset();
    groundBuffer_.reset();
    shadowQuad_.reset();
    lines_.reset();
    // A later buffer could be created at the address of a freed one and be taken for already
    // bound, so the raw pointers are forgotten along with the resources.
    cachedStream_ = nullptr;
    ClearTextureCache();
}

void CRenderer::SetState(RenderState state, std::uint32_t value)
{
    Gfx().SetRenderState(state, value);
}

void CRenderer::SetDefaultStates()
{
    if (!device_)
        return;
    gfx::Device& d = Gfx();
    SetState(RenderState::Lighting, 0);
    SetState(RenderState::ZEnable, 1);
    d.SetSamplerState(0, gfx::SamplerState::MinFilter, Value(gfx::Filter::Linear));
    d.SetSamplerState(0, gfx::SamplerState::MagFilter, Value(gfx::Filter::Linear));
    d.SetSamplerState(0, gfx::SamplerState::MipFilter, Value(gfx::Filter::Point));
    if (fogOn_) {
        SetState(RenderState::FogEnable, 1);
        SetState(RenderState::FogVertexMode, Value(gfx::FogMode::Linear));
        // Render states are 32-bit integers, so a distance is passed as its float bit pattern:
        // 1.0f goes over as 0x3F800000, not as 1.
        SetState(RenderState::FogStart, gfx::FloatBits(fogStart_));
        SetState(RenderState::FogEnd, gfx::FloatBits(fogEnd_));
        SetState(RenderState::FogColor, 0x00FFFFFF);
        SetState(RenderState::RangeFogEnable, 1);
    } else {
        SetState(RenderState::FogEnable, 0);
    }
    using gfx::TextureStageState;
    d.SetTextureStageState(0, TextureStageState::ColorOp, Value(gfx::StageOp::Modulate));
    d.SetTextureStageState(0, TextureStageState::ColorArg1, Value(gfx::StageArg::Texture));
    d.SetTextureStageState(0, TextureStageState::ColorArg2, Value(gfx::StageArg::Diffuse));
    d.SetTextureStageState(0, TextureStageState::AlphaOp, Value(gfx::StageOp::Modulate));
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, Value(gfx::StageArg::Texture));
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, Value(gfx::StageArg::Diffuse));
    SetState(RenderState::AlphaBlendEnable, 1);
    SetState(RenderState::SrcBlend, Value(gfx::Blend::SrcAlpha));
    SetState(RenderState::DestBlend, Value(gfx::Blend::InvSrcAlpha));
    // Pixels with alpha below 15 of 255 are thrown away and write no depth either, so the clear
    // parts of a texture do not hide what is drawn behind them later.
    SetState(RenderState::AlphaTestEnable, 1);
    SetState(RenderState::AlphaRef, 0x0F);
    SetState(RenderState::AlphaFunc, Value(gfx::Compare::GreaterEqual));
}

// ---- caches and transforms ----

void CRenderer::SetWorld(const D3DXMATRIX& world)
{
    world_ = world;
    // While queueing, the matrix is only remembered; the device gets its world transforms during
    // Render.
    if (!queueMode_ && device_)
        Gfx().SetTransform(gfx::TransformState::World, ToDeviceMatrix(world));
}

void CRenderer::SetWorldOnDevice(const D3DXMATRIX& world)
{
    world_ = world;
    Gfx().SetTransform(gfx::TransformState::World, ToDeviceMatrix(world));
}

void CRenderer::SetTextureCached(CTexture* texture)
{
    // The flag is needed beside the pointer because null is a real binding: it tells "no texture
    // is bound" from "nothing is known about the device".
    if (textureCached_ && texture == cachedTexture_)
        return;
    Gfx().SetTexture(0, DeviceTextureOf(texture));
    cachedTexture_ = texture;
    textureCached_ = true;
}

void CRenderer::ClearTextureCache()
{
    cachedTexture_ = nullptr;
    textureCached_ = false;
}

void CRenderer::SetStreamSourceCached(gfx::VertexBuffer* buffer, std::uint32_t stride)
{
    // Null unbinds nothing; it only makes the next buffer go to the device again.
    if (!buffer) {
        cachedStream_ = nullptr;
        return;
    }
    // The stride is not compared, so a buffer has to be used with one stride as long as it is
    // remembered.
    if (buffer == cachedStream_)
        return;
    Gfx().SetStreamSource(buffer, 0, stride);
    cachedStream_ = buffer;
}

// ---- queueing ----

void CRenderer::DrawMesh(CResource& mesh, CDataObject* object, bool shadow)
{
    if (queueMode_) {
        if (!object)
            return;
        // DrawPasses picks commands by this value. An object that answers yes to both questions
        // lands in the decal pass, because that one is asked first.
        object->SetPass(object->IsPass0()   ? CDataObject::kPassDecal
                        : object->IsPass3() ? CDataObject::kPassLast
                                            : CDataObject::kPassNormal);
        queue_.Submit(&mesh, object, frame_);
        return;
    }
    if (!object || !device_)
        return;
    // The object's own world must be in place before SetShadowWorld, which multiplies the current
    // world_ by the shadow matrix.
    SetWorldOnDevice(object->GetWorld());
    if (shadow)
        SetShadowWorld(*object);
    auto* shape = dynamic_cast<CMeshShape*>(&mesh);
    if (!shape)
        return;
    const std::size_t subsets = shape->GetSubsetCount();
    // A mesh that reports no subsets is still drawn once, as subset 0 and without a texture.
    if (subsets == 0) {
        SetTextureCached(nullptr);
        shape->DrawSubset(Gfx(), 0);
        return;
    }
    // A shadow is the flattened mesh without its textures, except on pass-3 objects (panes and
    // signs whose texture cuts their shape out).
    const bool textured = !shadow || object->IsPass3();
    for (std::size_t i = 0; i < subsets; ++i) {
        if (textured)
            SetTextureCached(shape->GetSubsetTexture(i));
        shape->DrawSubset(Gfx(), i);
    }
}

void CRenderer::DrawDynamicMesh(CResource& mesh, CDataObject* object, bool shadow)
{
    if (queueMode_) {
        if (!object)
            return;
        object->SetPass(CDataObject::kPassAnimated);
        queue_.Submit(&mesh, object, frame_);
        return;
    }
    if (!object || !device_)
        return;
    if (shadow)
        SetShadowWorld(*object);
    // The type tag is what makes the static_cast valid: the resource's object is read as a frame
    // hierarchy for this type alone.
    auto* hierarchy = mesh.GetType() == CResource::kTypeDynamicMesh
                          ? static_cast<CFrameHierarchy*>(mesh.GetD3DObject())
                          : nullptr;
    if (!hierarchy)
        return;
    // The pose is set from this object's time and world right before drawing, so objects that
    // share the hierarchy do not show each other's pose.
    hierarchy->SetTime(object->GetAnimationTime(), object->GetWorld());
    SetTextureCached(nullptr);
    hierarchy->Draw(Gfx());
    // The hierarchy sets its own world transforms and textures.
    ClearTextureCache();
}

void CRenderer::DrawTerrain(CTerrainCell& cell)
{
    if (queueMode_) {
        // Filed without an object, so the cell becomes a single command with a null item.
        queue_.Submit(&cell, nullptr, frame_);
        return;
    }
    if (!device_)
        return;
    D3DXMATRIX at;
    D3DXMatrixIdentity(&at);
    // The cell's vertices are already world coordinates, so the world transform has to be the
    // identity.
    SetWorldOnDevice(at);
    DrawGroundQuad(cell, cell.GetTexture().get());
}

void CRenderer::DrawGroundQuad(CTerrainCell& cell, CTexture* texture)
{
    // One buffer serves the cell drawn last and is rebuilt only when the vertices differ from the
    // kept copy. Two different cells drawn in turn rebuild it each time. If creation fails the
    // pointer stays null, and the next call tries again.
    if (!groundBuffer_ ||
        std::memcmp(cell.GetVertices().data(), groundVertices_.data(), sizeof groundVertices_) != 0) {
        groundVertices_ = cell.GetVertices();
        groundBuffer_ =
            Gfx().CreateVertexBuffer(sizeof groundVertices_, CTerrainCell::kFVF, gfx::BufferUsage::Static);
        if (!groundBuffer_)
            return;
        groundBuffer_->WriteItems(0, std::span<const TerrainVertex>(groundVertices_));
        cachedStream_ = nullptr;
    }
    SetTextureCached(texture);
    Gfx().SetStreamSource(groundBuffer_.get(), 0, sizeof(TerrainVertex));
    Gfx().DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, cell.GetPrimitiveCount());
    // The stream was set past the cache, so the remembered buffer no longer matches the device.
    cachedStream_ = nullptr;
}

void CRenderer::DrawLineBox(const CBoundingBox& box)
{
    // Boxes are gathered while queueing and drawn by DrawDebugBoxes; a call during Render is
    // ignored.
    if (queueMode_)
        boxes_.push_back(box);
}

// ---- the frame ----

void CRenderer::Render(bool clearQueue)
{
    ++frame_;
    // From here until the flag is set again, the Draw methods go to the device instead of the
    // queue.
    queueMode_ = false;
    if (device_) {
        gfx::Device& d = Gfx();
        d.SetSamplerState(0, gfx::SamplerState::MinFilter, Value(gfx::Filter::Linear));
        d.SetSamplerState(0, gfx::SamplerState::MagFilter, Value(gfx::Filter::Linear));
        // Colour now comes from the texture alone, while this block leaves the alpha operation as
        // it is. SetDefaultStates has alpha multiplied by the diffuse alpha, and the shadow pass
        // needs that to scale its darkness.
        d.SetTextureStageState(0, gfx::TextureStageState::ColorOp, Value(gfx::StageOp::SelectArg1));
        d.SetTextureStageState(0, gfx::TextureStageState::ColorArg1, Value(gfx::StageArg::Texture));
        SetState(RenderState::Lighting, 0);
        d.SetTransform(gfx::TransformState::View, ToDeviceMatrix(camera_.GetViewMatrix()));
    }
    // Built even without a device, so the last count is right in that case too.
    queue_.Build();
    lastCount_ = queue_.GetCount();
    if (device_ && BeginFrame()) {
        gfx::Device& d = Gfx();
        DrawGround();
        DrawDebugBoxes();
        DrawPasses();
        // The fog border is drawn with point filtering, which also stays on after the frame; the
        // next Render returns to linear.
        d.SetSamplerState(0, gfx::SamplerState::MinFilter, Value(gfx::Filter::Point));
        d.SetSamplerState(0, gfx::SamplerState::MagFilter, Value(gfx::Filter::Point));
        if (fogBorderOn_ && fogBorder_.IsReady()) {
            fogBorder_.Draw(d);
            ClearTextureCache();
            cachedStream_ = nullptr;
        }
        if (engineDevice_)
            engineDevice_->EndFrame();
    }
    queueMode_ = true;
    if (clearQueue) {
        queue_.Clear();
        boxes_.clear();
    }
}

bool CRenderer::BeginFrame()
{
    // The engine's device sets the projection and clears the depth buffer (the stencil is left
    // to the 2D engine's clear at the start of its frame); while it is lost nothing is drawn.
    if (engineDevice_) {
        engineDevice_->BeginFrame();
        return !engineDevice_->IsPaused();
    }
    // Without an engine device the camera supplies the projection. Only depth is cleared, so
    // colours already on the target remain behind the scene.
    D3DXMATRIX projection;
    camera_.GetProjection(projection, GetViewport());
    Gfx().SetTransform(gfx::TransformState::Projection, ToDeviceMatrix(projection));
    Gfx().Clear(gfx::kClearZBuffer, 0, 1.0f, 0);
    return true;
}

void CRenderer::DrawGround()
{
    SetState(RenderState::CullMode, Value(gfx::Cull::Ccw));
    // The ground leaves no depth behind, so decals and shadows lying at the same height are not
    // hidden by it and do not flicker against it.
    SetState(RenderState::ZWriteEnable, 0);
    Gfx().SetFVF(kMeshFVF);
    Gfx().SetMaterial(ToDeviceMaterial(groundMaterial_));
    // Stays null in a frame without terrain: ShadowMatrix then uses the plane y = 0 and no shadow
    // is laid.
    ground_ = nullptr;
    for (std::size_t i = 0; i < queue_.GetCount(); ++i) {
        CResource* resource = queue_.GetCommand(i).GetResource();
        // Stopping at the first other category relies on the terrain commands standing at the
        // front of the list.
        if (resource->GetCategory() != CResource::kBucketTerrain)
            break;
        auto* cell = dynamic_cast<CTerrainCell*>(resource);
        if (!cell)
            continue;
        // Recorded before the option is tested, so shadows still find their plane when the ground
        // itself is switched off. With several cells the last one counts.
        ground_ = cell;
        if (options_ & kOptionGround)
            DrawTerrain(*cell);
    }
    SetState(RenderState::ZWriteEnable, 1);
    Gfx().SetMaterial(ToDeviceMaterial(meshMaterial_));
    // The debug lines carry no texture coordinates, so a texture left from the ground must not
    // stay bound.
    if (textureCached_ && cachedTexture_)
        SetTextureCached(nullptr);
    Gfx().SetFVF(kLineFVF);
    D3DXMATRIX identity;
    SetWorldOnDevice(*D3DXMatrixIdentity(&identity));
}

void CRenderer::DrawDebugBoxes()
{
    if (!(options_ & kOptionDebugBoxes) || boxes_.empty())
        return;
    std::vector<LineVertex> vertices;
    // Twelve edges with two ends each make 24 vertices for a box.
    vertices.reserve(boxes_.size() * 24);
    for (const CBoundingBox& box : boxes_) {
        const auto c = CBoundingBox::Corners(box.min, box.max);
        // The twelve edges: the corners that differ in exactly one bit of their index.
        for (int a = 0; a < 8; ++a)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(a & bit)) {
                    // Starting only from corners whose bit is clear takes each edge once: corner 1
                    // gives the edges 1-3 and 1-5, while 0-1 came from corner 0.
                    vertices.push_back({c[static_cast<std::size_t>(a)], 0xFFFFFFFFu});
                    vertices.push_back({c[static_cast<std::size_t>(a | bit)], 0xFFFFFFFFu});
                }
    }
    Gfx().DrawPrimitiveUP(gfx::PrimitiveType::LineList, static_cast<int>(vertices.size() / 2),
                          std::as_bytes(std::span<const LineVertex>(vertices)), sizeof(LineVertex));
    cachedStream_ = nullptr;
}

void CRenderer::DrawPasses()
{
    Gfx().SetFVF(kMeshFVF);
    // Meshes are wound the opposite way to the ground, which is drawn with counter-clockwise
    // culling.
    SetState(RenderState::CullMode, Value(gfx::Cull::Cw));
    // The meshes start at the first command of bucket 3 or later; a frame without any draws no
    // mesh and no shadow.
    const std::size_t start = queue_.FirstCommandFrom(CResource::kBucketMeshes);
    if (start >= queue_.GetCount())
        return;
    for (int pass = 0; pass < kPasses; ++pass) {
        // Laid before the normal objects, the shadows darken the ground and are then covered by
        // those objects. This stands above the option test, so shadows are drawn even with meshes
        // switched off.
        if (pass == CDataObject::kPassNormal)
            DrawSoftShadows(start);
        if (!(options_ & kOptionMeshes))
            continue;
        for (std::size_t i = start; i < queue_.GetCount(); ++i) {
            const CRenderObject& command = queue_.GetCommand(i);
            // Each pass scans the whole list, which keeps the queue order within a pass. The pass
            // is stored in the object, not in the command, so an object queued with two meshes
            // draws both in the pass set last.
            if (command.GetItem() && command.GetItem()->GetPass() == pass)
                DrawCommand(command, false);
        }
    }
}

void CRenderer::DrawCommand(const CRenderObject& command, bool shadow)
{
    CResource& resource = *command.GetResource();
    switch (resource.GetCategory()) {
    case CResource::kBucketMeshes:
        DrawMesh(resource, command.GetItem(), shadow);
        break;
    case CResource::kBucketDynamicMeshes:
        DrawDynamicMesh(resource, command.GetItem(), shadow);
        break;
    default:
        break;
    }
}

// ---- planar soft shadows ----

void CRenderer::DrawSoftShadows(std::size_t start)
{
    // Without a stencil overlapping casters could not be merged into one area, so no shadow is
    // drawn.
    if (!shadows_ || !hasStencil_ || shadowPasses_ < 1)
        return;
    shadowJitter_ = D3DXVECTOR3(0, 0, 0);
    // Reset once per frame, not per pass: the stencil keeps its counts from earlier passes, so the
    // area has to keep their extent too.
    shadowArea_ = ShadowArea();
    for (int i = 0; i < shadowPasses_; ++i) {
        // The steps add up to 2 / y whatever the number of passes. With a light y of 2 and four
        // passes the step is 0.25, and the jitter runs 0.25, 0.5, 0.75, 1. A single pass has no
        // jitter.
        const float step =
            shadowPasses_ < 2 ? 0.0f : (2.0f / shadowLight_.y) / static_cast<float>(shadowPasses_);
        shadowJitter_ += D3DXVECTOR3(step, step, step);
        DrawShadowPass(start, i, shadowPasses_);
    }
}

D3DXMATRIX CRenderer::ShadowMatrix(const CDataObject& object) const
{
    const D3DXVECTOR3 at = object.GetPosition();
    // The jitter has the sign of the light's y, so both branches lower the light: with a step of
    // 0.25, y 2 becomes 1.75 and y -2 becomes -2.25. Each pass thus flattens from a slightly
    // different height, which softens the edge.
    const float jitter = shadowLight_.y < 0.0f ? shadowJitter_.y : -shadowJitter_.y;
    // The light stands at a fixed offset from each object, so equal objects on level ground cast
    // equal shadows wherever they are. The w of 1 makes it a point light, not a direction.
    const D3DXVECTOR4 light(shadowLight_.x + at.x, shadowLight_.y + jitter + at.y, shadowLight_.z + at.z,
                            1.0f);
    const D3DXPLANE ground = ground_ ? ground_->GetGroundPlane() : D3DXPLANE(0, 1, 0, 0);
    D3DXMATRIX shadow;
    D3DXMatrixShadow(&shadow, &light, &ground);
    return shadow;
}

void CRenderer::SetShadowWorld(const CDataObject& object)
{
    const D3DXMATRIX shadow = ShadowMatrix(object);
    D3DXMATRIX world;
    // World first, then shadow: vertices are placed in the scene before they are flattened, since
    // the shadow matrix works in world space.
    D3DXMatrixMultiply(&world, &world_, &shadow);
    SetWorldOnDevice(world);
}

void CRenderer::ShadowArea::Add(const CBoundingBox& box, const D3DXMATRIX& shadow)
{
    for (const D3DXVECTOR3& corner : CBoundingBox::Corners(box.min, box.max)) {
        D3DXVECTOR4 flat;
        D3DXVec3Transform(&flat, &corner, &shadow);
        // A corner level with the light or above it has no shadow point on the ground: the
        // shadow may then reach anywhere.
        if (flat.w <= 1e-4f) {
            whole = true;
            return;
        }
        // The divide gives the ground point. For a light at x 0, y 10 over the ground y = 0, the
        // corner (1, 5, 0) comes out with x 10 and w 5, so its shadow lies at x 2.
        const float x = flat.x / flat.w, z = flat.z / flat.w;
        // The first point sets both ends; otherwise the area would also stretch to the starting
        // values.
        if (empty) {
            minX = maxX = x;
            minZ = maxZ = z;
            empty = false;
            continue;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
}

void CRenderer::DrawShadowReceiver(const ShadowArea& area)
{
    if (area.empty && !area.whole)
        return;
    // The caller has to make sure that there is a ground; it is not tested here.
    const auto& v = ground_->GetVertices();
    // The ground's corners (0, 0), (X, 0) and (0, Z) with their texture coordinates.
    const TerrainVertex& origin = v[0];
    const TerrainVertex& alongX = v[4];
    const TerrainVertex& alongZ = v[2];
    const float sizeX = alongX.position.x - origin.position.x;
    const float sizeZ = alongZ.position.z - origin.position.z;
    // A size of zero would divide by zero in the mapping below, and a negative one would give
    // clamp a reversed range, so both take the whole ground.
    if (area.whole || sizeX <= 0.0f || sizeZ <= 0.0f) {
        DrawGroundQuad(*ground_, shadowTexture_.get());
        return;
    }
    const float x0 = std::clamp(area.minX, origin.position.x, alongX.position.x);
    const float x1 = std::clamp(area.maxX, origin.position.x, alongX.position.x);
    const float z0 = std::clamp(area.minZ, origin.position.z, alongZ.position.z);
    const float z1 = std::clamp(area.maxZ, origin.position.z, alongZ.position.z);
    // An area beside the ground collapses when clamped: on a ground of x 0 to 100, shadows at 120
    // to 130 give 100 and 100, and nothing is drawn.
    if (x0 >= x1 || z0 >= z1)
        return;
    // The part of the ground under the shadows, with the ground's own texture mapping.
    auto vertex = [&](float x, float z) {
        // These are the fractions of the way along the ground. With x 0 to 200 and u running 0 to
        // 4, x 50 gives 0.25 and so u 1, the same texel the full ground has there.
        const float fx = (x - origin.position.x) / sizeX, fz = (z - origin.position.z) / sizeZ;
        return TerrainVertex{D3DXVECTOR3(x, 0, z), origin.normal, 0xFFFFFFFFu,
                             origin.u + fx * (alongX.u - origin.u) + fz * (alongZ.u - origin.u),
                             origin.v + fx * (alongX.v - origin.v) + fz * (alongZ.v - origin.v)};
    };
    // The corners follow the ground's own order, with the z corner at index 2 and the x corner at
    // 4, so the winding suits the cull mode set for the ground.
    const std::array<TerrainVertex, 6> quad = {vertex(x0, z0), vertex(x1, z1), vertex(x0, z1),
                                               vertex(x0, z0), vertex(x1, z0), vertex(x1, z1)};
    // Created once and rewritten for each pass. If creating or writing fails, this pass darkens
    // nothing.
    if (!shadowQuad_)
        shadowQuad_ = Gfx().CreateVertexBuffer(sizeof quad, CTerrainCell::kFVF, gfx::BufferUsage::Dynamic);
    if (!shadowQuad_ || !shadowQuad_->WriteItems(0, std::span<const TerrainVertex>(quad)))
        return;
    SetTextureCached(shadowTexture_.get());
    Gfx().SetStreamSource(shadowQuad_.get(), 0, sizeof(TerrainVertex));
    Gfx().DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 2);
    cachedStream_ = nullptr;
}

void CRenderer::DrawShadowPass(std::size_t start, int pass, int passes)
{
    gfx::Device& d = Gfx();
    // The casters, flattened on the ground, count into the stencil without drawing a colour.
    SetState(RenderState::StencilEnable, 1);
    SetState(RenderState::StencilFunc, Value(gfx::Compare::Always));
    SetState(RenderState::StencilRef, 1);
    // The count stops at its maximum instead of wrapping to 0, which would leave a lit hole where
    // many casters overlap.
    SetState(RenderState::StencilPass, Value(gfx::StencilOp::IncrSat));
    SetState(RenderState::ColorWriteEnable, 0);
    // With the depth test off, each flattened pixel reaches the pass operation and is counted,
    // whatever was drawn there before.
    SetState(RenderState::ZEnable, 0);
    for (std::size_t i = start; i < queue_.GetCount(); ++i) {
        const CRenderObject& command = queue_.GetCommand(i);
        const CDataObject* object = command.GetItem();
        if (command.GetResource()->GetCategory() != CResource::kBucketMeshes || !object)
            continue;
        // Decals lie on the ground and cast nothing. An object limited to the first pass saves the
        // later draws, yet its count stays in the stencil, so its shadow still reaches full
        // darkness, only with a hard edge.
        if (object->GetPass() > CDataObject::kPassDecal && object->IsShadowCaster() &&
            (!object->IsFirstPassShadowOnly() || pass == 0)) {
            DrawMesh(*command.GetResource(), command.GetItem(), true);
            // The box is in world space, so it takes the shadow matrix alone, with the same jitter
            // the mesh was just drawn with.
            shadowArea_.Add(object->GetWorldBox(), ShadowMatrix(*object));
        }
    }

    // Then the ground is darkened where the stencil counts at least one caster. The stencil is
    // not cleared between passes, so a pixel covered early is darkened again in every later pass.
    // Only the part of the ground under the casters flattened so far in this frame is drawn:
    // nowhere else can the stencil count one.
    SetState(RenderState::ColorWriteEnable, gfx::kColourWriteAll);
    SetState(RenderState::ZEnable, 1);
    // The reference is compared with the stored count, so Less with 0 passes where the count is 1
    // or more. The increment is still the pass operation, which changes nothing for a test against
    // 0.
    SetState(RenderState::StencilFunc, Value(gfx::Compare::Less));
    SetState(RenderState::StencilRef, 0);
    D3DXMATRIX at;
    D3DXMatrixIdentity(&at);
    SetWorldOnDevice(at);
    D3DMATERIAL9 receiver = groundMaterial_;
    // The passes blend over each other, so the sum stays a little below the set alpha: six passes
    // of 0.05 leave 0.95 to the sixth, about 0.74 of the light, under an opaque shadow texture.
    receiver.Diffuse.a = shadowAlpha_ / static_cast<float>(passes);
    d.SetMaterial(ToDeviceMaterial(receiver));
    SetTextureCached(shadowTexture_.get());
    d.SetFVF(kMeshFVF);
    if (ground_) {
        // Each pass lays only alpha / passes (0.05 for six passes of 0.3), below the alpha test's
        // reference of 15 / 255: with the test on, soft shadows of many passes would vanish.
        SetState(RenderState::AlphaTestEnable, 0);
        // The material's alpha reaches the pixels only through lighting; unlit, the opaque white
        // of the vertices would be used instead.
        SetState(RenderState::Lighting, 1);
        SetState(RenderState::CullMode, Value(gfx::Cull::Ccw));
        SetState(RenderState::ColorVertex, 1);
        // With vertex colours enabled the diffuse would come from the vertices, so the source is
        // pointed at the material.
        SetState(RenderState::DiffuseMaterialSource, Value(gfx::MaterialSource::Material));
        DrawShadowReceiver(shadowArea_);
        // The object passes that follow rely on the mesh culling, no lighting and the alpha test.
        SetState(RenderState::CullMode, Value(gfx::Cull::Cw));
        SetState(RenderState::ColorVertex, 0);
        SetState(RenderState::Lighting, 0);
        SetState(RenderState::AlphaTestEnable, 1);
    }
    SetState(RenderState::ZEnable, 1);
    SetState(RenderState::StencilEnable, 0);
    // Put back so that stencil use outside the shadows does not go on counting.
    SetState(RenderState::StencilPass, Value(gfx::StencilOp::Keep));
    d.SetMaterial(ToDeviceMaterial(meshMaterial_));
}
