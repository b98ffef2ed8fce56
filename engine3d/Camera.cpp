// The city camera's modes, movements and frustum.
#include "engine3d/Camera.h"

// Holds an eye, a look-at point and an up vector, and derives the frustum from them. SetViewMode
// places the eye relative to the look-at point, while Pan, Move and Zoom shift it from there. Each
// finished change ends in Update, which recomputes the frustum corners and planes; the constructor
// calls it as well, so they exist before the first movement.
CCamera::CCamera()
{
    Update();
}

void CCamera::GetProjection(D3DXMATRIX& out, const D3DVIEWPORT9& viewport) const
{
    const float width = static_cast<float>(viewport.Width);
    // A height of 0 counts as 1, so the aspect ratio never divides by zero.
    const float height = static_cast<float>(viewport.Height == 0 ? 1 : viewport.Height);
    if (projectionKind_ == 0)
        D3DXMatrixPerspectiveFovRH(&out, kFieldOfView, width / height, kNearPlane, kFarPlane);
    else
        D3DXMatrixOrthoRH(&out, width, height, kNearPlane, kFarPlane);
}

D3DXMATRIX CCamera::GetViewMatrix() const
{
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eye_, &at_, &up_);
    return view;
}

void CCamera::Update()
{
    D3DXMATRIX projection;
    GetProjection(projection, viewport_);
    const D3DXMATRIX viewProjection = GetViewMatrix() * projection;
    D3DXMATRIX toWorld;
    // A degenerate view (eye on the look-at point) keeps the last frustum.
    if (!D3DXMatrixInverse(&toWorld, nullptr, &viewProjection))
        return;

    // The corners of Direct3D clip space, where depth runs from 0 at the near plane to 1 at the
    // far plane. The inverse view-projection carries them into the world.
    static constexpr D3DXVECTOR3 kClipCorners[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                                    {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        D3DXVec3TransformCoord(&corners_[i], &kClipCorners[i], &toWorld);

    const auto& c = corners_;
    // The order of the points sets the direction of each normal. These point outwards, as the box
    // test expects when it counts values up to 0 as inside.
    D3DXPlaneFromPoints(&planes_[kPlaneNear], &c[0], &c[1], &c[2]);
    D3DXPlaneFromPoints(&planes_[kPlaneFar], &c[6], &c[7], &c[5]);
    D3DXPlaneFromPoints(&planes_[kPlaneLeft], &c[2], &c[6], &c[4]);
    D3DXPlaneFromPoints(&planes_[kPlaneRight], &c[7], &c[3], &c[5]);
    D3DXPlaneFromPoints(&planes_[kPlaneTop], &c[2], &c[3], &c[6]);
    D3DXPlaneFromPoints(&planes_[kPlaneBottom], &c[1], &c[0], &c[4]);
}

void CCamera::SetViewMode(int mode)
{
    viewMode_ = mode;
    switch (mode) {
    case kBehind:
        at_.y = lookAtHeight_;
        eye_ = D3DXVECTOR3(at_.x, distances_.y, at_.z + distances_.z);
        up_ = D3DXVECTOR3(0, 1, 0);
        break;
    case kSide:
        at_.y = 0.1f;
        eye_ = D3DXVECTOR3(at_.x - distances_.y, 0.1f, at_.z);
        up_ = D3DXVECTOR3(0, 1, 0);
        break;
    case kFront:
        at_.y = 0.1f;
        eye_ = D3DXVECTOR3(at_.x, 0.1f, at_.z + distances_.y);
        up_ = D3DXVECTOR3(0, 1, 0);
        break;
    case kTop:
        eye_ = D3DXVECTOR3(at_.x, at_.y + distances_.y, at_.z);
        // Looking straight down, the usual y axis would be parallel to the view direction and give
        // no sideways axis, so -z serves as up.
        up_ = D3DXVECTOR3(0, 0, -1);
        break;
    default:
        return;
    }
    Update();
}

void CCamera::Pan(float distance)
{
    // The side view looks along x, so its horizontal screen direction is z. Moving both points
    // equally keeps the viewing direction.
    if (viewMode_ == kSide) {
        eye_.z += distance;
        at_.z += distance;
    } else {
        eye_.x += distance;
        at_.x += distance;
    }
    Update();
}

void CCamera::Move(float distance)
{
    if (viewMode_ == kSide) {
        eye_.x -= distance;
        at_.x -= distance;
    } else {
        eye_.z += distance;
        at_.z += distance;
    }
    Update();
}

void CCamera::Zoom(float distance)
{
    // Points from the target to the eye, so a positive distance moves away and a negative one
    // closer.
    D3DXVECTOR3 direction = eye_ - at_;
    D3DXVec3Normalize(&direction, &direction);
    const D3DXVECTOR3 eye = eye_ + direction * distance;
    // A step that would bring the eye level with the target or below it is dropped whole, not
    // shortened: from 10 units straight above, -4 leaves 6, while -12 changes nothing.
    if (!(eye.y > at_.y))
        return;
    eye_ = eye;
    Update();
}
