#include "items/item_geometry.h"

#include <gtest/gtest.h>

#include "items/item_rect_test_support.h"

namespace {

TEST(ItemGeometryTest, AnAxisIsFlippedByTheRemainderWithTheAnglesSign) {
    const struct {
        INT angle;
        bool flipped;
    } cases[] = {
        {0, false},   {90, false},  {-90, false}, {91, true},   {-91, true},
        {180, true},  {-180, true}, {269, true},  {270, false}, {450, false},
        {540, true},  {360, false}, {-300, true}, {-270, true},  // -270 looks like +90 but stays
                                                                 // flipped: kept as stored
        {-360, true}, {-450, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAxisFlipped(c.angle), c.flipped) << c.angle;
    }
}

TEST(ItemGeometryTest, RotationsLeaveMirrorsByAxis) {
    const struct {
        INT x, y, z;
        bool horizontal, vertical;
    } cases[] = {
        {0, 0, 0, false, false},    {0, 180, 0, true, false}, {0, 0, 180, true, true},
        {0, 180, 180, false, true}, {180, 0, 0, false, true}, {180, 180, 180, false, false},
        {-270, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        bool horizontal = !c.horizontal;
        bool vertical = !c.vertical;
        ComputeRotationFlip(horizontal, vertical, c.x, c.y, c.z);
        EXPECT_EQ(horizontal, c.horizontal) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(vertical, c.vertical) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(ItemGeometryTest, FlipRectMirrorsInsideTheUnitSquare) {
    const RectF rect{0.1f, 0.2f, 0.5f, 0.6f};
    const struct {
        bool horizontal, vertical;
        RectF expected;
    } cases[] = {
        {false, false, rect},
        {true, false, {0.5f, 0.2f, 0.9f, 0.6f}},
        {false, true, {0.1f, 0.4f, 0.5f, 0.8f}},
        {true, true, {0.5f, 0.4f, 0.9f, 0.8f}},
    };
    for (const auto& c : cases) {
        RectF flipped = rect;
        FlipRect(flipped, c.horizontal, c.vertical);
        ExpectRect(flipped, c.expected);
    }
}

TEST(ItemGeometryTest, RotateRectTurnsByQuartersAndCopiesAnyOtherAngle) {
    const RectF rect{0.1f, 0.2f, 0.5f, 0.6f};
    const struct {
        INT angle;
        RectF expected;
    } cases[] = {
        {90, {0.4f, 0.1f, 0.8f, 0.5f}},
        {180, {0.5f, 0.4f, 0.9f, 0.8f}},
        {270, {0.2f, 0.5f, 0.6f, 0.9f}},
        {450, {0.4f, 0.1f, 0.8f, 0.5f}},
        {0, rect},
        {360, rect},
        {-90, rect},
        {45, rect},
    };
    for (const auto& c : cases) {
        RectF out{9, 9, 9, 9};
        RotateRect(out, rect, c.angle);
        SCOPED_TRACE(c.angle);
        ExpectRect(out, c.expected);
    }
}

TEST(ItemGeometryTest, FourQuarterTurnsInPlaceComeBack) {
    const RectF rect{0.1f, 0.2f, 0.5f, 0.6f};
    RectF turned = rect;
    RotateRectInPlace(turned, 90);
    ExpectRect(turned, RectF{0.4f, 0.1f, 0.8f, 0.5f});
    for (int i = 0; i < 3; ++i) {
        RotateRectInPlace(turned, 90);
    }
    ExpectRect(turned, rect);
    RotateRectInPlace(turned, 90);
    RotateRectInPlace(turned, 270);
    ExpectRect(turned, rect);
}

TEST(ItemGeometryTest, UnitMappingGoesIntoAReferenceAndBack) {
    const RectF reference{0.2f, 0.1f, 0.6f, 0.9f};
    const RectF unit{0.25f, 0.5f, 0.75f, 1.0f};
    RectF mapped;
    MapRectFromUnit(mapped, unit, reference);
    ExpectRect(mapped, RectF{0.3f, 0.5f, 0.5f, 0.9f});
    RectF back;
    MapRectToUnit(back, mapped, reference);
    ExpectRect(back, unit);
    MapRectToUnit(mapped, mapped, reference);  // in place
    ExpectRect(mapped, unit);
}

TEST(ItemGeometryTest, UnitMappingLeavesTheOutputAloneForAnEmptyReference) {
    const RectF untouched{7, 8, 9, 10};
    for (const RectF& reference : {RectF{0.2f, 0.1f, 0.2f, 0.9f}, RectF{0.2f, 0.5f, 0.6f, 0.5f}}) {
        RectF out = untouched;
        MapRectFromUnit(out, RectF{0, 0, 1, 1}, reference);
        ExpectRect(out, untouched);
        MapRectToUnit(out, RectF{0, 0, 1, 1}, reference);
        ExpectRect(out, untouched);
    }
}

TEST(ItemGeometryTest, MapRectToOuterInvertsMappingIntoTheOuterRectangle) {
    const RectF outer{0.1f, -0.2f, 1.3f, 0.8f};
    const RectF bounds{0.25f, 0.5f, 0.75f, 1.0f};
    RectF shown;
    MapRectFromUnit(shown, bounds, outer);
    RectF found;
    MapRectToOuter(found, shown, bounds);
    ExpectRect(found, outer);
}

TEST(ItemGeometryTest, MapRectToOuterOfAnEmptyRectangleIsTheUnitSquare) {
    const RectF good{0.1f, 0.1f, 0.5f, 0.5f};
    const RectF flat{0.3f, 0.2f, 0.9f, 0.2f};
    const RectF thin{0.3f, 0.2f, 0.3f, 0.9f};
    const struct {
        RectF rect, bounds;
    } cases[] = {{flat, good}, {thin, good}, {good, flat}, {good, thin}};
    for (const auto& c : cases) {
        RectF out{7, 7, 7, 7};
        MapRectToOuter(out, c.rect, c.bounds);
        ExpectRect(out, RectF{0, 0, 1, 1});
    }
}

TEST(ItemGeometryTest, AspectFunctionsKeepThePicturesShapeOnTheOutput) {
    using Fit = void (*)(float, float, float, float, float&, float&);
    // On a 16:9 output a square picture is 9/16 as wide, in unit sizes, as it is high; a 4:1
    // picture is 2.25 times as wide.
    const struct {
        const char* name;
        Fit fit;
        float pictureWidth, pictureHeight;
        float width, height;  // expected from a 1 by 1 box
    } cases[] = {
        {"height, square", FitAspectHeight, 1000, 1000, 1, 16.0f / 9},
        {"width, square", FitAspectWidth, 1000, 1000, 0.5625f, 1},
        {"shrink, square", FitAspectShrink, 1000, 1000, 0.5625f, 1},
        {"grow, square", FitAspectGrow, 1000, 1000, 1, 16.0f / 9},
        {"shrink, wide", FitAspectShrink, 4000, 1000, 1, 1 / 2.25f},
        {"grow, wide", FitAspectGrow, 4000, 1000, 2.25f, 1},
        {"same shape", FitAspectShrink, 1920, 1080, 1, 1},
    };
    for (const auto& c : cases) {
        float width = 1;
        float height = 1;
        c.fit(c.pictureWidth, c.pictureHeight, 1920, 1080, width, height);
        EXPECT_NEAR(width, c.width, 1e-5f) << c.name;
        EXPECT_NEAR(height, c.height, 1e-5f) << c.name;
    }
}

TEST(ItemGeometryTest, AspectFunctionsIgnoreSizesThatAreNotPositive) {
    for (auto fit : {FitAspectHeight, FitAspectWidth, FitAspectShrink, FitAspectGrow}) {
        for (const float bad : {0.0f, -4.0f}) {
            float width = 0.3f;
            float height = 0.7f;
            fit(bad, 1000, 1920, 1080, width, height);
            fit(1000, bad, 1920, 1080, width, height);
            fit(1000, 1000, bad, 1080, width, height);
            fit(1000, 1000, 1920, bad, width, height);
            EXPECT_EQ(width, 0.3f);
            EXPECT_EQ(height, 0.7f);
        }
    }
}

}  // namespace
