// Single-precision 4x4 matrices for the transforms the host composes itself (colour correction,
// item geometry, inverting a colour matrix). Row-major; points are row vectors multiplied on the
// left, so the translation sits in the fourth row and A x B applies A first, then B. Angles are in
// radians.
#pragma once

struct Vector3 {
    float x;
    float y;
    float z;
};

struct Vector4 {
    float x;
    float y;
    float z;
    float w;
};

struct Matrix4 {
    float m[16];  // element (row r, column c) at 4 * r + c

    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }
};

// Each operation writes into `out` and returns it; a null argument gives null and writes nothing.

// The inverse of `in`, and its determinant when `determinant` is not null. Null when the
// determinant is exactly 0; `out` and `determinant` are then left as they were.
Matrix4* Matrix4Inverse(Matrix4* out, float* determinant, const Matrix4* in);

// a x b. `out` may be `a` or `b`.
Matrix4* Matrix4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b);

// Rotation about `axis` (normalised here; a zero axis stays zero, giving diag(c, c, c, 1)).
Matrix4* Matrix4RotationAxis(Matrix4* out, const Vector3* axis, float angle);
Matrix4* Matrix4RotationX(Matrix4* out, float angle);
Matrix4* Matrix4RotationY(Matrix4* out, float angle);
Matrix4* Matrix4RotationZ(Matrix4* out, float angle);

Matrix4* Matrix4Scaling(Matrix4* out, float sx, float sy, float sz);
Matrix4* Matrix4Translation(Matrix4* out, float tx, float ty, float tz);

// (x, y, z, 1) x matrix; w is kept, not divided out.
Vector4* Matrix4TransformPoint(Vector4* out, const Vector3* point, const Matrix4* matrix);
