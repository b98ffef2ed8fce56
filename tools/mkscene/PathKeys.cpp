#include "tools/mkscene/PathKeys.h"

#include <cmath>
#include <stdexcept>

D3DXQUATERNION Heading(float x, float z)
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &up, std::atan2(x, z));
    return q;
}

std::vector<PathKey> LoopKeys(const std::vector<D3DXVECTOR2>& corners, float y, float radius)
{
    const std::size_t n = corners.size();
    if (n < 3)
        throw std::invalid_argument("a loop needs at least three corners");
    if (!(radius > 0.0f))
        throw std::invalid_argument("the corner radius must be above 0");
    // The direction of the side that leaves corner i, and its length.
    std::vector<D3DXVECTOR3> side(n);
    std::vector<float> length(n);
    for (std::size_t i = 0; i < n; ++i) {
        const D3DXVECTOR2& a = corners[i];
        const D3DXVECTOR2& b = corners[(i + 1) % n];
        D3DXVECTOR3 d(b.x - a.x, 0, b.y - a.y);
        length[i] = D3DXVec3Length(&d);
        if (length[i] <= 2.0f * radius)
            throw std::invalid_argument("the corner radius does not fit between two corners");
        side[i] = (1.0f / length[i]) * d;
    }
    auto at = [&](std::size_t i) { return D3DXVECTOR3(corners[i % n].x, y, corners[i % n].y); };
    const float reach = 1.6f * radius; // the tangent that bends a Hermite segment round a quarter circle

    std::vector<PathKey> keys;
    auto push = [&](const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float segment, bool linear) {
        PathKey key{Heading(direction.x, direction.z), position, reach * direction, segment, linear};
        // Neighbouring rotations in the same half of the sphere, so that a slerp takes the short way.
        if (!keys.empty() && D3DXQuaternionDot(&keys.back().rotation, &key.rotation) < 0.0f)
            key.rotation = D3DXQUATERNION(-key.rotation.x, -key.rotation.y, -key.rotation.z, -key.rotation.w);
        keys.push_back(key);
    };
    // Start where the first corner's curve ends, on the side leaving it.
    push(at(0) + radius * side[0], side[0], 0.0f, true);
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = k % n;
        const D3DXVECTOR3& in = side[(i + n - 1) % n];
        const D3DXVECTOR3& out = side[i];
        push(at(i) - radius * in, in, length[(i + n - 1) % n] - 2.0f * radius, false);
        const float turn = std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&in, &out))));
        push(at(i) + radius * out, out, std::fmax(radius * turn, 0.01f), true);
    }
    return keys;
}
