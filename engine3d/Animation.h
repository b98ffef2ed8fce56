// Key-frame animation as D3DX's animation controller plays it: per frame, scale, rotation and
// translation keys (times in ticks), interpolated linearly for scale and translation and by
// spherical interpolation for rotation, composed as scale x rotation x translation into the
// frame's transformation matrix. Animation sets loop over their period.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/Math3D.h"

struct D3DXKEY_VECTOR3
{
    float Time = 0.0f; // ticks
    D3DXVECTOR3 Value;
};

struct D3DXKEY_QUATERNION
{
    float Time = 0.0f; // ticks
    D3DXQUATERNION Value;
};

// Splits m into scale, rotation and translation; false when m has a zero scale (the outputs then
// hold the scale and translation, and the identity rotation). A mirroring matrix gets a negative
// x scale.
bool D3DXMatrixDecompose(D3DXVECTOR3* outScale, D3DXQUATERNION* outRotation, D3DXVECTOR3* outTranslation,
                         const D3DXMATRIX* m);
// The rotation of a pure rotation matrix (the inverse of D3DXMatrixRotationQuaternion).
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m);

// The keys of one animated frame. A kind of key that is missing takes the frame's own value
// (filled from its transformation matrix when the animation is bound to a frame).
struct CAnimation
{
    std::string frameName;
    std::vector<D3DXKEY_VECTOR3> scaleKeys;
    std::vector<D3DXKEY_QUATERNION> rotationKeys;
    std::vector<D3DXKEY_VECTOR3> translationKeys;
    D3DXVECTOR3 defaultScale{1.0f, 1.0f, 1.0f};
    D3DXQUATERNION defaultRotation{0.0f, 0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 defaultTranslation;

    // The last key time over all kinds, in ticks.
    float LastKeyTime() const;
    // The pose at a time in ticks: before the first key the first key's value, after the last
    // the last one's.
    void GetSRT(double ticks, D3DXVECTOR3& scale, D3DXQUATERNION& rotation, D3DXVECTOR3& translation) const;
    // scale x rotation x translation at a time in ticks.
    D3DXMATRIX GetMatrix(double ticks) const;
};

class CAnimationSet
{
public:
    // Ticks per second when a file does not say.
    static constexpr double kDefaultTicksPerSecond = 4800.0;

    CAnimationSet() = default;
    CAnimationSet(std::string name, double ticksPerSecond, std::vector<CAnimation> animations);

    const std::string& GetName() const { return name_; }
    double GetTicksPerSecond() const { return ticksPerSecond_; }
    // Seconds from time 0 to the last key of any animation.
    double GetPeriod() const;
    // The position inside the period that a looping set is at after `seconds`.
    double GetPeriodicPosition(double seconds) const;
    std::vector<CAnimation>& Animations() { return animations_; }
    const std::vector<CAnimation>& Animations() const { return animations_; }

private:
    std::string name_;
    double ticksPerSecond_ = kDefaultTicksPerSecond;
    std::vector<CAnimation> animations_;
};

// Plays one animation set (track 0) into the transformation matrices of the frames its
// animations name. Outputs are plain pointers into a frame hierarchy that outlives it.
class CAnimationController
{
public:
    explicit CAnimationController(std::vector<CAnimationSet> sets);

    std::size_t GetNumAnimationSets() const { return sets_.size(); }
    const CAnimationSet& GetAnimationSet(std::size_t index) const { return sets_.at(index); }
    // Makes the set that track 0 plays; an index outside the sets is ignored.
    void SetTrackAnimationSet(std::size_t index);
    std::size_t GetTrackAnimationSet() const { return track_; }

    // Ties the animations that name a frame to its matrix and takes the frame's own scale,
    // rotation and translation as the defaults of missing key kinds. Animations of frames that
    // are never registered are not played.
    void RegisterAnimationOutput(const std::string& frameName, D3DXMATRIX* matrix);

    // Moves to an absolute time in seconds and writes every registered frame's matrix.
    void SetTime(double seconds);
    double GetTime() const { return time_; }

private:
    std::vector<CAnimationSet> sets_;
    // Per set, per animation: where its matrix goes (null when its frame is unknown).
    std::vector<std::vector<D3DXMATRIX*>> outputs_;
    std::size_t track_ = 0;
    double time_ = 0.0;
};
