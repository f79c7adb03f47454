// The pointer in the preview: clicks, the move, resize, crop and rotate gestures and snapping,
// driven by injected pointer and key events, asserted on item positions, crops, rotations,
// the selection and the guides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/preview_editing_test_support.h"

namespace {

using haldor::scenes::testing::ExpectRect;
using haldor::scenes::testing::PreviewEditingTest;
using haldor::ui::testing::PointerAction;

class PreviewPointerTest : public PreviewEditingTest {};

TEST_F(PreviewPointerTest, ClicksSelectOneOrToggleWithCtrl) {
    CVideoItem& a = Place(RectF{0.0f, 0.0f, 0.3f, 0.3f});
    CVideoItem& b = Place(RectF{0.35f, 0.0f, 0.65f, 0.3f});
    CVideoItem& c = Place(RectF{0.7f, 0.0f, 1.0f, 0.3f});
    struct Case {
        const char* what;
        std::vector<CVideoItem*> before;
        bool ctrl;
        POINT at;
        std::vector<CVideoItem*> after;
    };
    const Case cases[] = {
        {"plain click on one of two selected", {&a, &b}, false, At(0.5f, 0.15f), {&b}},
        {"ctrl click on a selected one", {&a, &b}, true, At(0.5f, 0.15f), {&a}},
        {"ctrl click on an unselected one", {&a}, true, At(0.85f, 0.15f), {&a, &c}},
        {"plain click on an unselected one", {&a, &b}, false, At(0.85f, 0.15f), {&c}},
        {"click on nothing", {&a, &b}, false, At(0.5f, 0.8f), {}},
    };
    for (const Case& test : cases) {
        window->m_selection.clear();
        for (CVideoItem* item : test.before) {
            window->m_selection.emplace_back(item);
        }
        if (test.ctrl) {
            Key(VK_CONTROL, true);
        }
        Click(test.at);
        if (test.ctrl) {
            Key(VK_CONTROL, false);
        }
        EXPECT_EQ(Selection(), test.after) << test.what;
    }
    ExpectRect(b.GetPosRect().Get(), RectF{0.35f, 0.0f, 0.65f, 0.3f}, "clicks move nothing");
}

TEST_F(PreviewPointerTest, APressOnAnUnselectedItemSelectsAndDragsItWithBeginAndEnd) {
    CVideoItem& item = Place(RectF{0.1f, 0.1f, 0.4f, 0.5f});
    Drag(At(0.25f, 0.3f), {At(0.3f, 0.35f), At(0.35f, 0.4f)});
    ExpectRect(item.GetPosRect().Get(), RectF{0.2f, 0.2f, 0.5f, 0.6f});
    EXPECT_EQ(Selection(), std::vector<CVideoItem*>{&item}) << "the release keeps it";
    const std::u16string where = u"view:0&sceneid:" + Id(scene->id) + u"&scene:0&type:move');";
    EXPECT_EQ(Events(u"OnSceneChangeByUser"),
              (std::vector<std::u16string>{u"'begin', '" + where, u"'end', '" + where}));
    EXPECT_EQ(window->m_dragging, 0);
}

TEST_F(PreviewPointerTest, ALockedItemMovesNothingAndRaisesNoEvents) {
    CVideoItem& item = Place(RectF{0.1f, 0.1f, 0.3f, 0.3f});
    item.lockmove = 1;
    Drag(At(0.2f, 0.2f), {At(0.4f, 0.4f)});
    ExpectRect(item.GetPosRect().Get(), RectF{0.1f, 0.1f, 0.3f, 0.3f});
    EXPECT_TRUE(Events(u"OnSceneChangeByUser").empty());
}

TEST_F(PreviewPointerTest, AMovedItemStopsWithItsCentreOnTheBorder) {
    CVideoItem& item = Place(RectF{0.4f, 0.3f, 0.6f, 0.7f});
    Drag(At(0.5f, 0.5f), {At(-0.7f, 1.5f)});
    ExpectRect(item.GetPosRect().Get(), RectF{-0.1f, 0.8f, 0.1f, 1.2f});
}

TEST_F(PreviewPointerTest, EachMovedItemKeepsItsOwnBoundsAndTheMostConstrainedStopsAll) {
    CVideoItem& bounded = Place(RectF{0.3f, 0.2f, 0.4f, 0.8f});
    bounded.pos_bounds = RectF{0.25f, 0.0f, 1.0f, 1.0f};
    CVideoItem& free = Place(RectF{0.6f, 0.2f, 0.8f, 0.8f});
    window->m_selection = {ComPtr<CVideoItem>(&bounded), ComPtr<CVideoItem>(&free)};
    // The dragged item has no bounds of its own; the other one still keeps to its own.
    Drag(At(0.7f, 0.5f), {At(0.5f, 0.5f)});
    ExpectRect(bounded.GetPosRect().Get(), RectF{0.25f, 0.2f, 0.35f, 0.8f});
    ExpectRect(free.GetPosRect().Get(), RectF{0.55f, 0.2f, 0.75f, 0.8f});
}

TEST_F(PreviewPointerTest, ResizeKeepsToTheFloorTheCanvasTheBoundsAndTheAspectWithShift) {
    struct Case {
        const char* what;
        PointF sizeBounds;
        bool shift;
        POINT to;
        RectF expected;
    };
    const Case cases[] = {
        {"the corner follows", {}, false, At(0.85f, 0.85f), {0.25f, 0.25f, 0.85f, 0.85f}},
        {"20 pixels at least", {}, false, At(-0.5f, -0.5f), {0.25f, 0.25f, 0.35f, 0.45f}},
        {"the canvas at most", {}, false, At(2.0f, 2.0f), {0.25f, 0.25f, 1.0f, 1.0f}},
        {"the size bounds at most",
         {0.6f, 0.55f},
         false,
         At(2.0f, 2.0f),
         {0.25f, 0.25f, 0.85f, 0.8f}},
        {"Shift keeps the aspect", {}, true, At(0.85f, 0.75f), {0.25f, 0.25f, 0.85f, 0.85f}},
    };
    for (const Case& test : cases) {
        CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
        item.keep_ar = 0;
        item.size_bounds = test.sizeBounds;
        window->m_selection = {ComPtr<CVideoItem>(&item)};
        if (test.shift) {
            Key(VK_SHIFT, true);
        }
        Drag(At(0.75f, 0.75f), {test.to});
        if (test.shift) {
            Key(VK_SHIFT, false);
        }
        ExpectRect(item.GetPosRect().Get(), test.expected, test.what);
        ASSERT_FALSE(Events(u"OnSceneChangeByUser").empty());
        EXPECT_TRUE(Events(u"OnSceneChangeByUser").back().ends_with(u"type:resize');"))
            << test.what;
        item.visible = 0;  // out of the way of the next case
    }
}

TEST_F(PreviewPointerTest, AltOnAHandleCropsWithinThePictureAndNeverBelowTwentyPixels) {
    struct Case {
        const char* what;
        POINT to;
        float left;
        float cropLeft;
    };
    const Case cases[] = {
        {"the left edge cuts", At(0.45f, 0.5f), 0.45f, 0.4f},
        {"nothing beyond the picture", At(0.05f, 0.5f), 0.25f, 0.0f},
        {"20 pixels stay", At(0.95f, 0.5f), 0.65f, 0.8f},
    };
    for (const Case& test : cases) {
        CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
        window->m_selection = {ComPtr<CVideoItem>(&item)};
        Key(VK_MENU, true);
        Drag(At(0.25f, 0.5f), {test.to});
        Key(VK_MENU, false);
        ExpectRect(item.GetPosRect().Get(), RectF{test.left, 0.25f, 0.75f, 0.75f}, test.what);
        ExpectRect(item.GetCrop().Get(), RectF{test.cropLeft, 0, 0, 0}, test.what);
        EXPECT_TRUE(Events(u"OnSceneChangeByUser").back().ends_with(u"type:crop');")) << test.what;
        item.visible = 0;
    }

    dialog.m_settings.m_viewport.allowSourceCrop = 0;
    CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    item.keep_ar = 0;
    window->m_selection = {ComPtr<CVideoItem>(&item)};
    Key(VK_MENU, true);
    Drag(At(0.25f, 0.5f), {At(0.45f, 0.5f)});
    Key(VK_MENU, false);
    ExpectRect(item.GetPosRect().Get(), RectF{0.45f, 0.25f, 0.75f, 0.75f}, "resized instead");
    ExpectRect(item.GetCrop().Get(), RectF{}, "resized instead");
}

TEST_F(PreviewPointerTest, ShiftRotatesAndShiftCtrlFollowsTheFirstDominantAxis) {
    CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    const POINT centre = At(0.5f, 0.5f);
    const POINT right30{centre.x + 30, centre.y};
    const POINT thenDown10{centre.x + 30, centre.y + 10};

    Key(VK_SHIFT, true);
    Key(VK_CONTROL, true);
    Drag(centre, {right30, thenDown10});
    Key(VK_CONTROL, false);
    EXPECT_EQ(item.GetRotateY(), -30);
    EXPECT_EQ(item.GetRotateX(), 0) << "the axis stays locked";
    EXPECT_TRUE(Events(u"OnSceneChangeByUser").back().ends_with(u"type:rotate');"));

    Drag(centre, {right30, thenDown10});
    Key(VK_SHIFT, false);
    EXPECT_EQ(item.GetRotateY(), -60);
    EXPECT_EQ(item.GetRotateX(), 10) << "free rotation turns about both";
    EXPECT_EQ(item.GetRotateZ(), 0) << "a drag never turns in the plane";
    ExpectRect(item.GetPosRect().Get(), RectF{0.25f, 0.25f, 0.75f, 0.75f});

    // Without the setting Shift drags as a plain move; with Shift on a handle it resizes.
    dialog.m_settings.m_viewport.allowSourceRotate = 0;
    item.GetRotateX() = 0;
    item.GetRotateY() = 0;
    Key(VK_SHIFT, true);
    Drag(centre, {POINT{centre.x + 20, centre.y}});
    Key(VK_SHIFT, false);
    EXPECT_EQ(item.GetRotateY(), 0);
    ExpectRect(item.GetPosRect().Get(), RectF{0.35f, 0.25f, 0.85f, 0.75f});
}

TEST_F(PreviewPointerTest, ShiftDoubleClickResetsTheRotations) {
    CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    item.GetRotateX() = 10;
    item.GetRotateY() = 20;
    item.GetRotateZ() = 30;
    MoveTo(At(0.5f, 0.5f));
    const LPARAM at = MAKELPARAM(100, 50);
    SendMessageW(window->GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, at);
    EXPECT_EQ(item.GetRotateZ(), 30) << "only with Shift";
    SendMessageW(window->GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_SHIFT, at);
    EXPECT_EQ(item.GetRotateX(), 0);
    EXPECT_EQ(item.GetRotateY(), 0);
    EXPECT_EQ(item.GetRotateZ(), 0);
}

TEST_F(PreviewPointerTest, SnapsWithinTenPixelsAndShowsWhatItSnappedTo) {
    Place(RectF{0.1f, 0.6f, 0.3f, 0.9f});
    struct Case {
        const char* what;
        RectF start;
        POINT grab;
        int pixels;  // to the right
        float left;
        UINT flags;
        float line;
    };
    const Case cases[] = {
        {"a left edge 6 px off an edge",
         {0.6f, 0.1f, 0.8f, 0.5f},
         At(0.6f, 0.3f),
         -54,
         0.3f,
         1,
         0.3f},
        {"11 px off is too far", {0.6f, 0.1f, 0.8f, 0.5f}, At(0.6f, 0.3f), -49, 0.355f, 0, 0},
        {"a middle near the centre line",
         {0.6f, 0.1f, 0.8f, 0.5f},
         At(0.7f, 0.3f),
         -38,
         0.4f,
         3,
         0.5f},
        {"15 px off the canvas pulls to 0",
         {0.4f, 0.1f, 0.6f, 0.5f},
         At(0.5f, 0.3f),
         -95,
         0.0f,
         1,
         -1},
        {"5 px inside stays", {0.4f, 0.1f, 0.6f, 0.5f}, At(0.5f, 0.3f), 75, 0.775f, 0, 0},
    };
    Key(VK_CONTROL, true);
    for (const Case& test : cases) {
        CVideoItem& item = Place(test.start);
        item.keep_ar = 0;
        // The first case grabs the left edge (a resize); the others the middle (a move).
        window->m_selection = {ComPtr<CVideoItem>(&item)};
        MoveTo(test.grab);
        Pointer(PointerAction::kLeftDown, test.grab);
        MoveTo(POINT{test.grab.x + test.pixels, test.grab.y});
        EXPECT_NEAR(item.GetPosRect().Get().left, test.left, 1e-5) << test.what;
        EXPECT_EQ(window->m_guideX.flags, test.flags) << test.what;
        if (test.flags != 0) {
            EXPECT_NEAR(window->m_guideX.line, test.line, 1e-6) << test.what;
        }
        Pointer(PointerAction::kLeftUp, POINT{test.grab.x + test.pixels, test.grab.y});
        EXPECT_EQ(window->m_guideX.flags, 0u) << "the release clears the guides";
        window->DeselectItem(&item);
        scene->items.remove(ComPtr<CVideoItem>(&item));
    }
    Key(VK_CONTROL, false);
}

TEST_F(PreviewPointerTest, AWindowWithoutSizeTakesNoStep) {
    CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    MoveTo(At(0.5f, 0.5f));
    Pointer(PointerAction::kLeftDown, At(0.5f, 0.5f));
    ASSERT_EQ(window->m_dragging, 1);
    ASSERT_TRUE(::MoveWindow(window->GetSafeHwnd(), 0, 0, 0, 0, FALSE));
    window->HandleMouseMove(MK_LBUTTON, POINT{150, 80});
    ExpectRect(item.GetPosRect().Get(), RectF{0.25f, 0.25f, 0.75f, 0.75f});
    window->EndDrag(0, POINT{150, 80});
}

TEST_F(PreviewPointerTest, AnotherSceneUnderAStillMouseSelectsNothing) {
    Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    MoveTo(At(0.5f, 0.5f));
    ASSERT_NE(window->m_highlightedItem.Get(), nullptr);
    CVideoPlaceConfig& other = AddScene();
    window->SetScene(&other);
    EXPECT_TRUE(window->m_selection.empty()) << "no press, so no click";
}

TEST_F(PreviewPointerTest, ReleasingCtrlLooksAgainUnderAStillMouse) {
    CVideoItem& item = Place(RectF{0.25f, 0.25f, 0.75f, 0.75f});
    MoveTo(At(0.5f, 0.5f));
    EXPECT_EQ(window->m_highlightedItem.Get(), &item);
    item.GetPosRect() = RectF{0.8f, 0.8f, 0.9f, 0.9f};
    Key(VK_CONTROL, true);
    Key(VK_CONTROL, false);
    EXPECT_EQ(window->m_highlightedItem.Get(), nullptr);
}

}  // namespace
