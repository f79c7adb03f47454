#include "items/render_description.h"

#include <algorithm>

#include "items/item_geometry.h"
#include "sources/video_source.h"

namespace haldor::items {

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180;

// The rows 4 and 5 of a key and the stem of its shader name.
struct KeyRows {
    float rows[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    const WCHAR* stem = u"nokey";
};

float Byte(INT value) {
    return static_cast<float>(value) / 255;
}

KeyRows ChooseKeyRows(const CVideoItemPlace& place, bool keying) {
    KeyRows key;
    if (!keying) {
        return key;
    }
    switch (place.key_chromakeytype) {
        case 2: {
            const INT primary = place.key_chromargbkeyprimary;
            if (primary >= 0 && primary <= 2) {
                key.rows[0][primary] = 1;
            }
            key.rows[0][3] = Byte(place.key_chromargbkeythresh);
            key.rows[1][0] = Byte(place.key_chromargbkeybalance);
            key.stem = u"chromargbkey";
            break;
        }
        case 1: {
            const UINT rgb = static_cast<UINT>(place.key_colorrgb);
            key.rows[0][0] = static_cast<float>(rgb & 0xFF) / 255;
            key.rows[0][1] = static_cast<float>((rgb >> 8) & 0xFF) / 255;
            key.rows[0][2] = static_cast<float>((rgb >> 16) & 0xFF) / 255;
            key.rows[0][3] = Byte(place.key_colorrang);
            key.rows[1][3] = Byte(place.key_colorranga);
            key.stem = u"colorkey";
            break;
        }
        default: {
            // A window of hues around the key hue, as fractions of the colour circle.
            const INT degrees =
                place.key_chromahue < 0 ? place.key_chromahue + 360 : place.key_chromahue;
            const float hue = static_cast<float>(degrees) / 360;
            const float reach = Byte(place.key_chromarang) * 0.5f;
            float low = hue - reach;
            float high = hue + reach;
            if (low < 0) {
                low += 1;
                high += 1;
            }
            key.rows[0][0] = low;
            key.rows[0][1] = high;
            key.rows[0][2] = Byte(place.key_chromabr);
            key.rows[0][3] = 1;
            key.rows[1][0] = Byte(place.key_chromasat);
            key.rows[1][3] = Byte(place.key_chromaranga);
            key.stem = u"chromakey";
            break;
        }
    }
    return key;
}

void AppendRow(CString& text, int row, const float (&values)[4]) {
    if (!text.IsEmpty()) {
        text += u"|";
    }
    text.AppendFormat(u"%d,%.9e,%.9e,%.9e,%.9e", row, static_cast<double>(values[0]),
                      static_cast<double>(values[1]), static_cast<double>(values[2]),
                      static_cast<double>(values[3]));
}

}  // namespace

IRenderObject* DrawnObject(const CVideoSource& source) {
    return source.rotationWrapper ? source.rotationWrapper.Get() : source.renderObject.Get();
}

KeyPass BuildKeyPass(const CVideoItemPlace& place, bool keying, bool correct,
                     const Matrix4& colorMatrix, INT alpha) {
    KeyPass pass;
    for (int row = 0; row < 3; ++row) {
        const float column[4] = {colorMatrix.at(0, row), colorMatrix.at(1, row),
                                 colorMatrix.at(2, row), colorMatrix.at(3, row)};
        AppendRow(pass.registers, row, column);
    }
    const float opacity[4] = {0, 0, 0, static_cast<float>(alpha) / 255};
    AppendRow(pass.registers, 3, opacity);
    const KeyRows key = ChooseKeyRows(place, keying);
    AppendRow(pass.registers, 4, key.rows[0]);
    AppendRow(pass.registers, 5, key.rows[1]);
    pass.shader.Format(u"{ccshader_%s%s}", key.stem, correct ? u"cc" : u"nocc");
    return pass;
}

bool IsKeyShader(const CString& shader) {
    return shader.Find(u"{ccshader_") == 0 && shader.Find(u"{ccshader_nokey") != 0;
}

void FitRectToPicture(RectF& rect, float pictureWidth, float pictureHeight, INT outputWidth,
                      INT outputHeight) {
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    float fittedWidth = width;
    float fittedHeight = height;
    FitAspectShrink(pictureWidth, pictureHeight, static_cast<float>(outputWidth),
                    static_cast<float>(outputHeight), fittedWidth, fittedHeight);
    rect.left += (width - fittedWidth) * 0.5f;
    rect.right = rect.left + fittedWidth;
    rect.top += (height - fittedHeight) * 0.5f;
    rect.bottom = rect.top + fittedHeight;
}

std::vector<RectF> LetterboxBars(const RectF& outer, const RectF& content) {
    std::vector<RectF> bars;
    if (content.left > outer.left) {
        bars.push_back({outer.left, outer.top, content.left, outer.bottom});
    }
    if (outer.right > content.right) {
        bars.push_back({content.right, outer.top, outer.right, outer.bottom});
    }
    if (content.top > outer.top) {
        bars.push_back({content.left, outer.top, content.right, content.top});
    }
    if (outer.bottom > content.bottom) {
        bars.push_back({content.left, content.bottom, content.right, outer.bottom});
    }
    return bars;
}

UINT FillColor(INT alpha, INT border) {
    const UINT opacity = static_cast<UINT>(std::clamp(alpha, 0, 255));
    return (opacity << 24) | (static_cast<UINT>(border) & 0xFFFFFFu);
}

std::vector<float> RotatedCorners(const std::vector<RectF>& rects, float centreX, float centreY,
                                  INT rotateX, INT rotateY, INT rotateZ, INT outputWidth,
                                  INT outputHeight) {
    // Without an output size the canvas has no known shape; the unit square stands for it.
    const bool sized = outputWidth > 0 && outputHeight > 0;
    const float width = sized ? static_cast<float>(outputWidth) : 1.0f;
    const float height = sized ? static_cast<float>(outputHeight) : 1.0f;
    const INT spin = ((rotateZ + 180) % 360) - 180;

    Matrix4 transform;
    Matrix4 step;
    Matrix4Scaling(&transform, width, height, 1);
    Matrix4Multiply(&transform, &transform,
                    Matrix4RotationZ(&step, static_cast<float>(spin) * kDegreesToRadians));
    Matrix4Multiply(&transform, &transform, Matrix4Scaling(&step, 1 / width, 1 / height, 1));
    Matrix4Multiply(&transform, &transform,
                    Matrix4RotationX(&step, static_cast<float>(rotateX) * kDegreesToRadians));
    Matrix4Multiply(&transform, &transform,
                    Matrix4RotationY(&step, static_cast<float>(rotateY) * kDegreesToRadians));

    std::vector<float> corners;
    corners.reserve(rects.size() * 12);
    for (const RectF& rect : rects) {
        const float points[4][2] = {{rect.left, rect.top},
                                    {rect.right, rect.top},
                                    {rect.right, rect.bottom},
                                    {rect.left, rect.bottom}};
        for (const auto& point : points) {
            const Vector3 local{point[0] - centreX, point[1] - centreY, 0};
            Vector4 moved{};
            Matrix4TransformPoint(&moved, &local, &transform);
            corners.push_back(moved.x + centreX);
            corners.push_back(moved.y + centreY);
            corners.push_back(moved.z);
        }
    }
    return corners;
}

CString FormatRectObject(INT width, INT height, const RectF& rect, bool invisible, bool pixalign,
                         UINT color) {
    const bool sized = width > 0 && height > 0;
    const float dx = sized ? 1.0f / static_cast<float>(width) : 0.0f;
    const float dy = sized ? 1.0f / static_cast<float>(height) : 0.0f;
    CString text;
    text.Format(
        u"<object type=\"rect\" pos=\"9\" color=\"%u\" invisible=\"%d\" pixalign=\"%d\">"
        u"\r\n\t<pos x=\"%.9e\" y=\"%.9e\" cx=\"%.9e\" cy=\"%.9e\" />\r\n</object>",
        color, invisible ? 1 : 0, pixalign ? 1 : 0, static_cast<double>(rect.left + dx),
        static_cast<double>(rect.top + dy),
        static_cast<double>(std::max(0.0f, rect.right - rect.left - dx)),
        static_cast<double>(std::max(0.0f, rect.bottom - rect.top - dy)));
    return text;
}

}  // namespace haldor::items
