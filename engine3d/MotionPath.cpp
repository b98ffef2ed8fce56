// Walking a motion path by distance.
#include "engine3d/MotionPath.h"

#include <algorithm>

#include "engine3d/GFXFile.h"

namespace {

// A key on file: 4 + 1 'f' (8 bytes each), 2 'v' (16 each) and one 'n' (8).
constexpr std::uint64_t kKeyBytes = 5 * 8 + 2 * 16 + 8;

} // namespace

void CMotionPath::Load(CGFXFileLoader& loader)
{
    const std::int32_t count = loader.ReadInt();
    // The count is checked before it sizes the vector: in the cast a negative one would become a
    // huge size. Keys go into a local vector and replace keys_ last, so an exception while reading
    // leaves the old keys and distance in place.
    loader.CheckCount(count, kKeyBytes);
    std::vector<CPathKey> keys(static_cast<std::size_t>(count));
    for (CPathKey& key : keys) {
        key.rotation.x = loader.ReadFloat();
        key.rotation.y = loader.ReadFloat();
        key.rotation.z = loader.ReadFloat();
        key.rotation.w = loader.ReadFloat();
        loader.ReadVector(key.position);
        loader.ReadVector(key.tangent);
        key.length = loader.ReadFloat();
        key.linear = loader.ReadInt();
    }
    trailingInt_ = loader.ReadInt();
    trailingFloats_[0] = loader.ReadFloat();
    trailingFloats_[1] = loader.ReadFloat();
    keys_ = std::move(keys);
    distance_ = 0.0f;
}

float CMotionPath::TotalLength() const
{
    float total = 0.0f;
    for (const CPathKey& key : keys_)
        total += key.length;
    return total;
}

// Walks the segments until one ends at or past the distance. With lengths 0, 10 and 20, distance
// 15 passes the first segment (end 10) and takes the second with t = (15 - 10) / 20 = 0.25. A
// single key has no segment and gives false.
bool CMotionPath::PoseAt(float distance, D3DXMATRIX& out) const
{
    if (keys_.empty())
        return false;
    float walked = keys_[0].length;
    for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
        const CPathKey& from = keys_[i];
        const CPathKey& to = keys_[i + 1];
        const float end = walked + to.length;
        // A segment of length 0 (or a damaged negative one) has nothing to walk and would divide
        // by zero below.
        if (to.length > 0.0f && end >= distance) {
            // The clamp holds a distance before the path's start at the first key of the segment.
            const float t = std::clamp((distance - walked) / to.length, 0.0f, 1.0f);
            D3DXQUATERNION rotation;
            D3DXQuaternionSlerp(&rotation, &from.rotation, &to.rotation, t);
            D3DXVECTOR3 position;
            if (from.linear == 1)
                D3DXVec3Lerp(&position, &from.position, &to.position, t);
            else
                D3DXVec3Hermite(&position, &from.position, &from.tangent, &to.position, &to.tangent, t);
            D3DXMATRIX turn, move;
            D3DXMatrixRotationQuaternion(&turn, &rotation);
            D3DXMatrixTranslation(&move, position.x, position.y, position.z);
            // Rotation first, then translation, so the turn doesn't swing the position about the
            // origin.
            D3DXMatrixMultiply(&out, &turn, &move);
            return true;
        }
        walked = end;
    }
    return false;
}

bool CMotionPath::Follow(D3DXMATRIX& out)
{
    if (PoseAt(distance_, out))
        return true;
    // No pose is made for the restart; the caller gets the one at the start by calling again.
    distance_ = 0.0f;
    return false;
}
