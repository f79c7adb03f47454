// The preview's geometric queries on a window of 101 by 51 pixels, so that item hit tests see
// the client point (x, y) at (x / 100, y / 50).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/window_position.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::PreviewWindowTest;

class PreviewHitTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        view = &AddView(0, 0);
        ASSERT_TRUE(CreateWindowOf(*view, parent));
        window = view->m_videoDlg.get();
        Resize(101, 51);
        scene = &AddScene();
        window->SetScene(scene);
    }

    void Resize(int width, int height) {
        ASSERT_TRUE(::MoveWindow(window->GetSafeHwnd(), 0, 0, width, height, FALSE));
    }

    CVideoItem& Place(CVideoPlaceConfig& into, const RectF& position) {
        CVideoItem& item = AddItem(into, RectText("1"));
        item.GetPosRect() = position;
        return item;
    }

    // The client point at (u, v) of the item hit tests.
    static POINT At(float u, float v) {
        return POINT{static_cast<LONG>(std::lround(u * 100)),
                     static_cast<LONG>(std::lround(v * 50))};
    }

    CVideoItem* Hit(float u, float v) { return window->HitTestItems(At(u, v)).Get(); }

    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
    CVideoPlaceConfig* scene = nullptr;
};

TEST_F(PreviewHitTest, TheTopmostVisibleItemWithAPictureIsHitEdgesIncluded) {
    CVideoItem& below = Place(*scene, RectF{0, 0, 0.5f, 0.5f});
    CVideoItem& above = Place(*scene, RectF{0.25f, 0.2f, 0.75f, 0.8f});

    EXPECT_EQ(Hit(0.3f, 0.3f), &above);
    EXPECT_EQ(Hit(0.1f, 0.1f), &below);
    EXPECT_EQ(Hit(0.75f, 0.8f), &above) << "the bottom-right edge belongs to the item";
    EXPECT_EQ(Hit(0.9f, 0.9f), nullptr);

    above.visible = 0;
    EXPECT_EQ(Hit(0.3f, 0.3f), &below);
    above.visible = 1;
    above.source->audioOnly = 1;
    EXPECT_EQ(Hit(0.3f, 0.3f), &below) << "an item without a picture is never hit";
    window->m_selection = {ComPtr<CVideoItem>(&above)};
    EXPECT_EQ(window->HitTestSelection(At(0.3f, 0.3f)).Get(), nullptr);
}

TEST_F(PreviewHitTest, LockedItemsArePickedOnlyWhenTheSettingAllowsButAlwaysFromTheSelection) {
    CVideoItem& below = Place(*scene, RectF{0, 0, 1, 1});
    CVideoItem& locked = Place(*scene, RectF{0.2f, 0.2f, 0.6f, 0.6f});
    locked.lockmove = 1;

    dialog.m_settings.m_viewport.selectLockedSources = 1;
    EXPECT_EQ(Hit(0.4f, 0.4f), &locked);
    dialog.m_settings.m_viewport.selectLockedSources = 0;
    EXPECT_EQ(Hit(0.4f, 0.4f), &below);

    window->m_selection = {ComPtr<CVideoItem>(&below), ComPtr<CVideoItem>(&locked)};
    EXPECT_EQ(window->HitTestSelection(At(0.4f, 0.4f)).Get(), &locked) << "the last selected first";
    EXPECT_EQ(window->HitTestSelection(At(0.9f, 0.9f)).Get(), &below);
    EXPECT_EQ(window->HitTestItemHandle(&locked, 0.6f, 0.6f, 0.1f, 0.1f), -1) << "no handles";
    EXPECT_EQ(window->HitTestItemHandle(&below, 1, 1, 0.1f, 0.1f), 6);
    EXPECT_EQ(window->HitTestItemHandle(nullptr, 1, 1, 0.1f, 0.1f), -1);
}

TEST_F(PreviewHitTest, NothingUnderThePointGivesTheTutorialOverlay) {
    Place(*scene, RectF{0, 0, 0.5f, 0.5f});
    ComPtr<CVideoItem> tutorial;
    ASSERT_EQ(CreateVideoItem(tutorial), S_OK);
    window->m_tutorialItem = tutorial;
    EXPECT_EQ(Hit(0.9f, 0.9f), tutorial.Get());
    EXPECT_NE(Hit(0.1f, 0.1f), tutorial.Get());
}

TEST_F(PreviewHitTest, ClicksGoIntoTheGroupThatTheSelectionIsIn) {
    CVideoItem& group = Place(*scene, RectF{0, 0, 1, 1});
    group.source->type = SOURCE_KIND_GROUP;
    CVideoPlaceConfig& nested = *group.source->nestedScene.Get();
    CVideoItem& left = Place(nested, RectF{0, 0, 0.5f, 1});
    CVideoItem& right = Place(nested, RectF{0.5f, 0, 1, 1});
    CVideoItem& outside = Place(*scene, RectF{0.9f, 0.9f, 1, 1});
    using Selection = std::vector<ComPtr<CVideoItem>>;
    struct Case {
        Selection selection;
        float u;
        CVideoItem* hit;
    };
    const Case cases[] = {
        {Selection{}, 0.25f, &group},
        {Selection{ComPtr<CVideoItem>(&group)}, 0.25f, &left},
        {Selection{ComPtr<CVideoItem>(&left), ComPtr<CVideoItem>(&right)}, 0.75f, &right},
        {Selection{ComPtr<CVideoItem>(&left), ComPtr<CVideoItem>(&group)}, 0.25f, &left},
        {Selection{ComPtr<CVideoItem>(&left), ComPtr<CVideoItem>(&outside)}, 0.25f, &group},
        {Selection{ComPtr<CVideoItem>(&outside)}, 0.25f, &group},
    };
    for (const Case& c : cases) {
        window->m_selection = c.selection;
        EXPECT_EQ(Hit(c.u, 0.5f), c.hit) << "selection of " << c.selection.size();
    }
    EXPECT_EQ(window->GetItemEffectiveRect(&right).left, 0.5f) << "a nested item on the canvas";
}

TEST_F(PreviewHitTest, TheWheelWalksTheStackUnderThePoint) {
    CVideoItem& bottom = Place(*scene, RectF{0, 0, 1, 1});
    CVideoItem& elsewhere = Place(*scene, RectF{0.8f, 0.8f, 1, 1});
    CVideoItem& middle = Place(*scene, RectF{0, 0, 0.5f, 0.5f});
    CVideoItem& top = Place(*scene, RectF{0.1f, 0.1f, 0.4f, 0.4f});
    const POINT point = At(0.2f, 0.2f);

    EXPECT_EQ(window->FindWheelTarget(point, &middle, TRUE).Get(), &top);
    EXPECT_EQ(window->FindWheelTarget(point, &middle, FALSE).Get(), &bottom)
        << "the item not under the point is skipped";
    EXPECT_EQ(window->FindWheelTarget(point, &top, TRUE).Get(), nullptr);
    EXPECT_EQ(window->FindWheelTarget(point, &bottom, FALSE).Get(), nullptr);
    ComPtr<CVideoItem> stranger;
    ASSERT_EQ(CreateVideoItem(stranger), S_OK);
    EXPECT_EQ(window->FindWheelTarget(point, stranger.Get(), FALSE).Get(), nullptr);
    EXPECT_EQ(window->FindWheelTarget(point, stranger.Get(), TRUE).Get(), nullptr);
    (void)elsewhere;

    // The item the wheel picked stays picked under the point, above the items over it.
    window->m_highlightedItem = &bottom;
    window->m_wheelPick = 1;
    EXPECT_EQ(Hit(0.2f, 0.2f), &bottom);
    window->m_wheelPick = 0;
    EXPECT_EQ(Hit(0.2f, 0.2f), &top);
}

TEST_F(PreviewHitTest, AWindowTooSmallToMeasureHitsNothing) {
    CVideoItem& item = Place(*scene, RectF{0, 0, 1, 1});
    item.source->nativeSize = SIZE{64, 32};
    window->m_selection = {ComPtr<CVideoItem>(&item)};
    for (const SIZE size : {SIZE{1, 1}, SIZE{0, 0}, SIZE{101, 1}}) {
        Resize(size.cx, size.cy);
        EXPECT_EQ(window->HitTestItems(POINT{0, 0}).Get(), nullptr) << size.cx << "x" << size.cy;
        EXPECT_EQ(window->HitTestSelection(POINT{0, 0}).Get(), nullptr);
        EXPECT_EQ(window->FindWheelTarget(POINT{0, 0}, &item, FALSE).Get(), nullptr);
        POINT point{0, 0};
        EXPECT_EQ(window->GetItemPixelRect(&item, point), 0);
    }
}

class ItemPixelTest : public PreviewHitTest {
protected:
    void SetUp() override {
        PreviewHitTest::SetUp();
        item = &Place(*scene, RectF{0.2f, 0.2f, 0.6f, 0.6f});
        item->source->nativeSize = SIZE{200, 100};
    }

    // The source pixel under the item point (s, t) of the item's rectangle; (-1, -1) for none.
    POINT PixelAt(float s, float t) {
        POINT point = At(0.2f + 0.4f * s, 0.2f + 0.4f * t);
        return window->GetItemPixelRect(item, point) != 0 ? point : POINT{-1, -1};
    }

    CVideoItem* item = nullptr;
};

TEST_F(ItemPixelTest, QuarterTurnsAndCropsMapToTheSourcePixel) {
    struct Case {
        INT turn;
        RectF crop;
        POINT pixel;
    };
    const Case cases[] = {
        {0, RectF{}, POINT{50, 25}},
        {90, RectF{}, POINT{50, 75}},
        {180, RectF{}, POINT{150, 75}},
        {270, RectF{}, POINT{150, 25}},
        // The crop leaves the middle 80% across and the top 60% down.
        {0, RectF{0.1f, 0, 0.1f, 0.4f}, POINT{60, 15}},
    };
    for (const Case& c : cases) {
        item->GetRotateCanvas() = c.turn;
        item->GetCrop() = c.crop;
        const POINT pixel = PixelAt(0.25f, 0.25f);
        EXPECT_EQ(pixel.x, c.pixel.x) << c.turn;
        EXPECT_EQ(pixel.y, c.pixel.y) << c.turn;
    }
}

TEST_F(ItemPixelTest, ItemsTurnedInDepthOrWithoutWidthCannotBeMapped) {
    item->GetRotateZ() = 10;
    EXPECT_EQ(PixelAt(0.5f, 0.5f).x, -1);
    item->GetRotateZ() = 0;
    item->GetPosRect() = RectF{0.2f, 0.2f, 0.2f, 0.6f};
    POINT point = At(0.2f, 0.4f);
    EXPECT_EQ(window->GetItemPixelRect(item, point), 0);
    EXPECT_EQ(window->GetItemPixelRect(nullptr, point), 0);
}

TEST_F(ItemPixelTest, AnUnknownSizeIsTheCanvasSizeOnlyForPagesAndControls) {
    item->source->nativeSize = SIZE{0, 0};
    item->source->type = SOURCE_KIND_PICTURE;
    EXPECT_EQ(PixelAt(0.5f, 0.5f).x, -1);
    // A page covering 0.4 of the 64 by 32 output shows 26 by 13 pixels.
    item->source->type = SOURCE_KIND_WEB_PAGE;
    const POINT pixel = PixelAt(0.5f, 0.3f);
    EXPECT_EQ(pixel.x, 13);
    EXPECT_EQ(pixel.y, 4);
}

TEST_F(ItemPixelTest, TheHiddenWindowOfAnInteractiveSourceMovesUnderTheCursor) {
    const HWND hidden = haldor::ui::testing::CreateRecordingWindow();
    item->source->window = hidden;
    POINT point = At(0.4f, 0.4f);
    POINT screen = point;
    ::ClientToScreen(window->GetSafeHwnd(), &screen);
    ASSERT_EQ(window->GetItemPixelRect(item, point), 1);
    EXPECT_EQ(point.x, 100);
    EXPECT_EQ(point.y, 50);
    RECT placed{};
    ASSERT_TRUE(::GetWindowRect(hidden, &placed));
    EXPECT_EQ(placed.left, screen.x - 100);
    EXPECT_EQ(placed.top, screen.y - 50);
    EXPECT_EQ(placed.right - placed.left, 200);
    EXPECT_EQ(placed.bottom - placed.top, 100);
    item->source->window = nullptr;
    DestroyWindow(hidden);
}

}  // namespace
