// The city camera: matrices, view modes, movements and the frustum.
#include <cmath>

#include "MathTestData.h"
#include "engine3d/Camera.h"

namespace {

// Compares the camera's eye, look-at point, matrices and frustum with values worked out by hand.
// The view modes place the eye relative to the look-at point, so tests set that point first and
// the mode second. Pan and Move then shift both points together, while Zoom moves the eye along
// the line between them. The tests create their own cameras, so no state passes from one test to
// another.
TEST(Camera, StartsBehindAndAboveWithAPerspectiveProjection)
{
    CCamera camera;
    ExpectNear(camera.GetEye(), D3DXVECTOR3(0, 2.5f, 1.2f));
    ExpectNear(camera.GetLookAt(), D3DXVECTOR3(0, 1.2f, 0));
    EXPECT_EQ(camera.GetViewMode(), 0);

    D3DXMATRIX projection;
    camera.GetProjection(projection, D3DVIEWPORT9());
    // 2.4142136 is 1 / tan(22.5 degrees), a vertical view angle of 45 degrees; divided by the 4:3
    // aspect it gives 1.8106601. The depth terms follow from a near plane at 0.1 and a far plane
    // at 100.
    ExpectNear(projection, D3DXMATRIX(1.8106601f, 0, 0, 0, 0, 2.4142136f, 0, 0, 0, 0, -1.001001f, -1, 0, 0,
                                      -0.1001001f, 0));
    camera.SetProjectionKind(1);
    camera.GetProjection(projection, D3DVIEWPORT9());
    // The parallel projection maps one unit to one pixel of 1024 by 768: 2 / 1024 and 2 / 768.
    ExpectNear(projection, D3DXMATRIX(0.001953125f, 0, 0, 0, 0, 0.0026041667f, 0, 0, 0, 0, -0.01001001f, 0, 0,
                                      0, -0.001001001f, 1));

    // The view puts the eye at the origin and the look-at point straight ahead on -z.
    const D3DXMATRIX view = camera.GetViewMatrix();
    D3DXVECTOR3 p;
    // D3DXVec3TransformCoord returns its output pointer, so the result can be checked directly.
    ExpectNear(*D3DXVec3TransformCoord(&p, &camera.GetEye(), &view), D3DXVECTOR3(0, 0, 0));
    ExpectNear(*D3DXVec3TransformCoord(&p, &camera.GetLookAt(), &view),
               D3DXVECTOR3(0, 0, -std::sqrt(1.3f * 1.3f + 1.2f * 1.2f)));
}

TEST(Camera, ViewModesPlaceTheEyeAroundTheLookAtPoint)
{
    struct Case
    {
        int mode;
        D3DXVECTOR3 eye, at, up;
    };
    // Mode 0 sits 1.3 above and 1.2 behind the look-at point. Modes 1 and 2 look level from 2.5
    // away and pull the look-at height down to 0.1. Mode 3 looks straight down, where y as the up
    // vector would be parallel to the view, so -z takes its place.
    const Case cases[] = {
        {0, {3, 2.5f, 5.2f}, {3, 1.2f, 4}, {0, 1, 0}},
        {1, {0.5f, 0.1f, 4}, {3, 0.1f, 4}, {0, 1, 0}},
        {2, {3, 0.1f, 6.5f}, {3, 0.1f, 4}, {0, 1, 0}},
        {3, {3, 3.7f, 4}, {3, 1.2f, 4}, {0, 0, -1}}, // from mode 0's look-at height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CCamera camera;
        camera.SetLookAt({3, 1.2f, 4});
        camera.SetViewMode(c.mode);
        EXPECT_EQ(camera.GetViewMode(), c.mode);
        ExpectNear(camera.GetEye(), c.eye);
        ExpectNear(camera.GetLookAt(), c.at);
        ExpectNear(camera.GetUp(), c.up);
    }
    CCamera camera;
    // An unknown mode is stored but leaves the eye where it was.
    camera.SetViewMode(7);
    EXPECT_EQ(camera.GetViewMode(), 7);
    ExpectNear(camera.GetEye(), D3DXVECTOR3(0, 2.5f, 1.2f));
}

TEST(Camera, PanAndMoveFollowTheMode)
{
    struct Case
    {
        int mode;
        D3DXVECTOR3 panned, moved; // eye - starting eye after Pan(1), then after Move(2)
    };
    // Pan goes to the screen's right and Move away from the view direction. Mode 1 looks along +x,
    // so its right is +z and backwards is -x; the other modes look towards or have their top at
    // -z.
    const Case cases[] = {
        {0, {1, 0, 0}, {0, 0, 2}},
        {1, {0, 0, 1}, {-2, 0, 0}},
        {2, {1, 0, 0}, {0, 0, 2}},
        {3, {1, 0, 0}, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CCamera camera;
        camera.SetViewMode(c.mode);
        const D3DXVECTOR3 eye = camera.GetEye(), at = camera.GetLookAt();
        camera.Pan(1);
        ExpectNear(camera.GetEye() - eye, c.panned);
        ExpectNear(camera.GetLookAt() - at, c.panned);
        camera.Move(2);
        ExpectNear(camera.GetEye() - eye, c.panned + c.moved);
        ExpectNear(camera.GetLookAt() - at, c.panned + c.moved);
    }
}

TEST(Camera, ZoomStopsAboveTheLookAtHeight)
{
    CCamera camera;
    const float length = std::sqrt(1.3f * 1.3f + 1.2f * 1.2f);
    // The eye is about 1.769 from the look-at point, so a step of 1 lowers it by about 0.735: from
    // 2.5 to 1.765, and a second step would reach 1.03, under the look-at height of 1.2.
    camera.Zoom(-1);
    ExpectNear(camera.GetEye(), D3DXVECTOR3(0, 2.5f - 1.3f / length, 1.2f - 1.2f / length));
    const D3DXVECTOR3 before = camera.GetEye();
    // This step would end below the look-at height: ignored whole.
    camera.Zoom(-1);
    ExpectNear(camera.GetEye(), before);
    // Refusing a step does not block the way back out.
    camera.Zoom(2);
    EXPECT_GT(camera.GetEye().y, before.y);
}

TEST(Camera, FrustumPlanesFaceOutwards)
{
    CCamera camera;
    camera.SetLookAt({5, 0, 5});
    camera.SetViewMode(CCamera::kTop);
    const auto& planes = camera.GetFrustumPlanes();
    // A point is outside as soon as one plane gives a positive distance; a point exactly on a
    // plane counts as inside.
    auto inside = [&](D3DXVECTOR3 p) {
        for (const D3DXPLANE& plane : planes)
            if (D3DXPlaneDotCoord(&plane, &p) > 0)
                return false;
        return true;
    };
    struct Case
    {
        const char* name;
        D3DXVECTOR3 point;
        bool inside;
    };
    // Looking down from (5, 2.5, 5): at the ground the view is 2.07 high (z) and 2.76 wide (x).
    const Case cases[] = {
        {"look-at point", {5, 0, 5}, true},     {"behind the eye", {5, 3, 5}, false},
        {"beyond far", {5, -120, 5}, false},    {"left", {3.4f, 0, 5}, false},
        {"right", {6.6f, 0, 5}, false},         {"screen top", {5, 0, 3.8f}, false},
        {"screen bottom", {5, 0, 6.2f}, false}, {"near the edge", {6.2f, 0, 5.9f}, true},
    };
    // Half the spans are 1.38 in x and 1.04 in z, so offsets of 1.2 and 0.9 are inside, while 1.2
    // along z is not. The far point lies 122.5 below the eye, past the far plane at 100.
    for (const Case& c : cases)
        EXPECT_EQ(inside(c.point), c.inside) << c.name;

    // The near corners lie 0.1 below the eye.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(camera.GetFrustumCorners()[i].y, 2.4f, 1e-4f);
    // Copies keep the frustum.
    CCamera copy;
    // The target already has a frustum of its own from another position, so a match shows that
    // assignment replaced it.
    copy = camera;
    ExpectNear(copy.GetFrustumPlanes()[0], planes[0]);
}

} // namespace
