#include "engines/render/kept_draws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace haldor::render {
namespace {

// Every pixel differs from its neighbours in each channel, with every level of alpha,
// premultiplied, so that a texel taken from the wrong place or blended twice shows.
Picture TranslucentPattern(int width, int height, std::uint32_t seed) {
    Picture picture;
    picture.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = (x * 37 + y * 101 + seed) & 0xFF;
            const std::uint32_t rgb = ((x * 191 + y * 29 + seed) & 0xFF) << 16 |
                                      ((x * 11 + y * 97) & 0xFF) << 8 | ((x * 53 + y * 7) & 0xFF);
            picture.Row(y)[x] = PremultiplyArgb(alpha << 24 | rgb);
        }
    }
    return picture;
}

// What lies under the draw: opaque and different at every pixel.
Picture Background() {
    Picture picture = TranslucentPattern(40, 30, 77);
    for (std::uint32_t& pixel : picture.pixels) {
        pixel |= 0xFF000000;
    }
    return picture;
}

Placement Rect(double left, double top, double right, double bottom) {
    return {.left = left, .top = top, .right = right, .bottom = bottom};
}

// Kept or not, a draw puts exactly the pixels DrawPicture puts, in the frame that meets it, the
// one that samples it and every one after; only rectangles without a shader are kept.
TEST(KeptDrawsTest, EveryFrameDrawsWhatADirectDrawDraws) {
    const Picture source = TranslucentPattern(23, 17, 5);
    Placement bilinear = Rect(1.3, 0.7, 37.6, 26.2);
    bilinear.bilinear = true;
    Placement cropped = Rect(-4.5, 3.25, 30.5, 33);
    cropped.crop = {0.1, 0.25, 0.2, 0.05};
    Placement tinted = Rect(5, 4, 28, 21);  // its own size: taken as it is, then tinted
    tinted.color = 0xA0FF8040;
    Placement turned = Rect(2, 1, 19, 24);
    turned.quarterTurns = 3;
    Placement replacing = Rect(3.5, 2.5, 14.2, 29);
    replacing.replaces = true;
    ShaderInputs inputs;
    inputs.source = &source;
    for (int i = 0; i < 4; ++i) {
        inputs.b2.rows[i][(i + 1) % 3] = 1;  // a matrix that mixes the channels
    }
    Placement shaded = Rect(0, 0, 40, 30);
    shaded.shader = PixelShader::kColorMatrix;
    shaded.shaderInputs = &inputs;
    Placement onQuad;
    onQuad.quad = PixelQuad{{{2, 1}, {35, 4}, {30, 28}, {5, 25}}};
    const struct {
        const char* name;
        Placement placement;
        bool kept;
    } cases[] = {
        {"reduced, nearest", Rect(2, 3, 13.5, 11.25), true},
        {"enlarged, bilinear", bilinear, true},
        {"cropped, beyond the canvas", cropped, true},
        {"tinted at its own size", tinted, true},
        {"turned", turned, true},
        {"replacing", replacing, true},
        {"with a shader", shaded, false},
        {"onto a quad", onQuad, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptDraws kept;
        for (std::uint64_t frame = 1; frame <= 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            Picture expected = Background();
            DrawPicture(expected, source, c.placement);
            Picture drawn = Background();
            kept.Draw(drawn, source, 1, c.placement, frame);
            ASSERT_EQ(drawn.pixels, expected.pixels);
            ASSERT_NE(drawn.pixels, Background().pixels);
        }
        EXPECT_EQ(kept.Samplings(), c.kept ? 1u : 0u);
    }
}

// Once kept, the picture is not read again while its serial stays; a new serial (new pixels)
// draws the new pixels at once, and serial 0 is never kept.
TEST(KeptDrawsTest, ANewSerialDrawsTheNewPixels) {
    Picture source = TranslucentPattern(9, 7, 1);
    const Placement placement = Rect(1, 2, 31, 25);
    const Picture first = source;
    KeptDraws kept;
    for (std::uint64_t frame = 1; frame <= 2; ++frame) {
        Picture drawn = Background();
        kept.Draw(drawn, source, 7, placement, frame);
    }
    ASSERT_EQ(kept.Kept(), 1u);

    source = TranslucentPattern(9, 7, 200);
    Picture expectedOld = Background();
    DrawPicture(expectedOld, first, placement);
    Picture drawn = Background();
    kept.Draw(drawn, source, 7, placement, 3);
    EXPECT_EQ(drawn.pixels, expectedOld.pixels) << "the kept texels are put, not sampled again";

    Picture expectedNew = Background();
    DrawPicture(expectedNew, source, placement);
    for (std::uint64_t frame = 4; frame <= 6; ++frame) {
        drawn = Background();
        kept.Draw(drawn, source, 8, placement, frame);
        ASSERT_EQ(drawn.pixels, expectedNew.pixels) << "frame " << frame;
    }
    EXPECT_EQ(kept.Samplings(), 2u);

    KeptDraws unnamed;
    for (std::uint64_t frame = 1; frame <= 3; ++frame) {
        drawn = Background();
        unnamed.Draw(drawn, source, 0, placement, frame);
        ASSERT_EQ(drawn.pixels, expectedNew.pixels);
    }
    EXPECT_EQ(unnamed.Samplings(), 0u);
}

// A picture shown in two places keeps both; one that moves every frame keeps none; a place no
// longer drawn lets its texels go; any size or tint change is a new draw.
TEST(KeptDrawsTest, KeepsWhatComesBackAndLetsTheRestGo) {
    const Picture source = TranslucentPattern(12, 10, 3);
    const Placement left = Rect(0, 0, 20, 15);
    const Placement right = Rect(20, 15, 40, 30);
    KeptDraws kept;
    for (std::uint64_t frame = 1; frame <= 3; ++frame) {
        Picture drawn = Background();
        kept.Draw(drawn, source, 1, left, frame);
        kept.Draw(drawn, source, 1, right, frame);
        Picture expected = Background();
        DrawPicture(expected, source, left);
        DrawPicture(expected, source, right);
        ASSERT_EQ(drawn.pixels, expected.pixels) << "frame " << frame;
    }
    EXPECT_EQ(kept.Kept(), 2u);
    EXPECT_EQ(kept.Samplings(), 2u);

    for (std::uint64_t frame = 4; frame <= 6; ++frame) {
        Picture drawn = Background();
        kept.Draw(drawn, source, 1, right, frame);
    }
    EXPECT_EQ(kept.Kept(), 1u);

    KeptDraws moving;
    for (std::uint64_t frame = 1; frame <= 8; ++frame) {
        Placement placement = Rect(0.25 * frame, 1, 20 + 0.25 * frame, 16);
        placement.color = frame % 2 == 0 ? 0xFFFFFFFF : 0xFFFFFFFE;
        Picture drawn = Background();
        moving.Draw(drawn, source, 1, placement, frame);
        Picture expected = Background();
        DrawPicture(expected, source, placement);
        ASSERT_EQ(drawn.pixels, expected.pixels) << "frame " << frame;
    }
    EXPECT_EQ(moving.Samplings(), 0u);

    // Once kept, any change of the draw in the next frame draws afresh.
    const auto changed = [&left](auto change) {
        Placement placement = left;
        change(placement);
        return placement;
    };
    const Placement changes[] = {
        changed([](Placement& p) { p.color = 0x80FFFFFF; }),
        changed([](Placement& p) { p.crop.top = 0.3; }),
        changed([](Placement& p) { p.bilinear = true; }),
        changed([](Placement& p) { p.quarterTurns = 2; }),
        changed([](Placement& p) { p.right += 0.5; }),
        changed([](Placement& p) { p.top += 1; }),
    };
    std::uint64_t frame = 10;
    for (const Placement& placement : changes) {
        SCOPED_TRACE("change " + std::to_string(&placement - changes));
        KeptDraws changing;
        for (const std::uint64_t end = frame + 2; frame < end; ++frame) {
            Picture drawn = Background();
            changing.Draw(drawn, source, 1, left, frame);
        }
        ASSERT_EQ(changing.Kept(), 1u);
        Picture drawn = Background();
        changing.Draw(drawn, source, 1, placement, frame++);
        Picture expected = Background();
        DrawPicture(expected, source, placement);
        ASSERT_EQ(drawn.pixels, expected.pixels);
    }

    // The same draw onto a target of another size covers other pixels.
    KeptDraws resized;
    Placement wide = Rect(30, 20, 60, 40);
    for (std::uint64_t frame = 1; frame <= 4; ++frame) {
        Picture drawn;
        drawn.Resize(frame < 3 ? 40 : 64, frame < 3 ? 30 : 48);
        FillPicture(drawn, 0);
        Picture expected = drawn;
        resized.Draw(drawn, source, 1, wide, frame);
        DrawPicture(expected, source, wide);
        ASSERT_EQ(drawn.pixels, expected.pixels) << "frame " << frame;
    }
}

}  // namespace
}  // namespace haldor::render
