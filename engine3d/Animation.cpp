// Key-frame evaluation and the animation controller.
#include "engine3d/Animation.h"

#include <algorithm>
#include <cmath>

namespace {

// The key pair around `ticks` and the fraction between them; both indices equal outside the keys.
template <typename Key>
void Bracket(const std::vector<Key>& keys, double ticks, std::size_t& a, std::size_t& b, float& s)
{
    // Needs at least one key, which both Sample functions check, and keys in ascending time, which
    // the binary search relies on.
    s = 0.0f;
    // The two clamps also guarantee that the search below finds neither the first key nor the end,
    // so b - 1 and keys[b] are valid indices.
    if (ticks <= keys.front().Time) {
        a = b = 0;
        return;
    }
    if (ticks >= keys.back().Time) {
        a = b = keys.size() - 1;
        return;
    }
    // The first key later than ticks; the one before it is at or before ticks.
    const auto later = std::upper_bound(keys.begin(), keys.end(), ticks,
                                        [](double t, const Key& key) { return t < key.Time; });
    // With keys at 0, 10 and 20 and ticks 15, the later key is index 2, so b = 2, a = 1 and s = 5
    // / 10 = 0.5.
    b = static_cast<std::size_t>(later - keys.begin());
    a = b - 1;
    const double span = static_cast<double>(keys[b].Time) - keys[a].Time;
    s = span > 0.0 ? static_cast<float>((ticks - keys[a].Time) / span) : 0.0f;
}

// Outside the key range both indices are equal and s is 0, so the interpolation gives that key's
// own value.
D3DXVECTOR3 Sample(const std::vector<D3DXKEY_VECTOR3>& keys, double ticks, const D3DXVECTOR3& fallback)
{
    if (keys.empty())
        return fallback;
    std::size_t a, b;
    float s;
    Bracket(keys, ticks, a, b, s);
    D3DXVECTOR3 out;
    D3DXVec3Lerp(&out, &keys[a].Value, &keys[b].Value, s);
    return out;
}

D3DXQUATERNION Sample(const std::vector<D3DXKEY_QUATERNION>& keys, double ticks,
                      const D3DXQUATERNION& fallback)
{
    if (keys.empty())
        return fallback;
    std::size_t a, b;
    float s;
    Bracket(keys, ticks, a, b, s);
    D3DXQUATERNION out;
    // Spherical interpolation keeps the blend of two unit quaternions at unit length, which a
    // plain linear blend would not.
    D3DXQuaternionSlerp(&out, &keys[a].Value, &keys[b].Value, s);
    return out;
}

template <typename Key> float LastTime(const std::vector<Key>& keys)
{
    // The last element counts as the latest because keys are in time order. An empty list gives 0
    // and so never lengthens the period.
    return keys.empty() ? 0.0f : keys.back().Time;
}

} // namespace

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    // Each branch recovers one component from a square root and divides the others by s, four
    // times that component. Choosing w for a positive trace, and otherwise the axis with the
    // largest diagonal entry, keeps the divisor well away from zero. The identity has trace 3, so
    // s = 4 and w = 1; a half turn about x has trace -1, takes the second branch and gets x = 1.
    const float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, s / 4.0f};
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        const float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;
        q = {s / 4.0f, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s};
    } else if (m->_22 >= m->_33) {
        const float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;
        q = {(m->_12 + m->_21) / s, s / 4.0f, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s};
    } else {
        const float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;
        q = {(m->_13 + m->_31) / s, (m->_23 + m->_32) / s, s / 4.0f, (m->_12 - m->_21) / s};
    }
    *out = q;
    return out;
}

bool D3DXMatrixDecompose(D3DXVECTOR3* outScale, D3DXQUATERNION* outRotation, D3DXVECTOR3* outTranslation,
                         const D3DXMATRIX* m)
{
    *outTranslation = {m->_41, m->_42, m->_43};
    // With row vectors and scale applied first, each row is a rotated axis multiplied by its
    // scale, so the row lengths are the scales.
    D3DXVECTOR3 rows[3] = {{m->_11, m->_12, m->_13}, {m->_21, m->_22, m->_23}, {m->_31, m->_32, m->_33}};
    D3DXVECTOR3 scale(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
    // Lengths are never negative and cannot show a mirroring, but the determinant's sign does.
    // Which axis was mirrored is not recoverable, so x takes the sign and the rotation absorbs the
    // rest: scale (1, -2, 1) comes back as (-1, 2, 1) with a half turn about z.
    if (D3DXMatrixDeterminant(m) < 0.0f)
        scale.x = -scale.x;
    *outScale = scale;
    // Must precede the reciprocals below, which would divide by zero.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        D3DXQuaternionIdentity(outRotation);
        return false;
    }
    const float inverse[3] = {1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    for (int r = 0; r < 3; ++r) {
        rotation.m[r][0] = rows[r].x * inverse[r];
        rotation.m[r][1] = rows[r].y * inverse[r];
        rotation.m[r][2] = rows[r].z * inverse[r];
    }
    D3DXQuaternionRotationMatrix(outRotation, &rotation);
    // Removes the small length error left by rounding.
    D3DXQuaternionNormalize(outRotation, outRotation);
    return true;
}

// ---- CAnimation ----

float CAnimation::LastKeyTime() const
{
    return std::max({LastTime(scaleKeys), LastTime(rotationKeys), LastTime(translationKeys)});
}

void CAnimation::GetSRT(double ticks, D3DXVECTOR3& scale, D3DXQUATERNION& rotation,
                        D3DXVECTOR3& translation) const
{
    // Each kind is sampled against its own list, so the three need not share key times or counts.
    scale = Sample(scaleKeys, ticks, defaultScale);
    rotation = Sample(rotationKeys, ticks, defaultRotation);
    translation = Sample(translationKeys, ticks, defaultTranslation);
}

D3DXMATRIX CAnimation::GetMatrix(double ticks) const
{
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    GetSRT(ticks, scale, rotation, translation);
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&r, &rotation);
    D3DXMatrixTranslation(&t, translation.x, translation.y, translation.z);
    // Row vectors meet the leftmost matrix first: scale, then rotation, then translation. In
    // another order the translation would itself be scaled or turned.
    return s * r * t;
}

// ---- CAnimationSet ----

CAnimationSet::CAnimationSet(std::string name, double ticksPerSecond, std::vector<CAnimation> animations)
    : name_(std::move(name)), ticksPerSecond_(ticksPerSecond > 0.0 ? ticksPerSecond : kDefaultTicksPerSecond),
      animations_(std::move(animations))
{
}

double CAnimationSet::GetPeriod() const
{
    // Walks every animation on each call, and SetTime gets here through GetPeriodicPosition. A
    // last key at 9600 ticks and 4800 ticks per second make 2 seconds.
    float last = 0.0f;
    for (const CAnimation& animation : animations_)
        last = std::max(last, animation.LastKeyTime());
    return last / ticksPerSecond_;
}

double CAnimationSet::GetPeriodicPosition(double seconds) const
{
    const double period = GetPeriod();
    // A set without keys, or with keys only at time 0, has period 0, for which fmod would return
    // NaN.
    if (!(period > 0.0) || !std::isfinite(seconds))
        return 0.0;
    const double position = std::fmod(seconds, period);
    // fmod keeps the sign of its first argument: with period 2, -0.5 becomes 1.5. Exactly 2
    // seconds maps to 0, the start of the loop.
    return position < 0.0 ? position + period : position;
}

// ---- CAnimationController ----

CAnimationController::CAnimationController(std::vector<CAnimationSet> sets) : sets_(std::move(sets))
{
    // outputs_ mirrors the shape of sets_, so one index pair addresses an animation and its target
    // matrix.
    outputs_.resize(sets_.size());
    for (std::size_t i = 0; i < sets_.size(); ++i)
        outputs_[i].assign(sets_[i].Animations().size(), nullptr);
}

void CAnimationController::SetTrackAnimationSet(std::size_t index)
{
    // Only the selection changes: the time stays, and the matrices keep the old set's pose until
    // the next SetTime.
    if (index < sets_.size())
        track_ = index;
}

void CAnimationController::RegisterAnimationOutput(const std::string& frameName, D3DXMATRIX* matrix)
{
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    // Reads the matrix as it is now, so register before SetTime first overwrites it; otherwise an
    // animated pose would become the default. With a zero scale the default rotation is the
    // identity.
    D3DXMatrixDecompose(&scale, &rotation, &translation, matrix);
    // Binds matches in every set, not just the playing one, so the track can change later without
    // registering again.
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        std::vector<CAnimation>& animations = sets_[i].Animations();
        for (std::size_t a = 0; a < animations.size(); ++a) {
            if (animations[a].frameName != frameName)
                continue;
            outputs_[i][a] = matrix;
            animations[a].defaultScale = scale;
            animations[a].defaultRotation = rotation;
            animations[a].defaultTranslation = translation;
        }
    }
}

void CAnimationController::SetTime(double seconds)
{
    time_ = seconds;
    if (track_ >= sets_.size())
        return;
    const CAnimationSet& set = sets_[track_];
    // For a 2 second period at 4800 ticks per second, 5 seconds is position 1 and tick 4800.
    const double ticks = set.GetPeriodicPosition(seconds) * set.GetTicksPerSecond();
    const std::vector<CAnimation>& animations = set.Animations();
    for (std::size_t a = 0; a < animations.size(); ++a)
        if (D3DXMATRIX* output = outputs_[track_][a])
            *output = animations[a].GetMatrix(ticks);
}
