#include "common/util/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

Matrix4 FromRows(std::initializer_list<float> values) {
    Matrix4 m{};
    int i = 0;
    for (float v : values) {
        m.m[i++] = v;
    }
    return m;
}

Matrix4 Identity() {
    Matrix4 m;
    Matrix4Scaling(&m, 1, 1, 1);
    return m;
}

void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance)
            << "element (" << i / 4 << ", " << i % 4 << ")";
    }
}

Vector4 Transform(const Vector3& p, const Matrix4& m) {
    Vector4 out;
    Matrix4TransformPoint(&out, &p, &m);
    return out;
}

void ExpectNear(const Vector4& actual, const Vector4& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(Matrix4, TranslationAndScalingMovePoints) {
    Matrix4 m;
    ExpectNear(Transform({1, 2, 3}, *Matrix4Translation(&m, 10, 20, 30)), {11, 22, 33, 1}, 0);
    ExpectNear(Transform({1, 2, 3}, *Matrix4Scaling(&m, 2, -3, 0.5f)), {2, -6, 1.5f, 1}, 0);
}

TEST(Matrix4, TransformPointKeepsW) {
    Matrix4 m = Identity();
    m.at(3, 3) = 2;
    m.at(0, 3) = 1;  // w picks up x as well
    ExpectNear(Transform({4, 6, 8}, m), {4, 6, 8, 6}, 0);
}

TEST(Matrix4, RotationsTurnAxesCounterClockwiseForRowVectors) {
    struct Case {
        Matrix4* (*rotation)(Matrix4*, float);
        Vector3 point;
        Vector4 expected;
    };
    const Case cases[] = {
        {Matrix4RotationZ, {1, 0, 0}, {0, 1, 0, 1}}, {Matrix4RotationZ, {0, 1, 0}, {-1, 0, 0, 1}},
        {Matrix4RotationX, {0, 1, 0}, {0, 0, 1, 1}}, {Matrix4RotationX, {0, 0, 1}, {0, -1, 0, 1}},
        {Matrix4RotationY, {0, 0, 1}, {1, 0, 0, 1}}, {Matrix4RotationY, {1, 0, 0}, {0, 0, -1, 1}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        ExpectNear(Transform(c.point, *c.rotation(&m, kHalfPi)), c.expected, 1e-6f);
        EXPECT_EQ(m.at(3, 3), 1.0f);
    }
}

TEST(Matrix4, RotationAboutACoordinateAxisEqualsTheDedicatedRotation) {
    struct Case {
        Vector3 axis;
        Matrix4* (*rotation)(Matrix4*, float);
    };
    // The axis lengths differ from 1 to show that the axis is normalised.
    const Case cases[] = {{{3, 0, 0}, Matrix4RotationX},
                          {{0, 0.5f, 0}, Matrix4RotationY},
                          {{0, 0, 2}, Matrix4RotationZ}};
    for (const Case& c : cases) {
        Matrix4 about, dedicated;
        Matrix4RotationAxis(&about, &c.axis, 0.7f);
        c.rotation(&dedicated, 0.7f);
        ExpectNear(about, dedicated, 1e-6f);
    }
}

TEST(Matrix4, RotationAboutADiagonalAxisKeepsTheAxisAndCyclesTheCoordinates) {
    const Vector3 axis{1, 1, 1};
    Matrix4 m;
    Matrix4RotationAxis(&m, &axis, 2 * std::numbers::pi_v<float> / 3);
    ExpectNear(Transform({2, 2, 2}, m), {2, 2, 2, 1}, 1e-5f);
    ExpectNear(Transform({1, 0, 0}, m), {0, 1, 0, 1}, 1e-6f);
}

TEST(Matrix4, RotationAboutAZeroAxisIsAUniformScaleByTheCosine) {
    const Vector3 zero{0, 0, 0};
    Matrix4 m;
    Matrix4RotationAxis(&m, &zero, 1.0f);
    const float c = std::cos(1.0f);
    ExpectNear(m, FromRows({c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1}), 0);
}

TEST(Matrix4, MultiplyAppliesTheLeftMatrixFirst) {
    Matrix4 translate, scale, product;
    Matrix4Translation(&translate, 10, 20, 30);
    Matrix4Scaling(&scale, 2, 2, 2);
    Matrix4Multiply(&product, &translate, &scale);
    ExpectNear(Transform({1, 2, 3}, product), {22, 44, 66, 1}, 0);
    Matrix4Multiply(&product, &scale, &translate);
    ExpectNear(Transform({1, 2, 3}, product), {12, 24, 36, 1}, 0);
}

TEST(Matrix4, MultiplyOfIntegerMatricesIsExact) {
    const Matrix4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4 b = FromRows({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 1, 0, 2, 1, 0});
    Matrix4 product;
    Matrix4Multiply(&product, &a, &b);
    ExpectNear(product, FromRows({5, 10, 5, 9, 17, 22, 13, 25, 29, 34, 21, 41, 41, 46, 29, 57}), 0);
}

TEST(Matrix4, MultiplyMayWriteOverEitherInput) {
    const Matrix4 a = FromRows({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1});
    const Matrix4 b = FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1});
    Matrix4 separate;
    Matrix4Multiply(&separate, &a, &b);

    Matrix4 left = a;
    EXPECT_EQ(Matrix4Multiply(&left, &left, &b), &left);
    ExpectNear(left, separate, 0);
    Matrix4 right = b;
    Matrix4Multiply(&right, &a, &right);
    ExpectNear(right, separate, 0);
}

TEST(Matrix4, InverseOfKnownMatrices) {
    struct Case {
        Matrix4 in;
        float determinant;
        Matrix4 inverse;
    };
    const Case cases[] = {
        {FromRows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0.5f}), 32,
         FromRows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 2})},
        // A permutation: its own transpose is its inverse, and the swap makes the sign negative.
        {FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), -1,
         FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}), 1,
         FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -10, -20, -30, 1})},
    };
    for (const Case& c : cases) {
        Matrix4 out;
        float det = 0;
        ASSERT_EQ(Matrix4Inverse(&out, &det, &c.in), &out);
        EXPECT_EQ(det, c.determinant);
        ExpectNear(out, c.inverse, 1e-6f);
    }
}

TEST(Matrix4, InverseTimesMatrixIsIdentityForRandomMatrices) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> element(-1.0f, 1.0f);
    int inverted = 0;
    while (inverted < 200) {
        Matrix4 m;
        for (float& v : m.m) {
            v = element(random);
        }
        Matrix4 inverse;
        float det = 0;
        ASSERT_NE(Matrix4Inverse(&inverse, &det, &m), nullptr);
        if (std::fabs(det) < 0.05f) {
            continue;  // badly conditioned: float rounding would swamp the comparison
        }
        ++inverted;
        Matrix4 product;
        ExpectNear(*Matrix4Multiply(&product, &m, &inverse), Identity(), 2e-4f);
        ExpectNear(*Matrix4Multiply(&product, &inverse, &m), Identity(), 2e-4f);
    }
}

TEST(Matrix4, SingularInverseIsNullAndWritesNothing) {
    const Matrix4 zeroRow = FromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3});
    const Matrix4 equalRows = FromRows({1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3});
    for (const Matrix4& singular : {zeroRow, equalRows}) {
        Matrix4 out = FromRows({42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42});
        const Matrix4 before = out;
        float det = 99;
        EXPECT_EQ(Matrix4Inverse(&out, &det, &singular), nullptr);
        EXPECT_EQ(det, 99);
        ExpectNear(out, before, 0);
    }
}

TEST(Matrix4, NearlySingularMatrixWithNonZeroDeterminantIsInverted) {
    const Matrix4 m = FromRows({1e-10f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Matrix4 out;
    ASSERT_NE(Matrix4Inverse(&out, nullptr, &m), nullptr);  // no determinant output wanted
    EXPECT_FLOAT_EQ(out.at(0, 0), 1e10f);
    EXPECT_EQ(out.at(1, 1), 1);
}

TEST(Matrix4, InverseMayWriteOverItsInput) {
    Matrix4 m;
    Matrix4RotationZ(&m, 0.4f);
    Matrix4 expected;
    Matrix4RotationZ(&expected, -0.4f);
    ASSERT_EQ(Matrix4Inverse(&m, nullptr, &m), &m);
    ExpectNear(m, expected, 1e-6f);
}

TEST(Matrix4, NullArgumentsGiveNull) {
    Matrix4 m = Identity();
    Vector3 p{1, 2, 3};
    Vector4 v;
    EXPECT_EQ(Matrix4Inverse(nullptr, nullptr, &m), nullptr);
    EXPECT_EQ(Matrix4Inverse(&m, nullptr, nullptr), nullptr);
    EXPECT_EQ(Matrix4Multiply(&m, nullptr, &m), nullptr);
    EXPECT_EQ(Matrix4Multiply(nullptr, &m, &m), nullptr);
    EXPECT_EQ(Matrix4RotationAxis(&m, nullptr, 1), nullptr);
    EXPECT_EQ(Matrix4RotationX(nullptr, 1), nullptr);
    EXPECT_EQ(Matrix4Scaling(nullptr, 1, 1, 1), nullptr);
    EXPECT_EQ(Matrix4Translation(nullptr, 1, 1, 1), nullptr);
    EXPECT_EQ(Matrix4TransformPoint(&v, nullptr, &m), nullptr);
    EXPECT_EQ(Matrix4TransformPoint(&v, &p, nullptr), nullptr);
    ExpectNear(m, Identity(), 0);
}

}  // namespace
