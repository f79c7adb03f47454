// Drawing one picture into another at a rectangle or onto a quad: crop, quarter turns, nearest or
// bilinear sampling, a pixel shader, a tint with opacity, and premultiplied "over".
#pragma once

#include <cstdint>
#include <optional>

#include "engines/render/picture_blend.h"
#include "engines/render/picture_warp.h"
#include "engines/render/pixel_shaders.h"
#include "engines/render/render_description.h"

namespace haldor::render {

struct Placement {
    // Destination in canvas pixels; a pixel is drawn when its centre lies inside.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    CropFractions crop;
    int quarterTurns = 0;  // clockwise
    bool bilinear = false;
    std::uint32_t color = 0xFFFFFFFF;  // ARGB tint and opacity
    PixelShader shader = PixelShader::kPassThrough;
    const ShaderInputs* shaderInputs = nullptr;  // needed unless the shader passes through
    // When set, the picture is drawn onto this quad and the rectangle is not used.
    std::optional<PixelQuad> quad;
    // The drawn pixels take the place of the target's instead of going over them: what drawing
    // onto a clear target gives, without clearing it first.
    bool replaces = false;
    // When set, only the target's pixels inside are drawn, each as the whole draw would draw
    // it; the others keep what they hold.
    std::optional<PixelRect> clip;
};

void DrawPicture(Picture& target, const Picture& source, const Placement& placement);

// The pixels of a target of this size that DrawPicture may change (the clip left aside).
PixelRect DrawnBounds(int targetWidth, int targetHeight, const Placement& placement);

// The pixels of a target of this size whose draw reads any texel of `sourceArea` (every pixel
// the draw may change, unless it is an unturned rectangle).
PixelRect DrawnFrom(int targetWidth, int targetHeight, const Picture& source,
                    const Placement& placement, const PixelRect& sourceArea);

// Where a child of a scene or group lands within its owner's `frame`.
Placement ChildPlacement(const Placement& frame, const DrawnChild& child);

// What a rectangle draw puts on a target, kept to be put there again: the finished (sampled,
// tinted) texels of the pixels it covers, whose top left is (`left`, `top`) on the target.
struct SampledPicture {
    int left = 0;
    int top = 0;
    Picture texels;
};

// Whether a draw can be kept as a SampledPicture: a rectangle with no pixel shader (a shader
// may read the target's place and inputs that change from frame to frame).
bool CanSample(const Placement& placement);
// What DrawPicture onto a target of this size would draw, into `out` (empty when nothing or
// when the placement cannot be kept). Putting it with DrawSampled draws the same pixels.
void SamplePicture(int targetWidth, int targetHeight, const Picture& source,
                   const Placement& placement, SampledPicture& out);
// Puts a kept draw onto `target`, which must be of the size it was sampled for; "over" unless
// it `replaces` the pixels; only within `clip` when one is given.
void DrawSampled(Picture& target, const SampledPicture& sampled, bool replaces,
                 const std::optional<PixelRect>& clip = std::nullopt);

// Whether DrawPicture onto a clear (all zero) `target` leaves exactly `source` there: the whole
// picture, unchanged, at its own size over the whole target. A copy then does the same.
bool DrawsAsCopy(const Picture& target, const Picture& source, const Placement& placement);

}  // namespace haldor::render
