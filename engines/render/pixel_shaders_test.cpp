#include "engines/render/pixel_shaders.h"

#include <gtest/gtest.h>

#include <vector>

namespace haldor::render {
namespace {

// Runs a shader over one row of texels at texture coordinates (u, 0.5).
std::vector<std::uint32_t> Shade(PixelShader shader, std::vector<std::uint32_t> texels,
                                 const ShaderInputs& inputs) {
    std::vector<float> u(texels.size());
    std::vector<float> v(texels.size(), 0.5f);
    for (std::size_t i = 0; i < u.size(); ++i) {
        u[i] = (i + 0.5f) / u.size();
    }
    RunPixelShader(shader,
                   {texels.data(), u.data(), v.data(), static_cast<int>(texels.size()), 0, 0,
                    static_cast<int>(texels.size()), 1},
                   inputs);
    return texels;
}

TEST(PixelShadersTest, RegistersReadRowsByNumberAndIgnoreWhatIsOutOfRange) {
    const ShaderRegisters registers =
        ShaderRegisters::Parse(u"0,1,2,3,4|5,0.5,-1.5e1,,x|99,7,7,7,7|-1,8,8,8,8|3,9");
    EXPECT_EQ(registers.rows[0], (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(registers.rows[5], (std::array<float, 4>{0.5f, -15, 0, 0}));
    EXPECT_EQ(registers.rows[3], (std::array<float, 4>{9, 0, 0, 0}));
    EXPECT_EQ(registers.rows[1], (std::array<float, 4>{}));
    EXPECT_EQ(ShaderRegisters::Parse(u"").rows[0], (std::array<float, 4>{}));
}

TEST(PixelShadersTest, PassNamesChooseTheShader) {
    struct Case {
        std::u16string_view text;
        std::optional<PixelShader> shader;
    };
    const Case cases[] = {
        {u"{ccshader_nokeynocc}", PixelShader::kPassThrough},
        {u"{ccshader_chromakeycc}", PixelShader::kHueKeyMatrix},
        {u"{shader_maskedgebitmap_inv}", PixelShader::kMaskInverted},
        {u"{shader_panorama}", PixelShader::kPanorama},
        {u"internal:premulalpha", PixelShader::kPassThrough},
        {u"{pixshader-transition-fade}", PixelShader::kCrossFade},
        {u"{pixshader-effect-sepia}", PixelShader::kPassThrough},
        {u"internal:blur16", std::nullopt},
        {u"{no-such-shader}", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelShaderFromText(c.text), c.shader)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(PixelShadersTest, ColourMatrixMixesChannels) {
    // Red and blue swapped, alpha halved (row 3 = (0, 0, 0, 0.5)).
    ShaderInputs inputs;
    inputs.b2 = ShaderRegisters::Parse(u"0,0,0,1,0|1,0,1,0,0|2,1,0,0,0|3,0,0,0,0.5");
    const auto out = Shade(PixelShader::kColorMatrix, {0xFFFF0000}, inputs);
    EXPECT_EQ(out[0], 0x80000080u);
}

TEST(PixelShadersTest, ColourKeyRemovesTheKeyColourOnly) {
    ShaderInputs inputs;
    // Key pure green, threshold 0.2, no soft edge.
    inputs.b2 = ShaderRegisters::Parse(u"4,0,1,0,0.2|5,0,0,0,0");
    const auto out = Shade(PixelShader::kColorKey, {0xFF00FF00, 0xFF10F010, 0xFFFF0000}, inputs);
    EXPECT_EQ(out[0] >> 24, 0u);
    EXPECT_EQ(out[1] >> 24, 0u);
    EXPECT_EQ(out[2], 0xFFFF0000u);
}

TEST(PixelShadersTest, HueKeyRemovesGreenAndKeepsRed) {
    // Pure green sits near hue 0.11 in this measure and pure red near 0.45.
    ShaderInputs inputs;
    inputs.b2 = ShaderRegisters::Parse(u"4,0,0.2,0,0|5,0.1,0,0,0");
    const auto out = Shade(PixelShader::kHueKey, {0xFF00FF00, 0xFFFF0000}, inputs);
    EXPECT_EQ(out[0] >> 24, 0u);
    EXPECT_EQ(out[1], 0xFFFF0000u);
}

TEST(PixelShadersTest, CrossFadeFadesTheOldPictureOutByTheProgressInRegisterZero) {
    ShaderInputs inputs;
    inputs.b1 = ShaderRegisters::Parse(u"0,0,0.3,0,0.5");
    auto out = Shade(PixelShader::kCrossFade, {0xFFFF0000, 0x80008000}, inputs);
    EXPECT_EQ(out[0], 0x80800000u);
    EXPECT_EQ(out[1], 0x40004000u);
    inputs.b1 = ShaderRegisters::Parse(u"0,0,0.3,0,0.25");
    out = Shade(PixelShader::kCrossFade, {0xFFFF0000}, inputs);
    EXPECT_EQ(out[0], 0xBFBF0000u);
}

TEST(PixelShadersTest, InvertedMaskTakesItsRectangleFromRegs) {
    // A mask whose left half is white and right half black, read over its whole rectangle.
    Picture mask;
    mask.Resize(2, 1);
    mask.pixels = {0xFFFFFFFF, 0xFF000000};
    ShaderInputs inputs;
    inputs.addon = &mask;
    inputs.b1 = ShaderRegisters::Parse(u"0,0,0,1,1");
    const auto out = Shade(PixelShader::kMaskInverted, {0xFF0000FF, 0xFF0000FF}, inputs);
    EXPECT_EQ(out[0] >> 24, 0u);     // white mask: hidden
    EXPECT_EQ(out[1], 0xFF0000FFu);  // black mask: shown
}

TEST(PixelShadersTest, NoiseIsOpaqueAndVariesAcrossTheRow) {
    ShaderInputs inputs;
    inputs.b1 = ShaderRegisters::Parse(u"0,0.2,0.7,0,0");
    const auto out = Shade(PixelShader::kNoise, std::vector<std::uint32_t>(16, 0), inputs);
    for (std::uint32_t pixel : out) {
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
    EXPECT_NE(out[0], out[1]);
    EXPECT_EQ(out, Shade(PixelShader::kNoise, std::vector<std::uint32_t>(16, 0), inputs));
}

}  // namespace
}  // namespace haldor::render
