// The D3DX-style math against values worked out by hand from the D3DX definitions.
#include <cmath>
#include <vector>

#include "MathTestData.h"

namespace {

// Checks the engine's vector, matrix, plane, quaternion and ray functions with inputs small enough
// to work out on paper. Most tests keep a table of cases, run one function over it and compare
// through ExpectNear, which marks a failure but lets the remaining cases run. The functions write
// to their first argument and many also return its address, so a call can be dereferenced straight
// into a comparison. The tests share no changing state, just this constant, the sine and cosine of
// 45 degrees, used to build 90 degree quaternions.
const float kSin45 = std::sqrt(0.5f);

TEST(Math3D, ViewMatricesFollowTheirHandedness)
{
    // The eye is on +z looking at the origin. Right-handed z is eye - at = (0, 0, 1), so the axes
    // stay put and the translation is -5. Left-handed z is at - eye = (0, 0, -1), which also turns
    // x to (-1, 0, 0) and makes the translation +5.
    const D3DXVECTOR3 eye(0, 0, 5), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX rh, lh;
    D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
    D3DXMatrixLookAtLH(&lh, &eye, &at, &up);
    ExpectNear(rh, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1));
    ExpectNear(lh, D3DXMATRIX(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 5, 1));

    // Right-handed: the target lies on the view's -z axis, the eye at the origin.
    const D3DXVECTOR3 eye2(3, 4, 5), at2(1, 1, 1);
    // Here eye - at = (2, 3, 4), of length sqrt(4 + 9 + 16) = sqrt(29), which is the distance
    // expected along -z. An oblique view also exercises axes the first case leaves trivial.
    D3DXMatrixLookAtRH(&rh, &eye2, &at2, &up);
    D3DXVECTOR3 p;
    ExpectNear(*D3DXVec3TransformCoord(&p, &eye2, &rh), D3DXVECTOR3(0, 0, 0));
    ExpectNear(*D3DXVec3TransformCoord(&p, &at2, &rh), D3DXVECTOR3(0, 0, -std::sqrt(29.0f)));
}

TEST(Math3D, ProjectionsMatchTheD3DXFormulas)
{
    struct Case
    {
        const char* name;
        D3DXMATRIX actual;
        D3DXMATRIX expected;
    };
    D3DXMATRIX fovRH, fovLH, orthoRH, orthoLH;
    // The y scale is cot(fov / 2) = cot(22.5 degrees) = 2.4142136, and x is that over 4/3 =
    // 1.8106601. Right-handed depth uses 100 / (0.1 - 100) = -1.001001 and 0.1 * 100 / (0.1 - 100)
    // = -0.1001001.
    D3DXMatrixPerspectiveFovRH(&fovRH, D3DX_PI / 4, 4.0f / 3.0f, 0.1f, 100.0f);
    D3DXMatrixPerspectiveFovLH(&fovLH, D3DX_PI / 4, 4.0f / 3.0f, 0.1f, 100.0f);
    // Orthographic scales are 2 / 1024 and 2 / 768. Depth scales by 1 / 99.9 = 0.01001001, negated
    // for right-handed, and the offset is -0.1 / 99.9 in both.
    D3DXMatrixOrthoRH(&orthoRH, 1024, 768, 0.1f, 100.0f);
    D3DXMatrixOrthoLH(&orthoLH, 1024, 768, 0.1f, 100.0f);
    // The table copies the matrices, so they must be filled before it is built.
    const Case cases[] = {
        {"fovRH", fovRH,
         D3DXMATRIX(1.8106601f, 0, 0, 0, 0, 2.4142136f, 0, 0, 0, 0, -1.001001f, -1, 0, 0, -0.1001001f, 0)},
        {"fovLH", fovLH,
         D3DXMATRIX(1.8106601f, 0, 0, 0, 0, 2.4142136f, 0, 0, 0, 0, 1.001001f, 1, 0, 0, -0.1001001f, 0)},
        {"orthoRH", orthoRH,
         D3DXMATRIX(0.001953125f, 0, 0, 0, 0, 0.0026041667f, 0, 0, 0, 0, -0.01001001f, 0, 0, 0, -0.001001001f,
                    1)},
        {"orthoLH", orthoLH,
         D3DXMATRIX(0.001953125f, 0, 0, 0, 0, 0.0026041667f, 0, 0, 0, 0, 0.01001001f, 0, 0, 0, -0.001001001f,
                    1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.actual, c.expected);
    }

    // Depth runs 0 at the near plane to 1 at the far plane, in front of a right-handed camera.
    D3DXVECTOR3 p;
    // TransformCoord divides by w, which is -z here. Near: (0.1001001 - 0.1001001) / 0.1 = 0. Far:
    // (100.1001 - 0.1001) / 100 = 1.
    const D3DXVECTOR3 nearPoint(0, 0, -0.1f), farPoint(0, 0, -100.0f);
    EXPECT_NEAR(D3DXVec3TransformCoord(&p, &nearPoint, &fovRH)->z, 0.0f, 1e-5f);
    EXPECT_NEAR(D3DXVec3TransformCoord(&p, &farPoint, &fovRH)->z, 1.0f, 1e-5f);
}

TEST(Math3D, RotationsTurnTheAxesAsD3DXDoes)
{
    struct Case
    {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 in;
        D3DXVECTOR3 out;
    };
    D3DXMATRIX rx, ry, rz, axis, quat;
    // The axis has length 2 on purpose: the result is a pure rotation only if the function
    // normalises it.
    const D3DXVECTOR3 yAxis(0, 2, 0);
    // A quaternion holds the sine and cosine of half the angle, so 45 degrees here means a 90
    // degree turn about y.
    const D3DXQUATERNION q(0, kSin45, 0, kSin45);
    D3DXMatrixRotationX(&rx, D3DX_PI / 2);
    D3DXMatrixRotationY(&ry, D3DX_PI / 2);
    D3DXMatrixRotationZ(&rz, D3DX_PI / 2);
    D3DXMatrixRotationAxis(&axis, &yAxis, D3DX_PI / 2);
    D3DXMatrixRotationQuaternion(&quat, &q);
    // With row vectors, a positive turn about y takes +x to -z. The y, axis and quaternion rows
    // describe the same turn by three routes and must agree.
    const Case cases[] = {
        {"x", rx, {0, 1, 0}, {0, 0, 1}},
        {"y", ry, {1, 0, 0}, {0, 0, -1}},
        {"z", rz, {1, 0, 0}, {0, 1, 0}},
        {"axis", axis, {1, 0, 0}, {0, 0, -1}},
        {"quaternion", quat, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 out;
        ExpectNear(*D3DXVec3TransformNormal(&out, &c.in, &c.m), c.out);
    }
    // The table follows one vector through each matrix, which reads a single row. This compares
    // all sixteen elements.
    ExpectNear(quat, ry);
}

TEST(Math3D, TransformsTreatPointsAndNormalsApart)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    const D3DXVECTOR3 v(1, 1, 1);
    D3DXVECTOR3 out;
    // A point counts as w = 1 and picks up the translation: (1, 1, 1) + (1, 2, 3). A normal counts
    // as w = 0 and keeps its value.
    ExpectNear(*D3DXVec3TransformCoord(&out, &v, &t), D3DXVECTOR3(2, 3, 4));
    ExpectNear(*D3DXVec3TransformNormal(&out, &v, &t), D3DXVECTOR3(1, 1, 1));

    // Row vectors: a x b applies a first.
    D3DXMATRIX s, ts;
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixMultiply(&ts, &t, &s);
    // Translate then scale gives (2, 3, 4) * 2 = (4, 6, 8). The other order would give (2, 2, 2) +
    // (1, 2, 3) = (3, 4, 5), so the case tells the two apart.
    ExpectNear(*D3DXVec3TransformCoord(&out, &v, &ts), D3DXVECTOR3(4, 6, 8));
    // The output may alias an input.
    D3DXMatrixMultiply(&t, &t, &s);
    ExpectNear(t, ts);
}

TEST(Math3D, InverseAndDeterminant)
{
    D3DXMATRIX m, inverse, product;
    float det = 0;
    // The determinant is 2 * 4 * 8 = 64, and the translation set below does not change it. The
    // inverse undoes the translation in scaled units: -1/2, -2/4 and -3/8.
    D3DXMatrixScaling(&m, 2, 4, 8);
    m._41 = 1;
    m._42 = 2;
    m._43 = 3;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &m), nullptr);
    // Neighbouring floats near 64 are several millionths apart, so this allows more slack than the
    // shared 1e-5.
    EXPECT_NEAR(det, 64.0f, 1e-4f);
    ExpectNear(inverse, D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1));
    ExpectNear(*D3DXMatrixMultiply(&product, &m, &inverse), Identity());

    // A singular matrix has no inverse, and the output is left alone.
    D3DXMATRIX singular, out = Identity();
    // A zero y scale makes the determinant 1 * 0 * 1 = 0.
    D3DXMatrixScaling(&singular, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
    // det still held 64 from the first inverse, so zero here shows that it is written even when
    // the inversion fails.
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&out));
}

TEST(Math3D, PlanesFromPointsAndNormals)
{
    struct Case
    {
        D3DXVECTOR3 p1, p2, p3;
        D3DXPLANE expected;
    };
    // The normal is (p2 - p1) x (p3 - p1) at unit length and d = -normal . p1, so the winding sets
    // the sign. First row: (1, 0, 0) x (0, 0, 1) = (0, -1, 0). Third row: the raw cross product
    // (0, 0, 25) becomes (0, 0, 1), with d = -3.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0, 0}},
        {{0, 2, 0}, {0, 2, 1}, {1, 2, 0}, {0, 1, 0, -2}},
        {{0, 0, 3}, {5, 0, 3}, {0, 5, 3}, {0, 0, 1, -3}},
        // Collinear points give the zero normal, as D3DX does.
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXPLANE plane;
        ExpectNear(*D3DXPlaneFromPoints(&plane, &c.p1, &c.p2, &c.p3), c.expected);
    }
    const D3DXVECTOR3 point(1, 2, 3), normal(0, 0, 2);
    D3DXPLANE plane;
    // The given normal is kept at length 2, so d = -(2 * 3) = -6. Normalising then divides all
    // four numbers by 2, with the same plane as input and output.
    ExpectNear(*D3DXPlaneFromPointNormal(&plane, &point, &normal), D3DXPLANE(0, 0, 2, -6));
    ExpectNear(*D3DXPlaneNormalize(&plane, &plane), D3DXPLANE(0, 0, 1, -3));
}

TEST(Math3D, ShadowMatrixFlattensOntoThePlane)
{
    const D3DXPLANE ground(0, 2, 0, 0); // normalised first
    struct Case
    {
        D3DXVECTOR4 light;
        D3DXVECTOR3 point;
        D3DXVECTOR3 shadow;
    };
    // A light with w = 0 is a direction towards the light, and with w = 1 a position. From (0, 10,
    // 0) through (1, 5, 0) the ray falls 5 per unit of x and lands at x = 2. The slanted case
    // steps back along (1, 1, 0) twice, from (0, 2, 0) to (-2, 0, 0).
    const Case cases[] = {
        {{0, 1, 0, 0}, {3, 5, 7}, {3, 0, 7}},  // straight down
        {{0, 10, 0, 1}, {1, 5, 0}, {2, 0, 0}}, // from a point light
        {{1, 1, 0, 0}, {0, 2, 0}, {-2, 0, 0}}, // slanted sun
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        D3DXMatrixShadow(&m, &c.light, &ground);
        D3DXVECTOR3 out;
        // The divide by w matters for the point light: up to a common factor the product has x =
        // 10 and w = 5, which gives 2.
        ExpectNear(*D3DXVec3TransformCoord(&out, &c.point, &m), c.shadow);
    }
}

TEST(Math3D, SlerpTakesTheShorterArc)
{
    // Half of a 90 degree turn is 45 degrees, stored as the sine and cosine of 22.5.
    const float s225 = std::sin(D3DX_PI / 8), c225 = std::cos(D3DX_PI / 8);
    struct Case
    {
        const char* name;
        D3DXQUATERNION a, b;
        float t;
        D3DXQUATERNION expected;
    };
    // q and -q are the same rotation. In the negated case the dot product with the start is
    // -0.707, so the end has to be flipped first; blending it as given would yield about (0,
    // -0.924, 0, 0.383), a 135 degree turn the other way.
    const Case cases[] = {
        {"half way", {0, 0, 0, 1}, {0, kSin45, 0, kSin45}, 0.5f, {0, s225, 0, c225}},
        {"negated end", {0, 0, 0, 1}, {0, -kSin45, 0, -kSin45}, 0.5f, {0, s225, 0, c225}},
        {"start", {0, 0, 0, 1}, {0, kSin45, 0, kSin45}, 0.0f, {0, 0, 0, 1}},
        {"end", {0, 0, 0, 1}, {0, kSin45, 0, kSin45}, 1.0f, {0, kSin45, 0, kSin45}},
        // Nearly equal rotations blend linearly.
        {"close", {0, 0, 0, 1}, {0, 0.0002f, 0, 1}, 0.5f, {0, 0.0001f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXQUATERNION out;
        ExpectNear(*D3DXQuaternionSlerp(&out, &c.a, &c.b, c.t), c.expected);
    }
}

TEST(Math3D, HermiteBlendsPositionsAndTangents)
{
    struct Case
    {
        D3DXVECTOR3 p1, t1, p2, t2;
        float s;
        D3DXVECTOR3 expected;
    };
    // At s = 0.5 the weights of p1, t1, p2, t2 are 0.5, 0.125, 0.5, -0.125. First row: 0.125 + 0.5
    // - 0.125 = 0.5. Third row: 8 * -0.125 = -1. At s = 0 and s = 1 the tangent weights are zero,
    // so the 9s and 7s must leave no trace.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0.5f, {0.5f, 0, 0}},
        {{0, 0, 0}, {0, 4, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0.5f, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 8}, 0.5f, {0, 0, -1}},
        {{1, 2, 3}, {9, 9, 9}, {4, 5, 6}, {7, 7, 7}, 0.0f, {1, 2, 3}},
        {{1, 2, 3}, {9, 9, 9}, {4, 5, 6}, {7, 7, 7}, 1.0f, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 out;
        ExpectNear(*D3DXVec3Hermite(&out, &c.p1, &c.t1, &c.p2, &c.t2, c.s), c.expected);
    }
}

TEST(Math3D, BoxBoundProbe)
{
    const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
    struct Case
    {
        const char* name;
        D3DXVECTOR3 pos, dir;
        bool hit;
    };
    // A ray hits when the stretches in which it is within x, y and z overlap ahead of its start.
    // "Diagonal past" is within x from t = 4 to 6 but within z from -6 to -4, so it misses. Bounds
    // are inclusive, as the grazing ray at x = 1 shows, and the direction need not have unit
    // length.
    const Case cases[] = {
        {"straight in", {0, 0, -5}, {0, 0, 1}, true},       {"box behind", {0, 0, -5}, {0, 0, -1}, false},
        {"from inside", {0, 0, 0}, {0, -1, 0}, true},       {"parallel above", {0, 5, -5}, {0, 0, 1}, false},
        {"beside", {2, 0, -5}, {0, 0, 1}, false},           {"diagonal", {-5, -5, -5}, {1, 1, 1}, true},
        {"diagonal past", {-5, -5, -5}, {1, 1, -1}, false}, {"grazing a face", {1, 0, -5}, {0, 0, 1}, true},
        {"long direction", {0, 0, -5}, {0, 0, 1000}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3DXBoxBoundProbe(&lo, &hi, &c.pos, &c.dir), c.hit) << c.name;
}

TEST(Math3D, IntersectTriReportsBarycentricsAndDistance)
{
    // The hit point is p0 + u * (p1 - p0) + v * (p2 - p0), so with these corners u and v are
    // simply its x and y.
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    struct Case
    {
        const char* name;
        D3DXVECTOR3 pos, dir;
        bool hit;
        float u, v, dist;
    };
    // Distance counts in lengths of dir: from z = -1 with dir z = 2 the plane is reached at 0.5.
    // The outside case fails because 0.8 + 0.8 exceeds 1. The parallel ray lies in the triangle's
    // own plane and still counts as a miss.
    const Case cases[] = {
        {"front", {0.25f, 0.25f, -1}, {0, 0, 1}, true, 0.25f, 0.25f, 1.0f},
        {"back face counts", {0.5f, 0.25f, 2}, {0, 0, -1}, true, 0.5f, 0.25f, 2.0f},
        {"scaled direction", {0.25f, 0.25f, -1}, {0, 0, 2}, true, 0.25f, 0.25f, 0.5f},
        {"behind the origin", {0.25f, 0.25f, 1}, {0, 0, 1}, false, 0, 0, 0},
        {"outside the edge", {0.8f, 0.8f, -1}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel", {0.25f, 0.25f, 0}, {1, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected value is -1, so an output left unwritten on a hit would fail below.
        float u = -1, v = -1, dist = -1;
        ASSERT_EQ(D3DXIntersectTri(&p0, &p1, &p2, &c.pos, &c.dir, &u, &v, &dist), c.hit);
        // Outputs are not compared after a miss; the zeros in those rows are fillers.
        if (!c.hit)
            continue;
        EXPECT_NEAR(u, c.u, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_NEAR(dist, c.dist, 1e-5f);
    }
}

TEST(Math3D, IntersectFindsTheNearestFace)
{
    // Two squares' worth of triangles at z = 3 and z = 1, and one face with a bad index.
    const std::vector<D3DXVECTOR3> positions = {{0, 0, 3}, {1, 0, 3}, {0, 1, 3},
                                                {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    // Index 99 is past the six positions, so the third face has to be skipped without being read
    // or counted.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 3, 4, 5, 0, 1, 99};
    const D3DXVECTOR3 pos(0.2f, 0.2f, -1), dir(0, 0, 1);
    const D3DXINTERSECTINFO info = D3DXIntersect(positions, indices, &pos, &dir);
    EXPECT_TRUE(info.hit);
    // From z = -1 the faces are 4 and 2 away. The farther one comes first in the list, so
    // returning the first hit would fail.
    EXPECT_EQ(info.faceIndex, 1u);
    EXPECT_NEAR(info.dist, 2.0f, 1e-5f);
    // The count takes in both faces the ray crosses, not just the nearest.
    EXPECT_EQ(info.hitCount, 2u);

    // The ray at (5, 5) passes outside both triangles.
    const D3DXVECTOR3 away(5, 5, -1);
    EXPECT_FALSE(D3DXIntersect(positions, indices, &away, &dir).hit);
}

} // namespace
