#include "outputs/colour_matrix.h"

#include <cmath>
#include <string_view>

#include "platform/text/number_parse.h"

const ColourMatrix kDefaultColourMatrix{
    65.481f / 255, 128.553f / 255, 24.966f / 255, 16.0f / 255,    -37.797f / 255, -74.203f / 255,
    112.0f / 255,  128.0f / 255,   112.0f / 255,  -93.786f / 255, -18.214f / 255, 128.0f / 255,
};

const ColourMatrix kIdentityColourMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

std::optional<ColourMatrix> ReadTwelveNumbers(const CString& text) {
    const std::u16string_view rest(text.GetString(), static_cast<size_t>(text.GetLength()));
    ColourMatrix numbers{};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        if (count == numbers.size()) {
            return std::nullopt;
        }
        const size_t comma = rest.find(u',', start);
        numbers[count++] = ParseFloat(rest.substr(start, comma - start));
        if (comma == std::u16string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count != numbers.size()) {
        return std::nullopt;
    }
    return numbers;
}

namespace {

// The inverse of the affine map whose rows are `m` (the fourth row being 0, 0, 0, 1): the 3x3
// part inverted by its adjugate, the offsets mapped back through it. None when singular.
std::optional<ColourMatrix> InvertAffine(const ColourMatrix& m) {
    const double a = m[0], b = m[1], c = m[2];
    const double d = m[4], e = m[5], f = m[6];
    const double g = m[8], h = m[9], i = m[10];
    const double determinant = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (determinant == 0 || !std::isfinite(determinant)) {
        return std::nullopt;
    }
    const double inverse[3][3] = {
        {(e * i - f * h) / determinant, (c * h - b * i) / determinant,
         (b * f - c * e) / determinant},
        {(f * g - d * i) / determinant, (a * i - c * g) / determinant,
         (c * d - a * f) / determinant},
        {(d * h - e * g) / determinant, (b * g - a * h) / determinant,
         (a * e - b * d) / determinant},
    };
    const double offsets[3] = {m[3], m[7], m[11]};
    ColourMatrix result{};
    for (int row = 0; row < 3; ++row) {
        double offset = 0;
        for (int column = 0; column < 3; ++column) {
            result[row * 4 + column] = static_cast<float>(inverse[row][column]);
            offset -= inverse[row][column] * offsets[column];
        }
        result[row * 4 + 3] = static_cast<float>(offset);
    }
    // A nearly singular map inverts to numbers beyond a float's range: as good as singular.
    for (const float value : result) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return result;
}

}  // namespace

void ParseColorMatrix(ColourMatrix& destination, const CString& rgbToYuv, const CString& yuvToRgb) {
    if (const std::optional<ColourMatrix> direct = ReadTwelveNumbers(rgbToYuv)) {
        destination = *direct;
        return;
    }
    if (const std::optional<ColourMatrix> forward = ReadTwelveNumbers(yuvToRgb)) {
        if (const std::optional<ColourMatrix> inverse = InvertAffine(*forward)) {
            destination = *inverse;
            return;
        }
    }
    destination = kDefaultColourMatrix;
}
