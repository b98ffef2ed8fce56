// The city renderer. While the scene walks its objects the renderer is in queue mode: every draw
// request only files the resource in its bucket and the object in the resource's batch, with the
// pass it is drawn in. Render then draws the queue in a fixed order: the ground, the debug boxes,
// the meshes in four passes with the planar shadows laid on the ground before pass 1, and the fog
// border around the ground.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine3d/BoundingBox.h"
#include "engine3d/Camera.h"
#include "engine3d/D3DTypes.h"
#include "engine3d/FogBorder.h"
#include "engine3d/GeoMap.h"
#include "engine3d/Math3D.h"
#include "engine3d/RenderCommand.h"
#include "engine3d/SceneHost.h"
#include "platform/gfx/Device.h"

class CDataObject;
class CDevice;
class CResource;
namespace platform::gfx {
class Window;
}

class CRenderer
{
public:
    // Option bits.
    enum Option : std::uint32_t
    {
        kOptionMeshes = 0x04,      // draw the meshes of passes 0..3
        kOptionDebugBoxes = 0x40,  // draw the debug line boxes
        kOptionGround = 0x80,      // draw the ground
        kOptionShowHidden = 0x400, // draw scene objects even when their shown flag is clear
    };
    static constexpr std::uint32_t kDefaultOptions = 0x6EC;
    static constexpr std::uint32_t kMeshFVF = 0x152;
    static constexpr std::uint32_t kLineFVF = 0x42;
    // The renderer's own textures under the data root.
    static constexpr std::u16string_view kFogTexture = u"fog.dds";
    static constexpr std::u16string_view kShadowTexture = u"shadow.dds";
    static constexpr int kPasses = 4;

    // Loads a texture for the renderer (the shadow and fog textures); null when it cannot.
    using TextureLoader = std::function<std::shared_ptr<CTexture>(std::u16string_view path)>;

    CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;
    virtual ~CRenderer();

    // Binds the renderer to the engine's device (the city map's wrapper of the 2D engine's
    // device, or a device of its own when none is given), which it makes ready; registers itself
    // and its camera as engine singletons; loads "fog.dds" (a failure throws CExcep code 5) and
    // "shadow.dds" (shadows are drawn untextured without it).
    void Init(platform::gfx::Window* window, CDevice* device);
    // Binds the renderer to a platform device directly: the default states, the fog border's
    // strips and the shadow and fog textures through the loader, which may be empty. hasStencil
    // says whether the back buffer has a stencil (no shadows without one). When no engine device
    // is registered, the renderer wraps this one as the engine's device (CDeviceWrapper), so
    // that meshes can load their textures on it; it registers itself and its camera.
    void Init(platform::gfx::Device& device, bool hasStencil, const TextureLoader& loader = {});
    // Lets go of the device's objects (the strips and textures).
    void Release();
    // Around a reset of the device. Buffers and textures survive it (they are kept like
    // Direct3D's managed pool); the states are set again afterwards.
    void OnLostDevice() {}
    void OnResetDevice() { SetDefaultStates(); }

    // The frame: draws the queue filed since the last frame, then returns to queue mode, with
    // the queue emptied when clearQueue is set.
    void Render(bool clearQueue = true);

    // Draw requests. In queue mode they file the resource (and the object) for Render; outside
    // it they draw at once.
    void DrawMesh(CResource& mesh, CDataObject* object, bool shadow);
    void DrawDynamicMesh(CResource& mesh, CDataObject* object, bool shadow);
    void DrawTerrain(CTerrainCell& cell);
    void DrawLineBox(const CBoundingBox& box);
    // The world transform of the next draw; set on the device outside queue mode.
    void SetWorld(const D3DXMATRIX& world);
    void SetDefaultStates();
    // Places the fog border around a ground of width x depth units.
    void PlaceFogBorder(float width, float depth, float border) { fogBorder_.Place(width, depth, border); }

    bool IsQueueMode() const { return queueMode_; }
    std::int32_t GetFrameNumber() const { return frame_; }
    CCamera& GetCamera() { return camera_; }
    const CCamera& GetCamera() const { return camera_; }
    D3DVIEWPORT9 GetViewport() const { return D3DVIEWPORT9(); }
    CRenderCommand& GetQueue() { return queue_; }
    const std::vector<CBoundingBox>& GetQueuedBoxes() const { return boxes_; }
    const CFogBorder& GetFogBorder() const { return fogBorder_; }
    // The commands of the last frame and the queue's capacity then.
    std::size_t GetLastCommandCount() const { return lastCount_; }

    std::uint32_t GetOptions() const { return options_; }
    void SetOptions(std::uint32_t options) { options_ = options; }
    bool GetShadows() const { return shadows_; }
    void SetShadows(bool on) { shadows_ = on; }
    float GetShadowAlpha() const { return shadowAlpha_; }
    void SetShadowAlpha(float alpha) { shadowAlpha_ = alpha; }
    int GetShadowPasses() const { return shadowPasses_; }
    void SetShadowPasses(int passes) { shadowPasses_ = passes; }
    const D3DXVECTOR3& GetShadowLightOffset() const { return shadowLight_; }
    void SetShadowLightOffset(const D3DXVECTOR3& offset) { shadowLight_ = offset; }
    float GetTextureScale() const { return textureScale_; }
    void SetTextureScale(float scale) { textureScale_ = scale; }
    bool GetFogBorderEnabled() const { return fogBorderOn_; }
    void SetFogBorderEnabled(bool on) { fogBorderOn_ = on; }

private:
    platform::gfx::Device& Gfx() { return *device_; }
    void SetState(platform::gfx::RenderState state, std::uint32_t value);
    void SetWorldOnDevice(const D3DXMATRIX& world);
    void SetTextureCached(CTexture* texture);
    void SetStreamSourceCached(platform::gfx::VertexBuffer* buffer, std::uint32_t stride);
    void ClearTextureCache();

    // Engine singletons 2 (this) and 4 (the camera), once.
    void Register();
    // Starts the device's frame; false when nothing can be drawn now.
    bool BeginFrame();
    void DrawGround();
    void DrawDebugBoxes();
    void DrawPasses();
    void DrawCommand(const CRenderObject& command, bool shadow);
    void DrawSoftShadows(std::size_t start);
    void DrawShadowPass(std::size_t start, int pass, int passes);
    // The rectangle of the ground that the casters flattened so far cover (all of it when one
    // reaches the light's height).
    struct ShadowArea
    {
        bool empty = true;
        bool whole = false;
        float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
        void Add(const CBoundingBox& box, const D3DXMATRIX& shadow);
    };
    // Flattens onto the ground from the shadow light above the object.
    D3DXMATRIX ShadowMatrix(const CDataObject& object) const;
    void SetShadowWorld(const CDataObject& object);
    // The shadow texture over the area's part of the ground, where the stencil lets it through.
    void DrawShadowReceiver(const ShadowArea& area);
    void DrawGroundQuad(CTerrainCell& cell, CTexture* texture);

    platform::gfx::Device* device_ = nullptr;
    // The engine's device that brackets the frame, when the renderer was given one (owned when
    // the renderer made it).
    CDevice* engineDevice_ = nullptr;
    std::unique_ptr<CDevice> ownDevice_;
    bool registered_ = false;
    bool hasStencil_ = false;
    CCamera camera_;
    CRenderCommand queue_;
    std::vector<CBoundingBox> boxes_;
    bool queueMode_ = true;
    D3DXMATRIX world_;
    CTexture* cachedTexture_ = nullptr;
    bool textureCached_ = false;
    platform::gfx::VertexBuffer* cachedStream_ = nullptr;
    D3DMATERIAL9 groundMaterial_;
    D3DMATERIAL9 meshMaterial_;
    std::uint32_t options_ = kDefaultOptions;
    bool fogOn_ = false;
    float fogStart_ = 8.0f;
    float fogEnd_ = 15.0f;
    CFogBorder fogBorder_;
    bool fogBorderOn_ = false;
    bool shadows_ = false;
    std::int32_t frame_ = 0;
    std::size_t lastCount_ = 0;
    float textureScale_ = 1.0f;
    D3DXVECTOR3 shadowLight_{-0.4f, 3.0f, 0.4f};
    D3DXVECTOR3 shadowJitter_;
    std::shared_ptr<CTexture> shadowTexture_;
    ShadowArea shadowArea_;
    std::unique_ptr<platform::gfx::VertexBuffer> shadowQuad_;
    float shadowAlpha_ = 0.7f;
    int shadowPasses_ = 5;
    // The ground cell of this frame's queue, which the shadows are laid on.
    CTerrainCell* ground_ = nullptr;
    // The ground's vertices on the device, made again when the cell changes.
    std::unique_ptr<platform::gfx::VertexBuffer> groundBuffer_;
    std::array<TerrainVertex, CTerrainCell::kVertexCount> groundVertices_{};
    // A line-box vertex buffer reused from frame to frame.
    std::unique_ptr<platform::gfx::VertexBuffer> lines_;
};
