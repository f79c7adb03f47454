// The pixel shaders the engine can run, as CPU functions over a row of texels.
//
// Shader texts are HLSL and cannot run here. The built-in shaders are recognised by their
// object id and computed from their published formulas; transition effect shaders
// ("pixshader-transition-...") fade the old picture out by the progress in register 0's w, other
// effect shaders draw their input unchanged; internal passes that only matter on a GPU
// (pre-multiplication, smoothing, tone mapping) leave texels as they are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engines/render/picture_blend.h"

namespace haldor::render {

// Float4 registers from "n,a,b,c,d|n,a,b,c,d|...": row n (0..kRegisterCount-1) gets the four
// numbers; rows not named stay 0, rows out of range are ignored.
struct ShaderRegisters {
    static constexpr int kRegisterCount = 16;
    std::array<std::array<float, 4>, kRegisterCount> rows{};

    static ShaderRegisters Parse(std::u16string_view text);
};

enum class PixelShader {
    kPassThrough,
    kColorMatrix,
    kHueKey,
    kHueKeyMatrix,
    kColorKey,
    kColorKeyMatrix,
    kPrimaryKey,
    kPrimaryKeyMatrix,
    kNoise,
    kMask,
    kMaskInverted,
    kMaskTinted,
    kSceneMask,
    kSceneMaskTinted,
    kPanorama,
    kCrossFade,
};

// The shader a pass text names ("{ccshader_chromakeycc}", "internal:premulalpha",
// "{pixshader-transition-fade}"); nothing for a name the engine does not know.
std::optional<PixelShader> PixelShaderFromText(std::u16string_view text);

struct ShaderInputs {
    ShaderRegisters b1;               // the pass's "regs"
    ShaderRegisters b2;               // the pass's "regs2"
    const Picture* addon = nullptr;   // the picture of the pass's "addonobj"
    const Picture* source = nullptr;  // the picture being drawn
};

// Where each texel of a row comes from and goes to.
struct ShaderRow {
    std::uint32_t* texels;  // premultiplied, changed in place
    const float* u;         // texture coordinates in the source, 0..1
    const float* v;
    int count;
    int targetX;  // the first texel's pixel position in the canvas
    int targetY;
    int canvasWidth;
    int canvasHeight;
};

void RunPixelShader(PixelShader shader, const ShaderRow& row, const ShaderInputs& inputs);

}  // namespace haldor::render
