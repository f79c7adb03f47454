#include "engines/render/pixel_shaders.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engines/render/render_description.h"

namespace haldor::render {
namespace {

using Float4 = std::array<float, 4>;  // r, g, b, a

constexpr std::array<std::pair<std::u16string_view, PixelShader>, 15> kBuiltIns{{
    {u"ccshader_nokeynocc", PixelShader::kPassThrough},
    {u"ccshader_nokeycc", PixelShader::kColorMatrix},
    {u"ccshader_chromakeynocc", PixelShader::kHueKey},
    {u"ccshader_chromakeycc", PixelShader::kHueKeyMatrix},
    {u"ccshader_colorkeynocc", PixelShader::kColorKey},
    {u"ccshader_colorkeycc", PixelShader::kColorKeyMatrix},
    {u"ccshader_chromargbkeynocc", PixelShader::kPrimaryKey},
    {u"ccshader_chromargbkeycc", PixelShader::kPrimaryKeyMatrix},
    {u"shader_randomnoise", PixelShader::kNoise},
    {u"shader_maskedgebitmap", PixelShader::kMask},
    {u"shader_maskedgebitmap_inv", PixelShader::kMaskInverted},
    {u"shader_maskedgebitmap_showmask", PixelShader::kMaskTinted},
    {u"shader_maskedgescenebitmap", PixelShader::kSceneMask},
    {u"shader_maskedgescenebitmap_showmask", PixelShader::kSceneMaskTinted},
    {u"shader_panorama", PixelShader::kPanorama},
}};

// Passes that change nothing a software canvas can show.
constexpr std::array<std::u16string_view, 6> kNeutralInternals{
    u"internal:premulalpha", u"internal:alphasmoothing3", u"internal:alphasmoothing5",
    u"internal:hdr_to_sdr",  u"alphasmoothing5",          u"deinterlace"};

float Saturate(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

float Dot(const Float4& a, const Float4& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

Float4 Unpack(std::uint32_t premultiplied) {
    const float a = static_cast<float>(premultiplied >> 24) / 255.0f;
    if (a <= 0) {
        return {0, 0, 0, 0};
    }
    const float scale = 1.0f / (255.0f * a);
    return {static_cast<float>((premultiplied >> 16) & 0xFF) * scale,
            static_cast<float>((premultiplied >> 8) & 0xFF) * scale,
            static_cast<float>(premultiplied & 0xFF) * scale, a};
}

std::uint32_t Pack(const Float4& c) {
    const float a = Saturate(c[3]);
    auto channel = [a](float x) {
        return static_cast<std::uint32_t>(std::lround(Saturate(x) * a * 255.0f));
    };
    return (static_cast<std::uint32_t>(std::lround(a * 255.0f)) << 24) | (channel(c[0]) << 16) |
           (channel(c[1]) << 8) | channel(c[2]);
}

Float4 ColorMatrix(const Float4& c, const ShaderRegisters& b2) {
    return {Dot(c, b2.rows[0]), Dot(c, b2.rows[1]), Dot(c, b2.rows[2]), Dot(c, b2.rows[3])};
}

Float4 HueKey(Float4 c, const ShaderRegisters& b2) {
    const float hueMin = b2.rows[4][0];
    const float hueMax = b2.rows[4][1];
    const float brightness = b2.rows[4][2];
    const float saturation = b2.rows[5][0];
    const float threshold = b2.rows[5][3];
    float y = 0.2989f * c[0] + 0.5866f * c[1] + 0.1145f * c[2];
    const float u = 0.5647f * (c[2] - y);
    const float v = 0.7132f * (c[0] - y);
    float hue = std::atan2(u, v) * 0.5f / std::numbers::pi_v<float> + 0.5f;
    const float sat = std::sqrt(u * u + v * v) / 0.7071f;
    if (hue < hueMin) {
        hue += 1;
    }
    if (hue < hueMin || hue > hueMax || sat < saturation || y < brightness) {
        return c;
    }
    const float range = (hueMax - hueMin) / 2;
    const float band = range * threshold;
    const float t =
        band > 0.0001f ? SmoothStep(range - band, range, std::fabs(hue - hueMin - range)) : 0.0f;
    y *= 1 - t;
    for (float& channel : c) {
        channel *= t;
    }
    c[0] += y;
    c[1] += y;
    c[2] += y;
    return c;
}

Float4 ColorKey(Float4 c, const ShaderRegisters& b2) {
    const Float4& key = b2.rows[4];
    const float threshold = key[3];
    const float threshold2 = b2.rows[5][3];
    if (threshold < 0) {
        return c;
    }
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(c[i] - key[i]) > threshold) {
            return c;
        }
    }
    const float edge = std::min(threshold, threshold2);
    if (edge > 0.0001f) {
        float strongest = 0;
        for (int i = 0; i < 3; ++i) {
            strongest = std::max(strongest, Saturate(std::fabs(c[i] - key[i]) - threshold + edge));
        }
        c[3] *= strongest / edge;
    } else {
        c[3] = 0;
    }
    return c;
}

Float4 PrimaryKey(Float4 c, const ShaderRegisters& b2) {
    const Float4& screen = b2.rows[4];
    const float threshold = screen[3];
    const float balance = b2.rows[5][0];
    const float low = std::min({c[0], c[1], c[2]});
    const float high = std::max({c[0], c[1], c[2]});
    Float4 primary{};
    float others = 0;
    for (int i = 0; i < 3; ++i) {
        primary[i] = c[i] == high ? 1.0f : 0.0f;
        if (primary[i] == 0) {
            others += c[i];
        }
        if (primary[i] != (screen[i] > 0.5f ? 1.0f : 0.0f)) {
            return c;
        }
    }
    const float mid = (others - low) * (1 - balance) + (others / 2) * balance;
    const float sat = high - mid;
    if (sat >= threshold) {
        return {0, 0, 0, 0};
    }
    const float keep = SmoothStep(0, 1, 1 - sat / threshold);
    const float weight = keep * keep;
    Float4 out = c;
    for (int i = 0; i < 3; ++i) {
        const float kept = primary[i] != 0 ? mid : c[i];
        out[i] = low + (kept - low) * weight;
    }
    out[3] = c[3] * keep;
    return out;
}

float NoiseHash(float x, float y) {
    const float s = std::sin(x * 12.9898f + y * 78.233f) * 43758.5453f;
    return s - std::floor(s);
}

Float4 Noise(float u, float v, const ShaderRegisters& b1) {
    const float var = b1.rows[0][1];
    return {NoiseHash(u + var, v + 1 - var), NoiseHash(1 - u + 1 - var, v + var),
            NoiseHash(u + var, 1 - v + 1 - var), 1};
}

std::uint32_t SampleNearest(const Picture& picture, float u, float v) {
    const int x = std::clamp(static_cast<int>(std::floor(u * picture.width)), 0, picture.width - 1);
    const int y =
        std::clamp(static_cast<int>(std::floor(v * picture.height)), 0, picture.height - 1);
    return picture.Row(y)[x];
}

// The mask's red channel at a position inside the object, mapped into the mask rectangle.
float MaskValue(const Picture* mask, const Float4& rect, float u, float v) {
    if (mask == nullptr || mask->Empty()) {
        return 1;
    }
    const float mu = rect[0] + u * (rect[2] - rect[0]);
    const float mv = rect[1] + v * (rect[3] - rect[1]);
    return static_cast<float>((SampleNearest(*mask, mu, mv) >> 16) & 0xFF) / 255.0f;
}

Float4 TintByMask(Float4 c, float mask) {
    // The preview colour with alpha (1 - mask) / 2, laid over by premultiplied "over".
    const Float4 tint{2 / 255.0f, 93 / 255.0f, 140 / 255.0f, (1 - mask) / 2};
    const float alpha = tint[3] + c[3] * (1 - tint[3]);
    if (alpha <= 0) {
        return {0, 0, 0, 0};
    }
    Float4 out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = (tint[i] * tint[3] + c[i] * c[3] * (1 - tint[3])) / alpha;
    }
    out[3] = alpha;
    return out;
}

std::uint32_t Panorama(float u, float v, const ShaderInputs& inputs) {
    const Picture* source = inputs.source;
    if (source == nullptr || source->Empty()) {
        return 0;
    }
    const float radius = inputs.b2.rows[0][0];
    const float la0 = inputs.b2.rows[0][1];
    const float fi0 = inputs.b2.rows[0][2];
    const float shortest = static_cast<float>(std::min(source->width, source->height));
    const float x = (u * 2 - 1) * static_cast<float>(source->width) / shortest * 2;
    const float y = (v * 2 - 1) * static_cast<float>(source->height) / shortest * 2;
    const float p = std::sqrt(x * x + y * y);
    const float c = 2 * std::asin(p / (2 * radius));
    if (std::isnan(c)) {
        return 0;
    }
    const float pi = std::numbers::pi_v<float>;
    float fi = fi0;
    float la = la0 + pi;
    if (p > 0) {
        fi = std::asin(std::cos(c) * std::sin(fi0) + y * std::sin(c) * std::cos(fi0) / p);
        la = la0 + pi +
             std::atan2(x * std::sin(c),
                        p * std::cos(c) * std::cos(fi0) - y * std::sin(c) * std::sin(fi0));
    }
    const float su = std::fmod(la / (2 * pi) + 5, 1.0f);
    const float sv = std::fmod(fi / pi + 5.5f, 1.0f);
    return SampleNearest(*source, su, sv);
}

Float4 Shade(PixelShader shader, const Float4& c, const ShaderRow& row, int i,
             const ShaderInputs& inputs) {
    switch (shader) {
        case PixelShader::kColorMatrix:
            return ColorMatrix(c, inputs.b2);
        case PixelShader::kHueKey:
            return HueKey(c, inputs.b2);
        case PixelShader::kHueKeyMatrix:
            return ColorMatrix(HueKey(c, inputs.b2), inputs.b2);
        case PixelShader::kColorKey:
            return ColorKey(c, inputs.b2);
        case PixelShader::kColorKeyMatrix:
            return ColorMatrix(ColorKey(c, inputs.b2), inputs.b2);
        case PixelShader::kPrimaryKey:
            return PrimaryKey(c, inputs.b2);
        case PixelShader::kPrimaryKeyMatrix:
            return ColorMatrix(PrimaryKey(c, inputs.b2), inputs.b2);
        case PixelShader::kNoise:
            return Noise(row.u[i], row.v[i], inputs.b1);
        case PixelShader::kMask:
        case PixelShader::kMaskTinted: {
            Float4 out = c;
            const float mask = MaskValue(inputs.addon, inputs.b2.rows[0], row.u[i], row.v[i]);
            out[3] *= mask;
            return shader == PixelShader::kMaskTinted ? TintByMask(out, mask) : out;
        }
        case PixelShader::kMaskInverted: {
            Float4 out = c;
            out[3] *= 1 - MaskValue(inputs.addon, inputs.b1.rows[0], row.u[i], row.v[i]);
            return out;
        }
        case PixelShader::kSceneMask:
        case PixelShader::kSceneMaskTinted: {
            const float sceneWidth = inputs.b2.rows[1][0];
            const float sceneHeight = inputs.b2.rows[1][1];
            const float su = sceneWidth > 0 ? (row.targetX + i + 0.5f) / sceneWidth : 0;
            const float sv = sceneHeight > 0 ? (row.targetY + 0.5f) / sceneHeight : 0;
            Float4 out = c;
            const float mask = MaskValue(inputs.addon, inputs.b2.rows[0], su, sv);
            out[3] *= mask;
            return shader == PixelShader::kSceneMaskTinted ? TintByMask(out, mask) : out;
        }
        default:
            return c;
    }
}

}  // namespace

ShaderRegisters ShaderRegisters::Parse(std::u16string_view text) {
    ShaderRegisters registers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'|', start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view entry = text.substr(start, end - start);
        std::array<float, 5> values{};
        std::size_t position = 0;
        for (float& value : values) {
            const std::size_t comma = entry.find(u',', position);
            value = static_cast<float>(ParseNumber(entry.substr(
                position, comma == std::u16string_view::npos ? std::u16string_view::npos
                                                             : comma - position)));
            if (comma == std::u16string_view::npos) {
                break;
            }
            position = comma + 1;
        }
        const float index = values[0];
        if (!entry.empty() && index >= 0 && index < kRegisterCount) {
            registers.rows[static_cast<int>(index)] = {values[1], values[2], values[3], values[4]};
        }
        start = end + 1;
    }
    return registers;
}

std::optional<PixelShader> PixelShaderFromText(std::u16string_view text) {
    if (text.size() >= 2 && text.front() == u'{' && text.back() == u'}') {
        text = text.substr(1, text.size() - 2);
    }
    if (text.empty()) {
        return PixelShader::kPassThrough;
    }
    for (const auto& [id, shader] : kBuiltIns) {
        if (id == text) {
            return shader;
        }
    }
    for (std::u16string_view neutral : kNeutralInternals) {
        if (neutral == text) {
            return PixelShader::kPassThrough;
        }
    }
    // Transition effects fade the old picture out by their progress; item effects and edge
    // effects, whose look cannot be computed here, draw the picture unchanged.
    if (text.starts_with(u"pixshader-transition-")) {
        return PixelShader::kCrossFade;
    }
    if (text.starts_with(u"pixshader-")) {
        return PixelShader::kPassThrough;
    }
    return std::nullopt;
}

void RunPixelShader(PixelShader shader, const ShaderRow& row, const ShaderInputs& inputs) {
    switch (shader) {
        case PixelShader::kPassThrough:
            return;
        case PixelShader::kCrossFade: {
            // The transition object is the old picture drawn over the new scene: it fades out.
            const float progress = Saturate(inputs.b1.rows[0][3]);
            ScaleRow(row.texels, row.count,
                     static_cast<std::uint32_t>(std::lround((1.0f - progress) * 255.0f)));
            return;
        }
        case PixelShader::kPanorama:
            for (int i = 0; i < row.count; ++i) {
                row.texels[i] = Panorama(row.u[i], row.v[i], inputs);
            }
            return;
        default:
            for (int i = 0; i < row.count; ++i) {
                row.texels[i] = Pack(Shade(shader, Unpack(row.texels[i]), row, i, inputs));
            }
            return;
    }
}

}  // namespace haldor::render
