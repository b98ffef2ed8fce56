// The fog border: four textured strips ("fog.dds") laid around the ground, overlapping its edges,
// so that the city fades into the night instead of ending at a hard edge.
#pragma once

#include <array>
#include <memory>

#include "engine3d/Math3D.h"
#include "engine3d/SceneHost.h"
#include "platform/gfx/Device.h"

class CFogBorder
{
public:
    enum Side : int
    {
        kWest,
        kEast,
        kSouth,
        kNorth,
    };
    static constexpr int kSides = 4;

    CFogBorder() = default;
    CFogBorder(const CFogBorder&) = delete;
    CFogBorder& operator=(const CFogBorder&) = delete;

    // Makes the four unit quads on the device and keeps the texture (null draws them untextured).
    void Init(platform::gfx::Device& device, std::shared_ptr<CTexture> texture);
    // Scales and moves the strips around a ground of size.x by size.z units, `depth` units wide.
    void Place(float width, float height, float depth);
    void Draw(platform::gfx::Device& device);
    void Release();

    const D3DXMATRIX& GetMatrix(int side) const { return matrices_[static_cast<std::size_t>(side)]; }
    bool IsReady() const { return quads_[0] != nullptr; }

private:
    std::array<std::unique_ptr<platform::gfx::VertexBuffer>, kSides> quads_;
    std::array<D3DXMATRIX, kSides> matrices_{};
    std::shared_ptr<CTexture> texture_;
};
