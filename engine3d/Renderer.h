// The city renderer. While the scene walks its objects the renderer is in queue mode: every draw
// request only files the resource in its bucket and the object in the resource's batch, with the
// pass it is drawn in. Render then draws the queue in a fixed order: the ground, the debug boxes,
// the meshes in four passes with the planar shadows laid on the ground before pass 1, and the fog
// border around the ground.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/BoundingBox.h"
#include "engine3d/Camera.h"
#include "engine3d/D3DTypes.h"
#include "engine3d/Math3D.h"
#include "engine3d/RenderCommand.h"

class CDataObject;
class CResource;
class CTerrainCell;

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

    CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;
    virtual ~CRenderer();

    // Draw requests. In queue mode they file the resource (and the object) for Render; outside
    // it they draw at once.
    void DrawMesh(CResource& mesh, CDataObject* object, bool shadow);
    void DrawDynamicMesh(CResource& mesh, CDataObject* object, bool shadow);
    void DrawTerrain(CTerrainCell& cell);
    void DrawLineBox(const CBoundingBox& box);
    // The world transform of the next draw; set on the device outside queue mode.
    void SetWorld(const D3DXMATRIX& world);

    bool IsQueueMode() const { return queueMode_; }
    std::int32_t GetFrameNumber() const { return frame_; }
    CCamera& GetCamera() { return camera_; }
    const CCamera& GetCamera() const { return camera_; }
    D3DVIEWPORT9 GetViewport() const { return D3DVIEWPORT9(); }
    CRenderCommand& GetQueue() { return queue_; }
    const std::vector<CBoundingBox>& GetQueuedBoxes() const { return boxes_; }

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
    CCamera camera_;
    CRenderCommand queue_;
    std::vector<CBoundingBox> boxes_;
    bool queueMode_ = true;
    D3DXMATRIX world_;
    std::uint32_t options_ = kDefaultOptions;
    bool fogBorderOn_ = false;
    bool shadows_ = false;
    std::int32_t frame_ = 0;
    float textureScale_ = 1.0f;
    D3DXVECTOR3 shadowLight_{-0.4f, 3.0f, 0.4f};
    D3DXVECTOR3 shadowJitter_;
    float shadowAlpha_ = 0.7f;
    int shadowPasses_ = 5;
};
