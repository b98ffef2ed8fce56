// The D3DX-style math: every function computes into locals first, so outputs may alias inputs.
#include "engine3d/Math3D.h"

#include <cmath>

// Vector, matrix, plane and quaternion arithmetic for row vectors: a point stands left of its
// matrix, so translation sits in the last row and a * b applies a first. The look-at, axis and
// shadow builders rest on the vector and plane functions, and determinant and inverse share one
// adjugate routine. The ray probes at the end test boxes, spheres and single triangles, and
// D3DXIntersect runs the triangle test over an index list. Functions that build a vector, matrix,
// plane or quaternion return their out pointer, which lets calls be nested, but the inverse
// returns null when there is none.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}

// The comparison is exact: a difference in the last bit counts, 0 equals -0, and a NaN element
// makes a matrix unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}

// ---- Vectors ----

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return D3DXVec3Dot(v, v);
}

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3LengthSq(v));
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = *a + *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = *a - *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = *v * s;
    return out;
}

// The order of the inputs sets the sign: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping them
// negates it. Parallel or zero inputs give the zero vector.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const D3DXVECTOR3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    // A zero vector stays zero instead of being divided by its length. LookAt relies on this: a
    // zero axis makes its matrix singular, which D3DXMatrixInverse then reports.
    if (length == 0.0f)
        *out = D3DXVECTOR3();
    else
        *out = *v * (1.0f / length);
    return out;
}

// s is not clamped: 0 gives a, 1 gives b, and values outside 0..1 run on past the ends.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s)
{
    *out = *a + (*b - *a) * s;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // The point has an implied w of 1, so the last row moves it, and the result is divided by the
    // transformed w. That is 1 for rotations, scalings and translations. Under a perspective
    // matrix it is 0 for points level with the eye, and the division then gives infinity or NaN.
    const float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    const D3DXVECTOR3 r((v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41) / w,
                        (v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42) / w,
                        (v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43) / w);
    *out = r;
    return out;
}

// The translation row is left out, as for a vector with w 0, and nothing is normalised, so a
// scaling matrix changes the length. Under uneven scaling a surface normal needs the inverse
// transpose as its matrix.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

// Keeps the transformed w in the result, where D3DXVec3TransformCoord divides by it.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 v4(v->x, v->y, v->z, 1.0f);
    return D3DXVec4Transform(out, &v4, m);
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* p2, const D3DXVECTOR3* t2, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // h1 and h3 blend the two points and sum to 1, while h2 and h4 weigh the tangents. At s = 0.5
    // the four are 0.5, 0.125, 0.5 and -0.125; at 0 only p1 is left and at 1 only p2.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    *out = *p1 * h1 + *t1 * h2 + *p2 * h3 + *t2 * h4;
    return out;
}

// ---- Matrices ----

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX();
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

// The test has no tolerance, so a matrix times its computed inverse may fail it through rounding.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *m == identity;
}

// Element (i, j) is row i of a times column j of b. Order matters: scaling by 2 and then moving by
// 1 takes x = 3 to 7, while moving first takes it to 8.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

namespace {

// The adjugate (transposed cofactors) of a 4 x 4 matrix in doubles, and its determinant.
double Adjugate(const D3DXMATRIX& m, double adj[16])
{
    // The elements are laid out row by row, so a[4] is _21. Doubles reduce the digits lost when
    // the triple products below cancel.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m.m[i / 4][i % 4];

    // Each result is stored already transposed: adj[4], in the first column, is the cofactor of
    // a[1], in the first row. A change to one term must keep this pairing and its sign, or the
    // inverse is wrong while the determinant may still look right.
    adj[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    adj[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    adj[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    adj[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    adj[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    adj[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    adj[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    adj[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    adj[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    adj[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    adj[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    adj[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    adj[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    adj[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    adj[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    adj[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expands along the first row: each element times its own cofactor, which the transposed
    // layout keeps in adj[0], adj[4], adj[8] and adj[12].
    return a[0] * adj[0] + a[1] * adj[4] + a[2] * adj[8] + a[3] * adj[12];
}

} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    double adj[16];
    return static_cast<float>(Adjugate(*m, adj));
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    double adj[16];
    const double det = Adjugate(*m, adj);
    // Written even when there is no inverse. A tiny determinant can round to 0 as a float and
    // still pass the double test below, so the return value is what tells success.
    if (determinant)
        *determinant = static_cast<float>(det);
    // On failure out keeps its old content. Only an exact zero, an infinity or a NaN is refused; a
    // nearly singular matrix is still inverted and gives very large elements.
    if (det == 0.0 || !std::isfinite(det))
        return nullptr;
    const double inv = 1.0 / det;
    D3DXMATRIX r;
    for (int i = 0; i < 16; ++i)
        r.m[i / 4][i % 4] = static_cast<float>(adj[i] * inv);
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_11 = x;
    out->_22 = y;
    out->_33 = z;
    return out;
}

// Angles are in radians, and a positive one turns +y towards +z: at 90 degrees (0, 1, 0) becomes
// (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// A positive angle turns +z towards +x, so the minus sign stands in the first row here, not in the
// lower one as for X and Z.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

// A positive angle turns +x towards +y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    // k weighs the part along the axis, c keeps the part across it and s turns that part. Axis (0,
    // 0, 1) gives c in _11, s in _12 and k + c = 1 in _33, the same as D3DXMatrixRotationZ. The
    // axis may have any length but zero, since a zero axis describes no rotation.
    const float s = std::sin(angle), c = std::cos(angle), k = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = k * n.x * n.x + c;
    out->_21 = k * n.x * n.y - s * n.z;
    out->_31 = k * n.x * n.z + s * n.y;
    out->_12 = k * n.y * n.x + s * n.z;
    out->_22 = k * n.y * n.y + c;
    out->_32 = k * n.y * n.z - s * n.x;
    out->_13 = k * n.z * n.x - s * n.y;
    out->_23 = k * n.z * n.y + s * n.x;
    out->_33 = k * n.z * n.z + c;
    return out;
}

// The quaternion must have unit length, because nothing here normalises it. (0, 0, 0.7071,
// 0.7071), a quarter turn about z, gives _11 = 0, _12 = 1 and _21 = -1. Negating all four parts
// gives the same matrix.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (y * y + z * z);
    out->_12 = 2.0f * (x * y + z * w);
    out->_13 = 2.0f * (x * z - y * w);
    out->_21 = 2.0f * (x * y - z * w);
    out->_22 = 1.0f - 2.0f * (x * x + z * z);
    out->_23 = 2.0f * (y * z + x * w);
    out->_31 = 2.0f * (x * z + y * w);
    out->_32 = 2.0f * (y * z - x * w);
    out->_33 = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

namespace {

// The view matrix of the axes (right, up, back) at the eye: the axes in the columns, the eye
// moved to the origin in the last row.
D3DXMATRIX* ViewFromAxes(D3DXMATRIX* out, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                         const D3DXVECTOR3& z, const D3DXVECTOR3& eye)
{
    *out = D3DXMATRIX(right.x, up.x, z.x, 0.0f, right.y, up.y, z.y, 0.0f, right.z, up.z, z.z, 0.0f,
                      -D3DXVec3Dot(&right, &eye), -D3DXVec3Dot(&up, &eye), -D3DXVec3Dot(&z, &eye), 1.0f);
    return out;
}

D3DXMATRIX* LookAt(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& z, const D3DXVECTOR3& upHint)
{
    D3DXVECTOR3 zAxis, right, up;
    D3DXVec3Normalize(&zAxis, &z);
    // The hint need not be at right angles to z: the first product gives right, and the second
    // builds the true up, already of unit length. A hint parallel to z, or an eye equal to its
    // target, leaves right and up zero and the matrix singular.
    D3DXVec3Cross(&right, &upHint, &zAxis);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &zAxis, &right);
    return ViewFromAxes(out, right, up, zAxis, eye);
}

} // namespace

// Right-handed: the camera looks down its -z axis, so z points from the target to the eye.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    const D3DXVECTOR3 e = *eye;
    return LookAt(out, e, e - *at, *up);
}

// Left-handed: z points from the eye to the target, the only difference from the right-handed
// form.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    const D3DXVECTOR3 e = *eye;
    return LookAt(out, e, *at - e, *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    // fovY is the full vertical angle in radians, so 90 degrees gives a scale of 1. Dividing by
    // aspect, width over height, keeps shapes from being stretched. The angle and aspect must not
    // be zero.
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    *out = D3DXMATRIX();
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    // Depth runs from 0 at the near plane to 1 at the far one, after division by w = -z. With
    // planes at 1 and 101, _33 and _43 are both -1.01, and z = -101 gives (102.01 - 1.01) / 101 =
    // 1. Equal planes would divide by zero.
    out->_33 = zFar / (zNear - zFar);
    out->_34 = -1.0f;
    out->_43 = zNear * zFar / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    *out = D3DXMATRIX();
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    // Here w is +z, so points ahead have positive z. With planes at 1 and 101, _33 is 1.01 and _43
    // is -1.01: z = 1 gives 0 and z = 101 gives 101 / 101 = 1.
    out->_33 = zFar / (zFar - zNear);
    out->_34 = 1.0f;
    out->_43 = -zNear * zFar / (zFar - zNear);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float width, float height, float zNear, float zFar)
{
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / width;
    out->_22 = 2.0f / height;
    // w stays 1, so depth is linear in z: -zNear gives 0 and -zFar gives 1. The width spans -1..1
    // around the centre, so x = width / 2 lands on 1.
    out->_33 = 1.0f / (zNear - zFar);
    out->_43 = zNear / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar)
{
    D3DXMatrixIdentity(out);
    out->_11 = 2.0f / width;
    out->_22 = 2.0f / height;
    // Depth is 0 at z = zNear and 1 at z = zFar; the offset has its denominator reversed, which
    // supplies the minus sign.
    out->_33 = 1.0f / (zFar - zNear);
    out->_43 = zNear / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane)
{
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    const D3DXVECTOR4 l = *light;
    // A light with w 0 is a direction and one with w 1 a point. If dot is 0 the light lies in the
    // plane, or runs along it, and has no usable projection.
    const float dot = D3DXPlaneDot(&p, &l);
    const float n[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {l.x, l.y, l.z, l.w};
    D3DXMATRIX r;
    // Subtracts the product of plane and light from dot times the identity, which slides each
    // point along its light ray onto the plane. For the plane y = 0 and light (0, 1, 0, 0), dot is
    // 1 and only _22 turns 0, so points drop straight down. In general the result needs division
    // by w.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = (i == j ? dot : 0.0f) - n[i] * lv[j];
    *out = r;
    return out;
}

// ---- Planes ----

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// For a plane with a unit normal this is the signed distance of the point, positive on the side
// the normal points to.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// d is left out because a direction has no position; the sign tells whether v runs with the normal
// or against it.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    // d is divided by the same length as the normal, or the plane would shift: (0, 2, 0, -6)
    // becomes (0, 1, 0, -3), and both describe y = 3.
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length == 0.0f)
        *out = D3DXPLANE();
    else
        *out = D3DXPLANE(p->a / length, p->b / length, p->c / length, p->d / length);
    return out;
}

// d is set so that the point itself gives 0: normal (0, 1, 0) through (5, 3, 1) gives d = -3. The
// normal is used at the length it has.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3)
{
    const D3DXVECTOR3 edge1 = *p2 - *p1;
    const D3DXVECTOR3 edge2 = *p3 - *p1;
    const D3DXVECTOR3 point = *p1;
    D3DXVECTOR3 normal;
    // The order of the points sets the facing: (0, 0, 0), (0, 0, 1), (1, 0, 0) gives the normal
    // (0, 1, 0), and swapping the last two flips it. Points on one line give a zero plane.
    D3DXVec3Cross(&normal, &edge1, &edge2);
    D3DXVec3Normalize(&normal, &normal);
    return D3DXPlaneFromPointNormal(out, &point, &normal);
}

// ---- Quaternions ----

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float length = std::sqrt(D3DXQuaternionDot(q, q));
    if (length == 0.0f)
        *out = D3DXQUATERNION();
    else
        *out = D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length);
    return out;
}

// D3DX order: the result rotates by a first and then by b (b * a in Hamilton's notation).
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    // The order agrees with D3DXMatrixMultiply. Two quarter turns about z, each (0, 0, 0.7071,
    // 0.7071), give z = 0.5 + 0.5 and w = 0.5 - 0.5, that is (0, 0, 1, 0), a half turn.
    const D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                           b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                           b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                           b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    // Half the angle is used because rotating a vector applies the quaternion twice; a quarter
    // turn about z gives (0, 0, 0.7071, 0.7071).
    const float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t)
{
    float sign = 1.0f;
    float wa = 1.0f - t;
    float wb = t;
    float dot = D3DXQuaternionDot(a, b);
    // A quaternion and its negative are the same rotation, so a negative dot flips the weight of b
    // and the blend takes the shorter arc.
    if (dot < 0.0f) {
        sign = -1.0f;
        dot = -dot;
    }
    // Near-equal inputs keep the linear weights, since sin(theta) would be close to zero. This
    // also keeps a dot rounded above 1 away from acos, which would return NaN. For dot 0.5 and t
    // 0.5, theta is 60 degrees and both weights are 0.577.
    if (1.0f - dot > 0.001f) {
        const float theta = std::acos(dot);
        const float s = std::sin(theta);
        wa = std::sin(theta * wa) / s;
        wb = std::sin(theta * wb) / s;
    }
    wb *= sign;
    const D3DXQUATERNION r(wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z,
                           wa * a->w + wb * b->w);
    *out = r;
    return out;
}

// ---- Ray probes ----

namespace {

// The ray's parameter interval inside the slab lo..hi of one axis. A direction of zero gives an
// infinite interval (or an empty one when the origin lies outside the slab).
void SlabInterval(float lo, float hi, float pos, float dir, float& tNear, float& tFar)
{
    const float inv = 1.0f / dir;
    // Testing inv and not dir sorts out -0: it gives minus infinity and must take the swapped
    // branch to keep tNear below tFar. For a slab 2..6, position 0 and direction 2, the interval
    // is 1..3.
    if (inv >= 0.0f) {
        tNear = (lo - pos) * inv;
        tFar = (hi - pos) * inv;
    } else {
        tNear = (hi - pos) * inv;
        tFar = (lo - pos) * inv;
    }
    // 0 * infinity: the origin lies on a face of a slab it runs parallel to; it is inside.
    if (std::isnan(tNear))
        tNear = -INFINITY;
    if (std::isnan(tFar))
        tFar = INFINITY;
}

} // namespace

bool D3DXBoxBoundProbe(const D3DXVECTOR3* min, const D3DXVECTOR3* max, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir)
{
    float tMin, tMax, tyMin, tyMax, tzMin, tzMax;
    SlabInterval(min->x, max->x, pos->x, dir->x, tMin, tMax);
    // A slab that ends before 0 lies wholly behind the ray. An origin inside the box has a
    // negative tMin and still counts as a hit.
    if (tMax < 0.0f)
        return false;
    SlabInterval(min->y, max->y, pos->y, dir->y, tyMin, tyMax);
    // Two intervals miss each other when one starts after the other ends. The lines below narrow
    // tMin..tMax to the shared part, so z is tested against x and y together.
    if (tyMax < 0.0f || tMin > tyMax || tyMin > tMax)
        return false;
    if (tyMin > tMin)
        tMin = tyMin;
    if (tyMax < tMax)
        tMax = tyMax;
    SlabInterval(min->z, max->z, pos->z, dir->z, tzMin, tzMax);
    if (tzMax < 0.0f || tMin > tzMax || tzMin > tMax)
        return false;
    return true;
}

bool D3DXSphereBoundProbe(const D3DXVECTOR3* center, float radius, const D3DXVECTOR3* pos,
                          const D3DXVECTOR3* dir)
{
    const D3DXVECTOR3 diff = *pos - *center;
    const float a = D3DXVec3LengthSq(dir);
    const float b = D3DXVec3Dot(&diff, dir);
    const float c = D3DXVec3LengthSq(&diff) - radius * radius;
    // The quadratic is a t² + 2 b t + c = 0; with the 2 taken out, the usual factor 4 drops from
    // the discriminant.
    const float d = b * b - a * c;
    // A ray that only touches the sphere counts as a miss. A zero direction also ends here, since
    // a and b are then 0, so the division by a is not reached.
    if (d <= 0.0f)
        return false;
    // The farther root decides, so an origin inside the sphere hits and a sphere behind does not.
    // For centre (0, 0, 5), radius 1 and a ray from the origin along +z, b is -5, c is 24, d is 1
    // and the root is 6.
    return (-b + std::sqrt(d)) / a >= 0.0f;
}

bool D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, float* u, float* v, float* dist)
{
    // Solve (u, v, t) x [p1 - p0; p2 - p0; -dir] = pos - p0.
    const D3DXVECTOR3 e1 = *p1 - *p0;
    const D3DXVECTOR3 e2 = *p2 - *p0;
    D3DXMATRIX m(e1.x, e1.y, e1.z, 0.0f, e2.x, e2.y, e2.z, 0.0f, -dir->x, -dir->y, -dir->z, 0.0f, 0.0f, 0.0f,
                 0.0f, 1.0f);
    // There is no inverse when the ray runs parallel to the triangle's plane, when the triangle
    // has no area or when the direction is zero.
    if (!D3DXMatrixInverse(&m, nullptr, &m))
        return false;
    D3DXVECTOR4 r(pos->x - p0->x, pos->y - p0->y, pos->z - p0->z, 0.0f);
    D3DXVec4Transform(&r, &r, &m);
    // u and v are the weights of p1 and p2, and p0 takes the remaining 1 - u - v, so edges and
    // corners count as hits. Both faces of the triangle can be hit. Distance is measured in
    // lengths of dir and equals world units only for a unit direction.
    if (r.x >= 0.0f && r.y >= 0.0f && r.x + r.y <= 1.0f && r.z >= 0.0f) {
        if (u)
            *u = r.x;
        if (v)
            *v = r.y;
        if (dist)
            *dist = std::fabs(r.z);
        return true;
    }
    return false;
}

D3DXINTERSECTINFO D3DXIntersect(std::span<const D3DXVECTOR3> positions,
                                std::span<const std::uint32_t> indices, const D3DXVECTOR3* pos,
                                const D3DXVECTOR3* dir)
{
    D3DXINTERSECTINFO info;
    // Whole division drops one or two left-over indices at the end.
    const std::size_t faces = indices.size() / 3;
    for (std::size_t face = 0; face < faces; ++face) {
        const std::uint32_t i0 = indices[face * 3], i1 = indices[face * 3 + 1], i2 = indices[face * 3 + 2];
        // A triangle with an index outside the positions is passed over, but it keeps its place in
        // the face numbering.
        if (i0 >= positions.size() || i1 >= positions.size() || i2 >= positions.size())
            continue;
        float u = 0.0f, v = 0.0f, dist = 0.0f;
        if (!D3DXIntersectTri(&positions[i0], &positions[i1], &positions[i2], pos, dir, &u, &v, &dist))
            continue;
        ++info.hitCount;
        // hitCount counts every hit, while the other fields follow the nearest one. The strict
        // comparison keeps the first face when two lie at the same distance.
        if (!info.hit || dist < info.dist) {
            info.hit = true;
            info.faceIndex = static_cast<std::uint32_t>(face);
            info.u = u;
            info.v = v;
            info.dist = dist;
        }
    }
    return info;
}
