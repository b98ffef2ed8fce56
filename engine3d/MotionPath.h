// The path a scene object drives along: keys with a rotation, a position and a tangent, walked by
// distance. Between two keys the rotation turns spherically and the position follows a Hermite
// curve (or a straight line where the key says so).
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/Math3D.h"

class CGFXFileLoader;

struct CPathKey
{
    D3DXQUATERNION rotation{0.0f, 0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 position;
    D3DXVECTOR3 tangent;
    // The length of the segment that ends at this key (key 0's is normally 0).
    float length = 0.0f;
    std::int32_t linear = 0; // 1: the segment that starts here is a straight line
};

class CMotionPath
{
public:
    CMotionPath() = default;

    // Reads the key count, the keys and the three values after them (kept, not used).
    void Load(CGFXFileLoader& loader);
    void SetKeys(std::vector<CPathKey> keys) { keys_ = std::move(keys); }

    // The pose at the travelled distance. False, with the distance set back to 0 and the matrix
    // untouched, when the distance lies beyond the last key: the path loops. Segments of length 0
    // are passed over (they hold no distance to walk).
    bool Follow(D3DXMATRIX& out);
    // The pose at a distance along the path, without looping; false beyond the end.
    bool PoseAt(float distance, D3DXMATRIX& out) const;

    // The sum of every key's segment length: where the path ends.
    float TotalLength() const;
    std::size_t GetKeyCount() const { return keys_.size(); }
    const std::vector<CPathKey>& Keys() const { return keys_; }
    float GetDistance() const { return distance_; }
    void SetDistance(float distance) { distance_ = distance; }

private:
    std::vector<CPathKey> keys_;
    float distance_ = 0.0f;
    std::int32_t trailingInt_ = 0;
    float trailingFloats_[2] = {0.0f, 0.0f};
};
