#include "common/util/matrix4.h"

#include <cmath>

namespace {

void SetIdentity(Matrix4* out) {
    for (int i = 0; i < 16; ++i) {
        out->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

}  // namespace

Matrix4* Matrix4Inverse(Matrix4* out, float* determinant, const Matrix4* in) {
    if (out == nullptr || in == nullptr) {
        return nullptr;
    }
    const Matrix4& a = *in;

    // 2x2 minors of rows 2 and 3 (sPQ uses columns P and Q).
    const float s01 = a.at(2, 0) * a.at(3, 1) - a.at(2, 1) * a.at(3, 0);
    const float s02 = a.at(2, 0) * a.at(3, 2) - a.at(2, 2) * a.at(3, 0);
    const float s03 = a.at(2, 0) * a.at(3, 3) - a.at(2, 3) * a.at(3, 0);
    const float s12 = a.at(2, 1) * a.at(3, 2) - a.at(2, 2) * a.at(3, 1);
    const float s13 = a.at(2, 1) * a.at(3, 3) - a.at(2, 3) * a.at(3, 1);
    const float s23 = a.at(2, 2) * a.at(3, 3) - a.at(2, 3) * a.at(3, 2);

    // Cofactors of the first row, then the determinant along it.
    const float c00 = a.at(1, 1) * s23 - a.at(1, 2) * s13 + a.at(1, 3) * s12;
    const float c01 = -(a.at(1, 0) * s23 - a.at(1, 2) * s03 + a.at(1, 3) * s02);
    const float c02 = a.at(1, 0) * s13 - a.at(1, 1) * s03 + a.at(1, 3) * s01;
    const float c03 = -(a.at(1, 0) * s12 - a.at(1, 1) * s02 + a.at(1, 2) * s01);
    const float det = a.at(0, 0) * c00 + a.at(0, 1) * c01 + a.at(0, 2) * c02 + a.at(0, 3) * c03;
    if (det == 0.0f) {
        return nullptr;
    }

    // 2x2 minors of rows 0 and 1, for the cofactors of rows 2 and 3.
    const float t01 = a.at(0, 0) * a.at(1, 1) - a.at(0, 1) * a.at(1, 0);
    const float t02 = a.at(0, 0) * a.at(1, 2) - a.at(0, 2) * a.at(1, 0);
    const float t03 = a.at(0, 0) * a.at(1, 3) - a.at(0, 3) * a.at(1, 0);
    const float t12 = a.at(0, 1) * a.at(1, 2) - a.at(0, 2) * a.at(1, 1);
    const float t13 = a.at(0, 1) * a.at(1, 3) - a.at(0, 3) * a.at(1, 1);
    const float t23 = a.at(0, 2) * a.at(1, 3) - a.at(0, 3) * a.at(1, 2);

    // cofactor[r][c]; the inverse is its transpose divided by the determinant.
    const float cofactor[4][4] = {
        {c00, c01, c02, c03},
        {-(a.at(0, 1) * s23 - a.at(0, 2) * s13 + a.at(0, 3) * s12),
         a.at(0, 0) * s23 - a.at(0, 2) * s03 + a.at(0, 3) * s02,
         -(a.at(0, 0) * s13 - a.at(0, 1) * s03 + a.at(0, 3) * s01),
         a.at(0, 0) * s12 - a.at(0, 1) * s02 + a.at(0, 2) * s01},
        {a.at(3, 1) * t23 - a.at(3, 2) * t13 + a.at(3, 3) * t12,
         -(a.at(3, 0) * t23 - a.at(3, 2) * t03 + a.at(3, 3) * t02),
         a.at(3, 0) * t13 - a.at(3, 1) * t03 + a.at(3, 3) * t01,
         -(a.at(3, 0) * t12 - a.at(3, 1) * t02 + a.at(3, 2) * t01)},
        {-(a.at(2, 1) * t23 - a.at(2, 2) * t13 + a.at(2, 3) * t12),
         a.at(2, 0) * t23 - a.at(2, 2) * t03 + a.at(2, 3) * t02,
         -(a.at(2, 0) * t13 - a.at(2, 1) * t03 + a.at(2, 3) * t01),
         a.at(2, 0) * t12 - a.at(2, 1) * t02 + a.at(2, 2) * t01},
    };

    if (determinant != nullptr) {
        *determinant = det;
    }
    const float reciprocal = 1.0f / det;
    // Written only now: `out` may be `in`.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out->at(r, c) = cofactor[c][r] * reciprocal;
        }
    }
    return out;
}

Matrix4* Matrix4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    if (out == nullptr || a == nullptr || b == nullptr) {
        return nullptr;
    }
    Matrix4 product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = a->at(i, 0) * b->at(0, j);
            sum += a->at(i, 1) * b->at(1, j);
            sum += a->at(i, 2) * b->at(2, j);
            sum += a->at(i, 3) * b->at(3, j);
            product.at(i, j) = sum;
        }
    }
    *out = product;
    return out;
}

Matrix4* Matrix4RotationAxis(Matrix4* out, const Vector3* axis, float angle) {
    if (out == nullptr || axis == nullptr) {
        return nullptr;
    }
    const float length = std::sqrt(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (length != 0.0f) {
        x = axis->x / length;
        y = axis->y / length;
        z = axis->z / length;
    }
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;

    SetIdentity(out);
    out->at(0, 0) = t * x * x + c;
    out->at(0, 1) = t * x * y + s * z;
    out->at(0, 2) = t * x * z - s * y;
    out->at(1, 0) = t * x * y - s * z;
    out->at(1, 1) = t * y * y + c;
    out->at(1, 2) = t * y * z + s * x;
    out->at(2, 0) = t * x * z + s * y;
    out->at(2, 1) = t * y * z - s * x;
    out->at(2, 2) = t * z * z + c;
    return out;
}

Matrix4* Matrix4RotationX(Matrix4* out, float angle) {
    if (out == nullptr) {
        return nullptr;
    }
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    SetIdentity(out);
    out->at(1, 1) = c;
    out->at(1, 2) = s;
    out->at(2, 1) = -s;
    out->at(2, 2) = c;
    return out;
}

Matrix4* Matrix4RotationY(Matrix4* out, float angle) {
    if (out == nullptr) {
        return nullptr;
    }
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    SetIdentity(out);
    out->at(0, 0) = c;
    out->at(0, 2) = -s;
    out->at(2, 0) = s;
    out->at(2, 2) = c;
    return out;
}

Matrix4* Matrix4RotationZ(Matrix4* out, float angle) {
    if (out == nullptr) {
        return nullptr;
    }
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    SetIdentity(out);
    out->at(0, 0) = c;
    out->at(0, 1) = s;
    out->at(1, 0) = -s;
    out->at(1, 1) = c;
    return out;
}

Matrix4* Matrix4Scaling(Matrix4* out, float sx, float sy, float sz) {
    if (out == nullptr) {
        return nullptr;
    }
    SetIdentity(out);
    out->at(0, 0) = sx;
    out->at(1, 1) = sy;
    out->at(2, 2) = sz;
    return out;
}

Matrix4* Matrix4Translation(Matrix4* out, float tx, float ty, float tz) {
    if (out == nullptr) {
        return nullptr;
    }
    SetIdentity(out);
    out->at(3, 0) = tx;
    out->at(3, 1) = ty;
    out->at(3, 2) = tz;
    return out;
}

Vector4* Matrix4TransformPoint(Vector4* out, const Vector3* point, const Matrix4* matrix) {
    if (out == nullptr || point == nullptr || matrix == nullptr) {
        return nullptr;
    }
    float result[4];
    for (int j = 0; j < 4; ++j) {
        result[j] = point->x * matrix->at(0, j) + point->y * matrix->at(1, j) +
                    point->z * matrix->at(2, j) + matrix->at(3, j);
    }
    *out = Vector4{result[0], result[1], result[2], result[3]};
    return out;
}
