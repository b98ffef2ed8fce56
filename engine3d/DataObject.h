// A placed instance of a resource in a city scene: its name, id and custom data (through which
// the game links it to a citizen or a business), its world matrix and box, its drawing and
// picking flags, its blink timing and its motion path.
#pragma once

#include <cstdint>
#include <string>

#include "engine3d/BoundingBox.h"
#include "engine3d/D3DTypes.h"
#include "engine3d/KnownObject.h"
#include "engine3d/MotionPath.h"
#include "engine3d/QuadTree.h"

class CGFXFileLoader;
class CResource;

class CDataObject : public CKnownObject, public CPartitionItem
{
public:
    enum Kind : std::int32_t
    {
        kKindData = 1,
        kKindLight = 2,
    };
    // The pass a queued object is drawn in (the renderer gives it one per frame).
    enum Pass : std::int32_t
    {
        kPassDecal = 0,    // before the shadows, casts none
        kPassNormal = 1,   // static meshes
        kPassAnimated = 2, // what the animation list queues
        kPassLast = 3,     // after every other mesh
    };
    static constexpr float kDefaultDetail = 5.0f;

    CDataObject();
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;
    virtual ~CDataObject();

    // A hook for a picked object; nothing happens in the base.
    virtual void OnPicked(POINT point) {}
    // The matrix becomes the world matrix and the bounds follow it.
    virtual void SetMatrix(const D3DXMATRIX& matrix, bool apply = true);

    // Reads the object's record (custom data, matrix, box, resource name, flags, path). The
    // resource is found by the scene afterwards (SetResource), which then updates the bounds.
    void Load(CGFXFileLoader& loader);

    // The world box from the resource under the world matrix: the static mesh's own box moved
    // by the matrix, or the animated hierarchy posed at the object's animation time. Zero
    // without a resource. The debug box follows.
    void UpdateBounds();

    std::int32_t GetKind() const { return kind_; }
    CBoundingBox& GetWorldBox() override { return worldBox_; }
    const CBoundingBox& GetWorldBox() const { return worldBox_; }
    const CBoundingBox& GetDebugBox() const { return debugBox_; }
    const D3DXMATRIX& GetWorld() const { return world_; }
    D3DXVECTOR3 GetPosition() const { return D3DXVECTOR3(world_._41, world_._42, world_._43); }
    CResource* GetResource() const { return resource_; }
    void SetResource(CResource* resource) { resource_ = resource; }
    const std::u16string& GetResourceName() const { return resourceName_; }

    bool IsVisible() const { return visible_ != 0; }
    void SetVisible(bool visible) { visible_ = visible ? 1 : 0; }
    bool IsNoPick() const { return noPick_ != 0; }
    bool IsHighlight() const { return highlight_ != 0; }
    bool IsShadowCaster() const { return shadowCaster_ != 0; }
    bool IsFirstPassShadowOnly() const { return firstPassShadow_ != 0; }
    bool IsPass3() const { return pass3_ != 0; }
    bool IsPass0() const { return pass0_ != 0; }
    bool IsAnimated() const { return animated_ != 0; }
    bool HasPathFlag() const { return pathFlag_ != 0; }
    bool IsShown() const { return shown_ != 0; }
    float GetDetail() const { return detail_; }

    // Flags the light manager and tests set.
    void SetNoPick(bool on) { noPick_ = on; }
    void SetHighlight(bool on) { highlight_ = on; }
    void SetShadowCaster(bool on) { shadowCaster_ = on; }
    void SetFirstPassShadowOnly(bool on) { firstPassShadow_ = on; }
    void SetPass0(bool on) { pass0_ = on; }
    void SetPass3(bool on) { pass3_ = on; }
    void SetAnimated(bool on) { animated_ = on; }
    void SetShown(bool on) { shown_ = on; }
    void SetDetail(float detail) { detail_ = detail; }

    // Blink timing: seconds, a negative on duration stays on.
    float GetAnimationTime() const { return animationTime_; }
    void SetAnimationTime(float seconds) { animationTime_ = seconds; }
    float GetOnDuration() const { return onDuration_; }
    float GetOffDuration() const { return offDuration_; }
    float GetOffTime() const { return offTime_; }
    void SetOffTime(float seconds) { offTime_ = seconds; }
    void SetBlink(float onDuration, float offDuration)
    {
        onDuration_ = onDuration;
        offDuration_ = offDuration;
    }

    // What the renderer stamps on a queued object.
    std::int32_t GetLastDrawnFrame() const { return lastDrawnFrame_; }
    void SetLastDrawnFrame(std::int32_t frame) { lastDrawnFrame_ = frame; }
    std::int32_t GetPass() const { return pass_; }
    void SetPass(std::int32_t pass) { pass_ = pass; }

    CMotionPath& GetPath() { return path_; }
    const CMotionPath& GetPath() const { return path_; }

protected:
    explicit CDataObject(std::int32_t kind);
    void SetWorldOnly(const D3DXMATRIX& matrix) { world_ = matrix; }

private:
    std::int32_t kind_;
    D3DXMATRIX world_;
    CBoundingBox worldBox_;
    CResource* resource_ = nullptr;
    std::u16string resourceName_;
    std::int32_t visible_ = 1;
    CBoundingBox debugBox_;

    std::int32_t unusedWord_ = 0;
    std::int32_t noPick_ = 1;
    std::int32_t highlight_ = 0;
    std::int32_t shadowCaster_ = 0;
    std::int32_t firstPassShadow_ = 0;
    std::int32_t pass3_ = 0;
    float detail_ = kDefaultDetail;
    std::int32_t animated_ = 0;
    std::int32_t pathFlag_ = 0;
    float animationTime_ = 0.0f;
    float onDuration_ = 0.0f;
    float offDuration_ = 0.0f;
    float offTime_ = 0.0f;
    std::int32_t shown_ = 1;
    std::int32_t pass0_ = 0;
    std::int32_t lastDrawnFrame_ = -1;
    std::int32_t pass_ = kPassNormal;

    CMotionPath path_;
};
