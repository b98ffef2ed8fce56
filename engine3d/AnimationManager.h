// The clock of a scene's moving parts: animated objects blink on and off by their on and off
// durations, and objects with a motion path drive along it a fixed step per update.
#pragma once

#include <vector>

#include "engine3d/Math3D.h"

class CDataObject;
class CPartitionManager;

class CAnimationManager
{
public:
    static constexpr float kDefaultSpeed = 1.0f;
    // World units a moving object drives per update, whatever the time between updates.
    static constexpr float kDefaultPathStep = 0.015f;

    CAnimationManager() = default;

    // The tree moving objects are re-hung in when they move (null: none).
    void SetPartition(CPartitionManager* partition) { partition_ = partition; }

    // One update: the seconds since the last one (from the application clock) times the speed
    // go to the animated objects, and every moving object drives one path step. Nothing happens
    // while paused.
    void Animate();
    // The same with the elapsed seconds given.
    void Advance(double seconds);
    // Every animated object starts visible at time 0; every moving object stands at the end of
    // its path, so that the next update starts it from the beginning.
    void Reset();

    // Animation time 0, then appended to the animated list.
    void AddAnimated(CDataObject* object);
    void AddMoving(CDataObject* object);
    // Empties both lists (the objects belong to the scene).
    void Clear();

    // The first animated object the ray enters (its box updated first) that is visible and
    // pickable, or any visible one when no-pick objects are included. Null when none.
    CDataObject* Pick(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, bool includeNoPick);

    const std::vector<CDataObject*>& GetAnimated() const { return animated_; }
    const std::vector<CDataObject*>& GetMoving() const { return moving_; }
    void SetSpeed(float speed) { speed_ = speed; }
    float GetSpeed() const { return speed_; }
    void SetPathStep(float step) { pathStep_ = step; }
    float GetPathStep() const { return pathStep_; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }

private:
    void Blink(CDataObject& object, float dt);
    // New bounds, and new leaves when the object hangs in the tree.
    void Rehang(CDataObject& object);

    std::vector<CDataObject*> animated_;
    std::vector<CDataObject*> moving_;
    float speed_ = kDefaultSpeed;
    float pathStep_ = kDefaultPathStep;
    bool paused_ = false;
    double lastUpdate_ = -1.0;
    CPartitionManager* partition_ = nullptr;
};
