#include "special/game_hook_overlay_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "dialogs/fake_cursor.h"
#include "dialogs/layered_popup_template.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/companions/overlay_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "special/haldor_overlay_layer.h"
#include "special/overlay_test_support.h"

namespace game_hook_overlay_input_test {

using Input = overlay_objects_testing::LockedRecordingBrowser::Input;
using overlay_objects_testing::LockedRecordingBrowser;

LPARAM At(int x, int y) {
    return static_cast<LPARAM>(
        static_cast<LONG>((static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(x) & 0xFFFF)));
}

// The overlay of the "overlay" slot with a page of 400 x 300 and its layers, each with a browser
// of its own; point conversion is the identity, as no target is connected.
class OverlayInputTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
        ASSERT_EQ(CHaldorOverlayLayer::CreateInstance(&overlay), S_OK);
        overlay->m_browser = overlayBrowser;
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicOverlayComponent, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicOverlayComponent>(),
                                   reinterpret_cast<void**>(overlay->m_component.GetAddressOf())),
                  S_OK);
        ASSERT_TRUE(overlay_testing::SetMeasures(overlay->m_component.Get(),
                                                 {.pageWidth = 400, .pageHeight = 300}));
        CAutoLock lock(&dialog.m_overlayWindows.lock);
        dialog.m_overlayWindows.pages[0] = overlay;
    }
    void TearDown() override {
        ReleaseOverlayPages();
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
    }
    void ReleaseOverlayPages() {
        overlay.Reset();
        dialog.ReleaseInGameOverlays();
    }

    // A layer `name` at (x, y, width, height) of the page, of order `order`, shown.
    ComPtr<LockedRecordingBrowser> AddLayer(const CString& name, INT order,
                                            const INT (&position)[4]) {
        ComPtr<CHaldorOverlayLayer> layer;
        EXPECT_EQ(CHaldorOverlayLayer::CreateInstance(&layer), S_OK);
        ComPtr<LockedRecordingBrowser> browser(new LockedRecordingBrowser);
        layer->m_name = name;
        layer->m_browser = browser;
        EXPECT_EQ(
            overlay->m_component->AddLayer(browser.Get(), layer->m_componentLayer.GetAddressOf()),
            S_OK);
        EXPECT_TRUE(overlay_testing::SetLayer(layer->m_componentLayer.Get(), order, 1, position));
        CAutoLock lock(&dialog.m_overlayWindows.lock);
        overlay->m_layers[name] = layer;
        return browser;
    }
    void Route(UINT message, LPARAM lParam, DWORD mode = 0) {
        RouteInputToOverlays(dialog, nullptr, mode, 7, message, 0, lParam);
    }

    haldor::ManualClock clock{1000};
    GlobalObjectsScope globals;
    CHaldorDlg dialog;
    ComPtr<LockedRecordingBrowser> overlayBrowser{new LockedRecordingBrowser};
    ComPtr<CHaldorOverlayLayer> overlay;
};

// Of the visible layers under the pointer the one of the greatest order gets the event, the first
// in the map of equal ones, with the point in its own coordinates; under none, the overlay's page.
TEST_F(OverlayInputTest, TheTopmostVisibleLayerUnderThePointerTakesTheEvent) {
    const ComPtr<LockedRecordingBrowser> low = AddLayer(u"a", 3, {0, 0, 200, 200});
    const ComPtr<LockedRecordingBrowser> high = AddLayer(u"b", 5, {50, 50, 200, 200});
    const ComPtr<LockedRecordingBrowser> hidden = AddLayer(u"c", 9, {0, 0, 400, 300});
    overlay_testing::SetLayer(overlay->m_layers[u"c"]->m_componentLayer.Get(), 9, 0,
                              {0, 0, 400, 300});
    Route(WM_LBUTTONDOWN, At(60, 70));
    EXPECT_EQ(high->Inputs(), (std::vector<Input>{Input{WM_LBUTTONDOWN, 0, At(10, 20)}}));
    EXPECT_TRUE(low->Inputs().empty());
    EXPECT_TRUE(hidden->Inputs().empty());

    Route(WM_LBUTTONUP, At(20, 20));
    EXPECT_EQ(low->Inputs(), (std::vector<Input>{Input{WM_LBUTTONUP, 0, At(20, 20)}}));
    Route(WM_LBUTTONDOWN, At(300, 280));
    EXPECT_EQ(overlayBrowser->Inputs(),
              (std::vector<Input>{Input{WM_LBUTTONDOWN, 0, At(300, 280)}}));

    // Equal orders: the first in the map.
    overlay_testing::SetLayer(overlay->m_layers[u"b"]->m_componentLayer.Get(), 3, 1,
                              {50, 50, 200, 200});
    Route(WM_RBUTTONDOWN, At(60, 70));
    EXPECT_EQ(low->Inputs().back(), (Input{WM_RBUTTONDOWN, 0, At(60, 70)}));
    // A key goes where the pointer is not asked: to the topmost visible layer.
    Route(WM_KEYDOWN, 65);
    EXPECT_EQ(low->Inputs().back(), (Input{WM_KEYDOWN, 0, 65}));
}

// Moving from one page to another takes the focus from the first and gives it to the second
// before the move itself.
TEST_F(OverlayInputTest, MovingBetweenLayersMovesTheFocus) {
    const ComPtr<LockedRecordingBrowser> left = AddLayer(u"a", 1, {0, 0, 100, 100});
    const ComPtr<LockedRecordingBrowser> right = AddLayer(u"b", 1, {200, 0, 100, 100});
    Route(WM_MOUSEMOVE, At(10, 10));
    EXPECT_EQ(left->Inputs(),
              (std::vector<Input>{Input{WM_SETFOCUS, 0, 0}, Input{WM_MOUSEMOVE, 0, At(10, 10)}}));
    clock.Advance(50);
    Route(WM_MOUSEMOVE, At(210, 10));
    EXPECT_EQ(left->Inputs().back(), (Input{WM_KILLFOCUS, 0, 0}));
    EXPECT_EQ(right->Inputs(),
              (std::vector<Input>{Input{WM_SETFOCUS, 0, 0}, Input{WM_MOUSEMOVE, 0, At(10, 10)}}));
    EXPECT_EQ(overlay->m_hoveredBrowser.Get(), right.Get());
}

// Mouse moves reach each page at most at the mouse event rate; a rate below 1 limits nothing.
TEST_F(OverlayInputTest, MovesAreLimitedToTheMouseEventRate) {
    struct Case {
        float rate;
        DWORD apart;
        std::size_t moves;
    };
    for (const Case& c : {Case{30, 10, 1}, Case{30, 40, 2}, Case{0.5f, 10, 2}, Case{0, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.apart);
        ReleaseOverlayPages();
        SetUp();
        dialog.m_settings.m_sourceMouseEventRate = c.rate;
        Route(WM_MOUSEMOVE, At(1, 1));
        clock.Advance(c.apart);
        Route(WM_MOUSEMOVE, At(2, 2));
        std::size_t moves = 0;
        for (const Input& input : overlayBrowser->Inputs()) {
            moves += input.message == WM_MOUSEMOVE ? 1 : 0;
        }
        EXPECT_EQ(moves, c.moves);
        overlayBrowser = new LockedRecordingBrowser;
    }
}

// In mouse-capture mode the fake cursor follows the mouse and stands for it: a move past the
// screen's edge leaves its tip on the last column of the monitor that held it, and every mouse
// event reaches the overlay at the tip.
TEST_F(OverlayInputTest, TheFakeCursorStaysOnItsMonitor) {
    RegisterLayeredPopupTemplate();
    {
        CAutoLock lock(&dialog.m_overlayWindows.lock);
        dialog.m_overlayWindows.fakeCursor = std::make_unique<CFakeCursor>();
    }
    CFakeCursor& fakeCursor = *dialog.m_overlayWindows.fakeCursor;
    ASSERT_TRUE(fakeCursor.Create(kLayeredPopupTemplate, nullptr));
    fakeCursor.LoadCursorImage(32512, TRUE);
    fakeCursor.MoveHotSpotTo(POINT{1850, 500});
    SetCursorPos(1000, 500);
    Route(WM_MOUSEMOVE, At(1100, 520), 1);
    RECT window{};
    GetWindowRect(fakeCursor.m_hWnd, &window);
    const POINT hotSpot = fakeCursor.ScaledHotSpot();
    EXPECT_EQ(window.left + hotSpot.x, 1919);
    EXPECT_EQ(window.top + hotSpot.y, 520);
    EXPECT_EQ(overlayBrowser->Inputs().back(), (Input{WM_MOUSEMOVE, 0, At(1919, 520)}));
    Route(WM_LBUTTONDOWN, At(5, 5), 1);
    EXPECT_EQ(overlayBrowser->Inputs().back(), (Input{WM_LBUTTONDOWN, 0, At(1919, 520)}));
    ReleaseOverlayPages();
    fakeCursor.DestroyWindow();
}

// An overlay without a browser or without its component gets nothing.
TEST_F(OverlayInputTest, AnOverlayWithoutItsBrowserGetsNothing) {
    overlay->m_browser.Reset();
    Route(WM_LBUTTONDOWN, At(1, 1));
    EXPECT_TRUE(overlayBrowser->Inputs().empty());
}

}  // namespace game_hook_overlay_input_test
