// The city camera: a right-handed view with four fixed orientations, and the view frustum that the
// quad tree culls against.
#pragma once

#include <array>

#include "engine3d/D3DTypes.h"
#include "engine3d/Math3D.h"

class CCamera
{
public:
    enum ViewMode : int
    {
        kBehind = 0, // behind and above the look-at point
        kSide = 1,
        kFront = 2,
        kTop = 3, // straight down, up towards -z
    };
    // Planes in the order Update builds them.
    enum Plane : int
    {
        kPlaneNear,
        kPlaneFar,
        kPlaneLeft,
        kPlaneRight,
        kPlaneTop,
        kPlaneBottom,
    };

    static constexpr float kFieldOfView = 0.7853982f;
    static constexpr float kNearPlane = 0.1f;
    static constexpr float kFarPlane = 100.0f;

    CCamera();
    virtual ~CCamera() = default;
    CCamera(const CCamera&) = default;
    CCamera& operator=(const CCamera&) = default;

    // Projection kind 0 is perspective, any other orthographic.
    void SetProjectionKind(int kind) { projectionKind_ = kind; }
    int GetProjectionKind() const { return projectionKind_; }
    void GetProjection(D3DXMATRIX& out, const D3DVIEWPORT9& viewport) const;
    D3DXMATRIX GetViewMatrix() const;

    // The viewport the frustum is built for: the device's, which is always the full 1024 x 768.
    void SetViewport(const D3DVIEWPORT9& viewport) { viewport_ = viewport; }

    // Rebuilds the frustum corners and planes from the eye, look-at point, up vector and projection.
    void Update();

    // Modes 0..3 place the eye, the look-at height and the up vector; another value is stored and
    // changes nothing else.
    void SetViewMode(int mode);
    int GetViewMode() const { return viewMode_; }
    // Sideways: along z in the side view, along x otherwise.
    void Pan(float distance);
    // Forwards: against x in the side view, along z otherwise.
    void Move(float distance);
    // Along the line from the look-at point to the eye; a step that would bring the eye down to
    // the look-at height or below is ignored whole.
    void Zoom(float distance);

    void SetEye(const D3DXVECTOR3& eye) { eye_ = eye; }
    void SetLookAt(const D3DXVECTOR3& at) { at_ = at; }
    const D3DXVECTOR3& GetEye() const { return eye_; }
    const D3DXVECTOR3& GetLookAt() const { return at_; }
    const D3DXVECTOR3& GetUp() const { return up_; }
    const std::array<D3DXVECTOR3, 8>& GetFrustumCorners() const { return corners_; }
    const std::array<D3DXPLANE, 6>& GetFrustumPlanes() const { return planes_; }

private:
    int projectionKind_ = 0;
    int viewMode_ = kBehind;
    float lookAtHeight_ = 1.2f;
    D3DXVECTOR3 eye_{0.0f, 2.5f, 1.2f};
    D3DXVECTOR3 at_{0.0f, 1.2f, 0.0f};
    D3DXVECTOR3 up_{0.0f, 1.0f, 0.0f};
    // y: the eye's height in mode 0 and its distance from the look-at point otherwise; z: how far
    // the eye stands back in mode 0.
    D3DXVECTOR3 distances_{0.0f, 2.5f, 1.2f};
    std::array<D3DXVECTOR3, 8> corners_{};
    std::array<D3DXPLANE, 6> planes_{};
    D3DVIEWPORT9 viewport_;
};
