#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "items/item_geometry.h"
#include "items/item_rect_test_support.h"
#include "items/video_item.h"

namespace {

const GUID kPreset{0xC, 0x3, 0x3, {3, 3, 3, 3, 3, 3, 3, 3}};

// An item of a scene owned by a dialog with a 1920 by 1080 output. Without a scene preset the
// values in use are the item's own.
class VideoItemGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.m_settings.m_outputWidth = 1920;
        dialog.m_settings.m_outputHeight = 1080;
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->owner = &dialog;
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
        item->source->AttachItem(item.Get());  // as activation lists it
    }
    void TearDown() override { item->source->items.Clear(); }

    // Makes the item a group whose nested scene holds one item at `inner`.
    void MakeGroup(const RectF& inner) {
        item->source->type = SOURCE_KIND_GROUP;
        ComPtr<CVideoItem> nested;
        ASSERT_EQ(CreateVideoItem(nested), S_OK);
        nested->pos_left = inner.left;
        nested->pos_top = inner.top;
        nested->pos_right = inner.right;
        nested->pos_bottom = inner.bottom;
        item->source->nestedScene->items.push_back(nested);
    }

    CHaldorDlg dialog;
    ComPtr<CVideoPlaceConfig> scene;
    ComPtr<CVideoItem> item;
};

TEST_F(VideoItemGeometryTest, LinearMovesTruncateTowardZero) {
    item->transition.flags = kTransitionAnimatesPlacement;
    item->transition.mode = kTransitionModeLinear;
    item->transition.factor = 0.5f;
    item->transition.startValues.cc_brightness = 0;
    item->cc_brightness = 25;
    EXPECT_EQ(item->GetAnimatedBrightness(), 12);
    item->cc_brightness = -25;
    EXPECT_EQ(item->GetAnimatedBrightness(), -12);
    item->transition.startValues.rotate_z = 100;
    item->rotate_z = 0;
    item->transition.factor = 0.25f;
    EXPECT_EQ(item->GetAnimatedRotateZ(), 75);
}

TEST_F(VideoItemGeometryTest, StepMovesJumpAtTheSwitchTime) {
    item->transition.flags = kTransitionAnimatesPlacement | kTransitionAnimatesVisible;
    item->transition.mode = kTransitionModeStep;
    item->transition.switchTime = 5000;
    item->transition.factor = 0.5f;  // ignored by a step
    item->transition.startValues.cc_hue = 40;
    item->transition.startValues.visible = 0;
    item->transition.startValues.crop = RectF{0.1f, 0.1f, 0.1f, 0.1f};
    item->cc_hue = 80;
    item->visible = 1;
    const struct {
        LONGLONG currentTime;
        INT hue;
        INT visible;
        float cropLeft;
    } cases[] = {{0, 40, 0, 0.1f}, {4999, 40, 0, 0.1f}, {5000, 80, 1, 0}, {9000, 80, 1, 0}};
    for (const auto& c : cases) {
        item->transition.currentTime = c.currentTime;
        EXPECT_EQ(item->GetAnimatedHue(), c.hue) << c.currentTime;
        EXPECT_EQ(item->GetAnimatedVisible(), c.visible) << c.currentTime;
        EXPECT_EQ(item->GetAnimatedCrop().left, c.cropLeft) << c.currentTime;
    }
}

TEST_F(VideoItemGeometryTest, AValueIsAnimatedOnlyWhenLinkedAndItsBitIsSet) {
    item->transition.mode = kTransitionModeLinear;
    item->transition.factor = 0.5f;
    item->transition.startValues.cc_contrast = 0;
    item->transition.startValues.visible = 0;
    item->cc_contrast = 50;
    item->visible = 1;

    item->transition.flags = kTransitionAnimatesVisible;
    EXPECT_EQ(item->GetAnimatedContrast(), 50) << "the placement bit is clear";
    item->transition.flags = kTransitionAnimatesPlacement;
    EXPECT_EQ(item->GetAnimatedContrast(), 25);
    EXPECT_EQ(item->GetAnimatedVisible(), 1) << "visible has a bit of its own";
    item->cc_contrast_an = 0;
    EXPECT_EQ(item->GetAnimatedContrast(), 50) << "an unlinked value does not move";
}

TEST_F(VideoItemGeometryTest, TheMoveHeadsForThePresetsValue) {
    scene->preset_id = kPreset;
    item->GetSaturation() = 60;  // lands in the preset
    item->cc_saturation = -100;  // the item's own value stays out of the move
    item->transition.flags = kTransitionAnimatesPlacement;
    item->transition.factor = 0.5f;
    item->transition.startValues.cc_saturation = 20;
    EXPECT_EQ(item->GetAnimatedSaturation(), 40);
}

TEST_F(VideoItemGeometryTest, TheAnimatedCropMovesEachSide) {
    item->transition.flags = kTransitionAnimatesPlacement;
    item->transition.factor = 0.25f;
    item->transition.startValues.crop = RectF{0.4f, 0, 0.2f, 0.8f};
    RectFRef{item->crop_left, item->crop_top, item->crop_right, item->crop_bottom} =
        RectF{0, 0.4f, 0.2f, 0};
    ExpectRect(item->GetAnimatedCrop(), RectF{0.3f, 0.1f, 0.2f, 0.6f});
    item->crop_an = 0;
    ExpectRect(item->GetAnimatedCrop(), RectF{0, 0.4f, 0.2f, 0});
}

TEST_F(VideoItemGeometryTest, EasedProgressFollowsTheNamedCurveExactly) {
    const struct {
        const char16_t* name;
        INT mode;
        float progress;
        float eased;
    } cases[] = {
        {u"easeInQuad", kTransitionModeLinear, 0.5f, 0.25f},
        {u"easeInQuad", kTransitionModeLinear, 0, 0},
        {u"easeInQuad", kTransitionModeLinear, 1, 1},
        {u"easeInOutQuad", kTransitionModeLinear, 0.25f, 0.125f},
        {u"easeInOutQuad", kTransitionModeLinear, 0.5f, 0.5f},
        {u"easeInOutQuad", kTransitionModeLinear, 0.75f, 0.875f},
        {u"easeOutBounce", kTransitionModeLinear, 1 / 2.75f, 1},
        {u"easeOutBounce", kTransitionModeLinear, 1, 1},
        {u"EaseInQuad", kTransitionModeLinear, 0.5f, 0.5f},  // names are case-sensitive
        {u"easeinquad", kTransitionModeLinear, 0.3f, 0.3f},
        {u"", kTransitionModeLinear, 0.5f, 0.5f},
        {u"easeInQuad", kTransitionModeStep, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        item->transition.easingName = c.name;
        item->transition.mode = c.mode;
        EXPECT_NEAR(item->GetEasedProgress(c.progress), c.eased, 1e-6f)
            << item->transition.easingName.GetLength() << " " << c.progress;
    }
}

TEST_F(VideoItemGeometryTest, NormalizeRotationTakesTheShortWay) {
    const struct {
        INT start, target, expected;
    } cases[] = {
        {350, 10, -10}, {10, 350, 370}, {-350, 0, 10}, {180, 0, -180}, {0, 0, 0}, {725, 0, 5},
    };
    for (const auto& c : cases) {
        item->transition.startValues.rotate_z = c.start;
        item->transition.startValues.rotate_x = c.start;
        item->transition.startValues.rotate_y = c.start;
        item->rotate_z = c.target;
        item->rotate_x = c.target;
        item->rotate_y = c.target;
        item->NormalizeRotation();
        EXPECT_EQ(item->transition.startValues.rotate_z, c.expected) << c.start;
        EXPECT_EQ(item->transition.startValues.rotate_x, c.expected) << c.start;
        EXPECT_EQ(item->transition.startValues.rotate_y, c.expected) << c.start;
    }
}

TEST_F(VideoItemGeometryTest, NormalizeRotationPlaysTheCanvasTurnAsSpin) {
    CVideoItemPresetConfig& start = item->transition.startValues;
    start.pos = RectF{0.25f, 0.25f, 0.75f, 0.75f};
    start.rotate_canvas = -180;  // becomes 180: the picture keeps its sides
    start.rotate_z = 0;
    item->rotate_canvas = 0;
    item->NormalizeRotation();
    EXPECT_EQ(start.rotate_canvas, 180);
    EXPECT_EQ(start.rotate_z, -180);
    ExpectRect(start.pos, RectF{0.25f, 0.25f, 0.75f, 0.75f});

    start.rotate_canvas = 90;  // a quarter turn: the start takes the turned shape
    start.rotate_z = 0;
    item->NormalizeRotation();
    EXPECT_EQ(start.rotate_z, 90);
    const float halfWidth = 0.5f * 1080 / 1920 / 2;
    const float halfHeight = 0.5f * 1920 / 1080 / 2;
    ExpectRect(start.pos,
               RectF{0.5f - halfWidth, 0.5f - halfHeight, 0.5f + halfWidth, 0.5f + halfHeight});

    start.pos = RectF{0.25f, 0.25f, 0.75f, 0.75f};
    start.rotate_canvas = 45;  // no quarter turn: the shape stays
    item->NormalizeRotation();
    ExpectRect(start.pos, RectF{0.25f, 0.25f, 0.75f, 0.75f});
}

TEST_F(VideoItemGeometryTest, FitRectUndoesTheCropAndTheCanvasTurn) {
    item->crop_left = 0.25f;
    item->crop_right = 0.25f;
    INT width = 0;
    INT height = 0;
    item->GetFitRect(width, height);
    EXPECT_EQ(width, 3840);
    EXPECT_EQ(height, 1080);

    RectFRef{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom} =
        RectF{0, 0, 0.5f, 0.5f};
    item->rotate_canvas = 270;
    item->crop_top = 0.5f;  // left over: 0.5 of the width and 0.5 of the height
    item->GetFitRect(width, height);
    EXPECT_EQ(width, 540 * 2);
    EXPECT_EQ(height, 960 * 2);
}

TEST_F(VideoItemGeometryTest, FitRectOfAnItemWithoutOwnerIsEmpty) {
    ComPtr<CVideoItem> loose;
    ASSERT_EQ(CreateVideoItem(loose), S_OK);
    INT width = -1;
    INT height = -1;
    loose->GetFitRect(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST_F(VideoItemGeometryTest, CroppedSizeByMode) {
    item->source->nativeSize = SIZE{1920, 1080};
    item->crop_left = 0.5f;
    item->transition.flags = kTransitionAnimatesPlacement;
    item->transition.factor = 0.5f;  // the animated crop is half way from none: 0.25
    const struct {
        INT mode;
        float width, height;
    } cases[] = {{0, 1920, 1080}, {1, 960, 1080}, {2, 1440, 1080}};
    for (const auto& c : cases) {
        float width = 0;
        float height = 0;
        EXPECT_TRUE(item->GetCroppedSourceSize(c.mode, width, height)) << c.mode;
        EXPECT_FLOAT_EQ(width, c.width) << c.mode;
        EXPECT_FLOAT_EQ(height, c.height) << c.mode;
    }
    item->rotate_canvas = 90;
    float width = 0;
    float height = 0;
    EXPECT_TRUE(item->GetCroppedSourceSize(0, width, height));
    EXPECT_EQ(width, 1080) << "a quarter turn swaps the sides";
    EXPECT_EQ(height, 1920);
}

TEST_F(VideoItemGeometryTest, NativeSizeTruncatesAndReportsAnEmptyCrop) {
    item->source->nativeSize = SIZE{3, 5};
    item->crop_left = 0.5f;
    INT width = 0;
    INT height = 0;
    EXPECT_TRUE(item->GetNativeSize(1, width, height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 5);
    item->crop_right = 0.5f;
    EXPECT_FALSE(item->GetNativeSize(1, width, height));
    EXPECT_TRUE(item->GetNativeSize(0, width, height));
    EXPECT_EQ(width, 3);
}

TEST_F(VideoItemGeometryTest, AnItemThatIsNoGroupShowsItsPosition) {
    const RectF position{0.1f, 0.2f, 0.3f, 0.4f};
    item->rotate_canvas = 90;
    item->rotate_y = 180;
    ExpectRect(item->GetEffectiveRect(position), position);
    RectF back;
    item->UnmapRectThroughSceneSource(back, position, 0, 180, 0, 90);
    ExpectRect(back, position);
}

TEST_F(VideoItemGeometryTest, AGroupShowsItsContentBoundsInsideThePosition) {
    MakeGroup(RectF{0.25f, 0.5f, 0.75f, 1.0f});
    const RectF position{0, 0, 0.5f, 0.5f};
    ExpectRect(item->MapRectThroughSceneSource(position, 0, 0, 0, 0),
               RectF{0.125f, 0.25f, 0.375f, 0.5f});
    // Turned a quarter, then mirrored by the y tilt.
    ExpectRect(item->MapRectThroughSceneSource(position, 0, 180, 0, 90),
               RectF{0.25f, 0.125f, 0.5f, 0.375f});
}

TEST_F(VideoItemGeometryTest, AnEmptyGroupOnlyTurnsAndMirrors) {
    item->source->type = SOURCE_KIND_GROUP;
    const RectF position{0.1f, 0.2f, 0.5f, 0.6f};
    RectF expected;
    RotateRect(expected, position, 180);
    FlipRect(expected, true, false);
    ExpectRect(item->MapRectThroughSceneSource(position, 0, 180, 0, 180), expected);
}

TEST_F(VideoItemGeometryTest, UnmapUndoesMapForEveryRotation) {
    MakeGroup(RectF{0.2f, 0.1f, 0.6f, 0.7f});
    const RectF position{0.05f, 0.15f, 0.65f, 0.95f};
    const struct {
        INT x, y, z, canvas;
    } cases[] = {
        {0, 0, 0, 0}, {0, 180, 0, 90}, {0, 0, 180, 270}, {180, 0, 0, 180}, {-270, 30, 200, 90},
    };
    for (const auto& c : cases) {
        const RectF shown = item->MapRectThroughSceneSource(position, c.x, c.y, c.z, c.canvas);
        RectF back;
        item->UnmapRectThroughSceneSource(back, shown, c.x, c.y, c.z, c.canvas);
        SCOPED_TRACE(c.canvas);
        ExpectRect(back, position);
    }
}

TEST_F(VideoItemGeometryTest, NestedSceneRectanglesMapIntoTheContentRectangleAndBack) {
    MakeGroup(RectF{0.25f, 0.5f, 0.75f, 1.0f});
    item->contentRect = RectF{0.5f, 0.5f, 1.0f, 1.0f};
    // The nested item itself fills the content rectangle.
    RectF rect{0.25f, 0.5f, 0.75f, 1.0f};
    item->MapRectFromNestedScene(rect);
    ExpectRect(rect, RectF{0.5f, 0.5f, 1.0f, 1.0f});
    // Its left half lands on the content's left half; turned half a circle, on the right half.
    rect = RectF{0.25f, 0.5f, 0.5f, 1.0f};
    item->MapRectFromNestedScene(rect);
    ExpectRect(rect, RectF{0.5f, 0.5f, 0.75f, 1.0f});
    item->rotate_canvas = 180;
    rect = RectF{0.25f, 0.5f, 0.5f, 1.0f};
    item->MapRectFromNestedScene(rect);
    ExpectRect(rect, RectF{0.75f, 0.5f, 1.0f, 1.0f});
    // Back again, under every rotation.
    const struct {
        INT x, y, z, canvas;
    } cases[] = {{0, 0, 0, 0}, {0, 180, 0, 90}, {180, 0, 0, 270}, {-270, 30, 200, 180}};
    for (const auto& c : cases) {
        item->rotate_x = c.x;
        item->rotate_y = c.y;
        item->rotate_z = c.z;
        item->rotate_canvas = c.canvas;
        const RectF original{0.3f, 0.6f, 0.45f, 0.9f};
        rect = original;
        item->MapRectFromNestedScene(rect);
        item->MapRectToNestedScene(rect);
        SCOPED_TRACE(c.canvas);
        ExpectRect(rect, original);
    }
}

TEST_F(VideoItemGeometryTest, AnItemThatIsNoGroupKeepsNestedSceneRectangles) {
    item->contentRect = RectF{0.5f, 0.5f, 1.0f, 1.0f};
    RectF rect{0.1f, 0.2f, 0.3f, 0.4f};
    item->MapRectFromNestedScene(rect);
    ExpectRect(rect, RectF{0.1f, 0.2f, 0.3f, 0.4f});
    item->MapRectToNestedScene(rect);
    ExpectRect(rect, RectF{0.1f, 0.2f, 0.3f, 0.4f});
}

TEST_F(VideoItemGeometryTest, SetEffectiveRectStoresThePositionThatShowsThere) {
    MakeGroup(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    item->rotate_canvas = 90;
    item->SetEffectiveRect(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    ExpectRect(item->GetPosRect().Get(), RectF{0, 0, 1, 1});
    ExpectRect(item->GetEffectiveRectEx(), RectF{0.25f, 0.25f, 0.75f, 0.75f});
}

TEST_F(VideoItemGeometryTest, StoredPositionsBecomeShownRectanglesAndComeBack) {
    MakeGroup(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    scene->preset_id = kPreset;
    ComPtr<CVideoItemPreset> preset;
    item->FindPreset(kPreset, &preset);
    ASSERT_TRUE(preset);
    preset->pos = RectF{0, 0, 0.5f, 0.5f};
    preset->rotate_canvas = 90;
    RectFRef{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom} =
        RectF{0.5f, 0.5f, 1, 1};
    item->rotate_y = 180;

    item->UpdateSceneSourceRects();
    ExpectRect(RectF{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom},
               item->MapRectThroughSceneSource(RectF{0.5f, 0.5f, 1, 1}, 0, 180, 0, 0));
    ExpectRect(preset->pos, item->MapRectThroughSceneSource(RectF{0, 0, 0.5f, 0.5f}, 0, 0, 0, 90));

    item->UnmapSceneSourceRects();
    ExpectRect(RectF{item->pos_left, item->pos_top, item->pos_right, item->pos_bottom},
               RectF{0.5f, 0.5f, 1, 1});
    ExpectRect(preset->pos, RectF{0, 0, 0.5f, 0.5f});
}

TEST_F(VideoItemGeometryTest, CropSidesInViewOrder) {
    const RectF crop{0.1f, 0.2f, 0.3f, 0.4f};
    const struct {
        INT canvas, x, y, z;
        RectF view;
    } cases[] = {
        {0, 0, 0, 0, crop},
        {90, 0, 0, 0, {0.4f, 0.1f, 0.2f, 0.3f}},
        {180, 0, 0, 0, {0.3f, 0.4f, 0.1f, 0.2f}},
        {270, 0, 0, 0, {0.2f, 0.3f, 0.4f, 0.1f}},
        {450, 0, 0, 0, {0.4f, 0.1f, 0.2f, 0.3f}},
        {0, 0, 180, 0, {0.3f, 0.2f, 0.1f, 0.4f}},
        {0, 180, 0, 0, {0.1f, 0.4f, 0.3f, 0.2f}},
        {90, 0, 0, 180, {0.2f, 0.3f, 0.4f, 0.1f}},
    };
    for (const auto& c : cases) {
        item->rotate_canvas = c.canvas;
        item->rotate_x = c.x;
        item->rotate_y = c.y;
        item->rotate_z = c.z;
        RectF view;
        item->MapCropToView(view, crop);
        SCOPED_TRACE(c.canvas);
        ExpectRect(view, c.view);
        RectF back;
        item->MapCropFromView(back, view);
        ExpectRect(back, crop);
    }
}

}  // namespace
