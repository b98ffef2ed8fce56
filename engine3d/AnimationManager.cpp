// Blinking and path driving.
#include "engine3d/AnimationManager.h"

#include <algorithm>

#include "core/Timer.h"
#include "engine3d/DataObject.h"
#include "engine3d/QuadTree.h"

// Drives two lists of objects owned elsewhere. Animate turns the application clock into elapsed
// seconds and hands them to Advance, which blinks the animated objects by scaled time and moves
// the path objects by a fixed distance per call. Each moved object then gets new bounds and, if it
// already hangs in the partition, is hung in it again. Reset returns both lists to their starting
// state.
void CAnimationManager::Animate()
{
    if (paused_)
        return;
    // The scene keeps its own last time: the clock's elapsed-time query is shared by every user.
    const double now = AppTimer(AppTimerCommand::AbsoluteTime);
    // A negative last time means no update has happened yet, so the first one, also after Reset,
    // passes 0 seconds. The maximum discards a clock that ran backwards.
    const double elapsed = lastUpdate_ < 0.0 ? 0.0 : std::max(0.0, now - lastUpdate_);
    lastUpdate_ = now;
    Advance(elapsed);
}

void CAnimationManager::Advance(double seconds)
{
    // Checked here too, because callers may use Advance directly.
    if (paused_)
        return;
    const float dt = static_cast<float>(seconds) * speed_;
    for (CDataObject* object : animated_)
        Blink(*object, dt);
    for (CDataObject* object : moving_) {
        CMotionPath& path = object->GetPath();
        path.SetDistance(path.GetDistance() + pathStep_);
        D3DXMATRIX world;
        // Without a pose from the path the object keeps its previous matrix.
        if (path.Follow(world))
            object->SetMatrix(world);
        Rehang(*object);
    }
}

void CAnimationManager::Blink(CDataObject& object, float dt)
{
    if (object.IsVisible()) {
        object.SetAnimationTime(object.GetAnimationTime() + dt);
        // A negative on duration means the object never blinks off. Time past the limit is
        // dropped, and both counters restart here, so the object later reappears with animation
        // time 0.
        if (object.GetOnDuration() >= 0.0f && object.GetAnimationTime() >= object.GetOnDuration()) {
            object.SetVisible(false);
            object.SetAnimationTime(0.0f);
            object.SetOffTime(0.0f);
        }
        return;
    }
    object.SetOffTime(object.GetOffTime() + dt);
    if (object.GetOffTime() >= object.GetOffDuration())
        object.SetVisible(true);
}

void CAnimationManager::Rehang(CDataObject& object)
{
    // Bounds come first, so that the reinsertion works with the box at the new position.
    object.UpdateBounds();
    if (partition_ && object.GetLastNode()) {
        partition_->Remove(&object);
        partition_->Insert(&object);
    }
}

void CAnimationManager::Reset()
{
    lastUpdate_ = -1.0;
    for (CDataObject* object : animated_) {
        object->SetAnimationTime(0.0f);
        object->SetVisible(true);
    }
    for (CDataObject* object : moving_) {
        CMotionPath& path = object->GetPath();
        path.SetDistance(path.TotalLength());
        D3DXMATRIX world;
        if (path.PoseAt(path.GetDistance(), world))
            object->SetMatrix(world);
        Rehang(*object);
    }
}

void CAnimationManager::AddAnimated(CDataObject* object)
{
    object->SetAnimationTime(0.0f);
    animated_.push_back(object);
}

void CAnimationManager::AddMoving(CDataObject* object)
{
    // No check for duplicates: an object added twice would drive two steps per update.
    moving_.push_back(object);
}

void CAnimationManager::Clear()
{
    animated_.clear();
    moving_.clear();
}

CDataObject* CAnimationManager::Pick(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                     bool includeNoPick)
{
    // List order decides, not distance along the ray.
    for (CDataObject* object : animated_) {
        if (!object->IsVisible() || (object->IsNoPick() && !includeNoPick) || !object->GetResource())
            continue;
        object->UpdateBounds();
        const CBoundingBox& box = object->GetWorldBox();
        if (D3DXBoxBoundProbe(&box.min, &box.max, &origin, &direction))
            return object;
    }
    return nullptr;
}
