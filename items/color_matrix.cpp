#include "items/color_matrix.h"

namespace haldor::items {

namespace {

constexpr float kRadiansPerDegree = 3.1415927f / 180;
// Luminance weights for linear RGB, which keep a grey's brightness when colour is taken away.
constexpr float kRedWeight = 0.3086f;
constexpr float kGreenWeight = 0.6094f;
constexpr float kBlueWeight = 0.082f;
// Studio-range video uses 16..235 of 0..255: first undo the 251-of-255 headroom, then stretch
// the 219 steps about mid grey to the full 251.
constexpr float kHeadroomExpansion = 255.0f / 251;
constexpr float kStudioRangeExpansion = 251.0f / 219;

// 1 + factor x setting / 100 upward, 1 + setting / 100 downward: a setting of -100 reaches 0.
float Gain(INT setting, float upwardFactor) {
    const float fraction = static_cast<float>(setting) / 100;
    return fraction >= 0 ? 1 + upwardFactor * fraction : 1 + fraction;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 product;
    Matrix4Multiply(&product, &a, &b);
    return product;
}

Matrix4 Scaling(float factor) {
    Matrix4 scaling;
    Matrix4Scaling(&scaling, factor, factor, factor);
    return scaling;
}

// Scales colours by `factor` about mid grey.
Matrix4 ScalingAboutMidGrey(float factor) {
    Matrix4 toOrigin;
    Matrix4Translation(&toOrigin, -0.5f, -0.5f, -0.5f);
    Matrix4 back;
    Matrix4Translation(&back, 0.5f, 0.5f, 0.5f);
    return Multiply(Multiply(toOrigin, Scaling(factor)), back);
}

Matrix4 Saturation(float s) {
    const float weights[3] = {kRedWeight, kGreenWeight, kBlueWeight};
    Matrix4 matrix = Scaling(1);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            matrix.at(row, column) = weights[row] * (1 - s) + (row == column ? s : 0);
        }
    }
    return matrix;
}

Matrix4 HueRotation(INT degrees) {
    if (degrees < 0) {
        degrees += 360;
    }
    const Vector3 greyAxis{1, 1, 1};
    Matrix4 rotation;
    Matrix4RotationAxis(&rotation, &greyAxis, static_cast<float>(degrees) * kRadiansPerDegree);
    return rotation;
}

Matrix4 RangeExpansion(bool expand) {
    if (!expand) {
        return Scaling(1);
    }
    return Multiply(Scaling(kHeadroomExpansion), ScalingAboutMidGrey(kStudioRangeExpansion));
}

}  // namespace

Matrix4 ComputeColorMatrix(const ColorCorrection& values) {
    Matrix4 matrix = RangeExpansion(values.expandRange);
    matrix = Multiply(matrix, Scaling(Gain(values.brightness, 4)));
    matrix = Multiply(matrix, ScalingAboutMidGrey(Gain(values.contrast, 5)));
    matrix = Multiply(matrix, Saturation(Gain(values.saturation, 5)));
    return Multiply(matrix, HueRotation(values.hue));
}

void FormatItemRegisters(CString& text, const TransitionRegisters& transition, float alpha,
                         const RectF& crop) {
    const float(&first)[4] = transition.rows[0];
    const float(&second)[4] = transition.rows[1];
    text.Format(u"0,%.9e,%.9e,%.9e,%.9e|1,%.9e,%.9e,%.9e,%.9e|2,0,0,0,%.9e|3,%.9e,%.9e,%.9e,%.9e",
                first[0], first[1], first[2], first[3], second[0], second[1], second[2], second[3],
                alpha, crop.left, crop.top, crop.right, crop.bottom);
}

CString RegistersWithoutTransitionRows(const CString& itemRegisters) {
    const int firstBar = itemRegisters.Find(u'|');
    const int secondBar = firstBar < 0 ? -1 : itemRegisters.Find(u'|', firstBar + 1);
    return secondBar < 0 ? itemRegisters : itemRegisters.Mid(secondBar + 1);
}

void FormatPanoramaRegisters(CString& text, float radius, float longitude, float latitude) {
    text.Format(u"0,%.10f,%.10f,%.10f,0", radius, longitude, latitude);
}

void FormatMaskRegisters(CString& text, const float textureRect[4], INT outputWidth,
                         INT outputHeight) {
    text.Format(u"0,%.10f,%.10f,%.10f,%.10f|1,%d,%d,0,0", textureRect[0], textureRect[1],
                textureRect[2], textureRect[3], outputWidth, outputHeight);
}

}  // namespace haldor::items
