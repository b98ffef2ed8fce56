// Comparisons of the engine's vectors and matrices with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "engine3d/Math3D.h"

// Compares engine values component by component with EXPECT_NEAR, so one mismatch does not hide
// the others; the tolerance is absolute and callers with large values may pass a wider one.
constexpr float kMathTolerance = 1e-5f;

inline void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                       float tolerance = kMathTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = kMathTolerance)
{
    // Indices count from 0 but the message uses the matrix's own member names: m[3][0] is reported
    // as _41.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element _" << r + 1 << c + 1;
}

inline void ExpectNear(const D3DXPLANE& actual, const D3DXPLANE& expected, float tolerance = kMathTolerance)
{
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
}

// Signs matter: q and -q are the same rotation but compare as different.
inline void ExpectNear(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected,
                       float tolerance = kMathTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    // The dereference copies the matrix out before the local goes away.
    return *D3DXMatrixIdentity(&m);
}
