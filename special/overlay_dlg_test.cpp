#include "special/overlay_dlg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "control/events/shell_page_test_support.h"
#include "dialogs/layered_popup_template.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/companions/overlay_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/kernel/threads.h"
#include "platform/ui/cursors.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace overlay_dlg_test {

using haldor::ui::testing::ForeignWindow;
using haldor::ui::testing::PumpUntilIdle;
using haldor::ui::testing::RaiseForeignWinEvent;

constexpr DWORD kGameProcess = 4242;
constexpr DWORD kGameThread = 4243;
const RECT kGameRect{100, 50, 740, 410};

class OverlayDlgTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterLayeredPopupTemplate();
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
        window = haldor::ui::testing::CreateRecordingWindow();
        main.emplace();
        main->m_hWnd = window;
        main->m_appEventQueue.SetPageHost(&page);
        game = haldor::ui::testing::CreateForeignWindow(Game(kGameRect));
        other = haldor::ui::testing::CreateForeignWindow(
            {.className = u"Other", .processId = 77, .threadId = 78, .rect = {0, 0, 50, 50}});
        overlay.emplace(&*main);
        ASSERT_TRUE(overlay->Create(kLayeredPopupTemplate, &*main));
        {
            CAutoLock lock(&main->m_overlayWindows.lock);
            overlay->m_flags = IZorvicOverlayComponent::kSecondOverlay;
        }
        PumpUntilIdle();
        page.scripts.clear();
    }
    void TearDown() override {
        overlay.reset();
        main->m_appEventQueue.SetPageHost(nullptr);
        main->m_hWnd = nullptr;
        main.reset();
        DestroyWindow(window);
        haldor::ui::testing::DestroyForeignWindow(game);
        haldor::ui::testing::DestroyForeignWindow(other);
        PumpUntilIdle();
        companions_testing::ResetCompanions();
        com_testing::ResetComClassTable();
    }

    static ForeignWindow Game(RECT rect) {
        return {.className = u"GameWindow",
                .processId = kGameProcess,
                .threadId = kGameThread,
                .rect = rect};
    }
    // `event` about `hwnd`, as the system raises it, delivered; the messages it took.
    std::size_t Raise(DWORD event, HWND hwnd) {
        RaiseForeignWinEvent(event, hwnd, kGameProcess, kGameThread);
        return PumpUntilIdle();
    }
    std::vector<std::u16string> TakeScripts() { return std::exchange(page.scripts, {}); }

    GlobalObjectsScope globals;
    RecordingShellPage page;
    HWND window = nullptr;
    HWND game = nullptr;
    HWND other = nullptr;
    std::optional<CHaldorDlg> main;
    std::optional<COverlayDlg> overlay;
};

// With a target in front the window lies over the target's client area and shows; without one
// it hides, and the page hears of it.
TEST_F(OverlayDlgTest, AttachingPlacesTheWindowOverItsTarget) {
    EXPECT_EQ(COverlayDlg(&*main).SetTarget(game), S_FALSE) << "no window yet";
    SetForegroundWindow(game);
    PumpUntilIdle();
    ASSERT_EQ(overlay->SetTarget(game), S_OK);
    RECT placed{};
    GetWindowRect(overlay->m_hWnd, &placed);
    EXPECT_EQ(placed.left, kGameRect.left);
    EXPECT_EQ(placed.top, kGameRect.top);
    EXPECT_EQ(placed.right, kGameRect.right);
    EXPECT_EQ(placed.bottom, kGameRect.bottom);
    EXPECT_TRUE(overlay->IsWindowVisible());
    EXPECT_TRUE(TakeScripts().empty()) << "showing is not told";

    ASSERT_EQ(overlay->SetTarget(nullptr), S_OK);
    EXPECT_FALSE(overlay->IsWindowVisible());
    EXPECT_EQ(TakeScripts(), std::vector<std::u16string>{u"OnOverlayShow(0, 1);"});
}

// A store app's frame is measured by the core window it holds.
TEST_F(OverlayDlgTest, AStoreAppFrameIsMeasuredByItsCoreWindow) {
    const HWND frame =
        haldor::ui::testing::CreateForeignWindow({.className = u"ApplicationFrameWindow",
                                                  .processId = 90,
                                                  .threadId = 91,
                                                  .rect = {0, 0, 1000, 800}});
    haldor::ui::testing::CreateForeignWindow({.className = u"Windows.UI.Core.CoreWindow",
                                              .processId = 92,
                                              .threadId = 93,
                                              .rect = {0, 30, 1000, 800},
                                              .parent = frame});
    ASSERT_EQ(overlay->SetTarget(frame), S_OK);
    RECT placed{};
    GetWindowRect(overlay->m_hWnd, &placed);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.bottom - placed.top, 770);
    overlay->SetTarget(nullptr);
    haldor::ui::testing::DestroyForeignWindow(frame);
}

// What each event of the target, or of the desktop, does to the window, and what the page hears.
TEST_F(OverlayDlgTest, TheWindowFollowsItsTargetsEvents) {
    SetForegroundWindow(game);
    PumpUntilIdle();
    ASSERT_EQ(overlay->SetTarget(game), S_OK);
    TakeScripts();
    const std::vector<std::u16string> hidden{u"OnOverlayShow(0, 1);"};
    struct Step {
        const char* what;
        DWORD event;
        HWND about;
        HWND foreground;  // made the foreground window first
        bool iconic;      // the game's state first
        bool visible;
        bool told;  // the page hears the window hide
    };
    const Step steps[] = {
        {"another window in front", EVENT_SYSTEM_FOREGROUND, other, other, false, false, true},
        {"the game in front", EVENT_SYSTEM_FOREGROUND, game, game, false, true, false},
        {"minimising starts", EVENT_SYSTEM_MINIMIZESTART, game, game, true, false, true},
        {"minimising ends in front", EVENT_SYSTEM_MINIMIZEEND, game, game, false, true, false},
        {"minimising starts again", EVENT_SYSTEM_MINIMIZESTART, game, game, true, false, true},
        {"minimising ends, not in front", EVENT_SYSTEM_MINIMIZEEND, game, other, false, false,
         false},
        {"switching starts", EVENT_SYSTEM_SWITCHSTART, nullptr, game, false, false, true},
        {"switching ends on the game", EVENT_SYSTEM_SWITCHEND, game, game, false, true, false},
        {"another window hides", EVENT_OBJECT_HIDE, other, game, false, true, false},
        {"the game hides", EVENT_OBJECT_HIDE, game, game, false, false, true},
        {"the game shows, iconic", EVENT_OBJECT_SHOW, game, game, true, false, false},
        {"the game shows", EVENT_OBJECT_SHOW, game, game, false, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ForeignWindow state = Game(kGameRect);
        state.iconic = step.iconic;
        haldor::ui::testing::SetForeignWindow(game, state);
        SetForegroundWindow(step.foreground);
        PumpUntilIdle();
        TakeScripts();
        Raise(step.event, step.about);
        EXPECT_EQ(overlay->IsWindowVisible() != FALSE, step.visible);
        EXPECT_EQ(TakeScripts(), step.told ? hidden : std::vector<std::u16string>{});
    }
}

// The target moving or changing size moves the window along and tells the component, as an
// update of the overlay window's own target.
TEST_F(OverlayDlgTest, ALocationChangeMovesTheWindowAndUpdatesTheComponent) {
    ComPtr<IZorvicOverlayComponent> component;
    ASSERT_EQ(CoCreateInstance(CLSID_ZorvicOverlayComponent, nullptr, CLSCTX_ALL,
                               uuidof<IZorvicOverlayComponent>(),
                               reinterpret_cast<void**>(component.GetAddressOf())),
              S_OK);
    {
        CAutoLock lock(&main->m_overlayWindows.lock);
        overlay->m_component = component;
    }
    ASSERT_EQ(overlay->SetTarget(game), S_OK);
    haldor::ui::testing::SetForeignWindow(game, Game({200, 100, 1000, 700}));
    Raise(EVENT_OBJECT_LOCATIONCHANGE, other);
    EXPECT_FALSE(overlay_testing::Inspect(component.Get())->target) << "not the target's";
    Raise(EVENT_OBJECT_LOCATIONCHANGE, game);
    RECT placed{};
    GetWindowRect(overlay->m_hWnd, &placed);
    EXPECT_EQ(placed.left, 200);
    EXPECT_EQ(placed.right, 1000);
    const auto target = overlay_testing::Inspect(component.Get())->target;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->window, overlay->m_hWnd);
    EXPECT_EQ(target->flags,
              IZorvicOverlayComponent::kTargetWindow | IZorvicOverlayComponent::kSecondOverlay);
    EXPECT_EQ(target->width, 800);
    EXPECT_EQ(target->height, 600);
    EXPECT_EQ(target->processId, 0u);
    overlay->SetTarget(nullptr);
    CAutoLock lock(&main->m_overlayWindows.lock);
    overlay->m_component.Reset();
}

// A destroyed target is forgotten; the window hides.
TEST_F(OverlayDlgTest, ADestroyedTargetIsForgotten) {
    SetForegroundWindow(game);
    PumpUntilIdle();
    ASSERT_EQ(overlay->SetTarget(game), S_OK);
    Raise(EVENT_OBJECT_DESTROY, game);
    EXPECT_EQ(overlay->Target(), nullptr);
    EXPECT_FALSE(overlay->IsWindowVisible());
    Raise(EVENT_SYSTEM_FOREGROUND, game);
    EXPECT_FALSE(overlay->IsWindowVisible());
}

// The cursor showing again over a game whose overlay takes the input is hidden; an overlay that
// lets input through leaves it.
TEST_F(OverlayDlgTest, TheCursorStaysHiddenOverAnOverlayThatTakesTheInput) {
    ASSERT_EQ(overlay->SetTarget(game), S_OK);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    overlay->ModifyStyleEx(0, WS_EX_TRANSPARENT);
    Raise(EVENT_OBJECT_SHOW, nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    overlay->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    Raise(EVENT_OBJECT_SHOW, nullptr);
    EXPECT_EQ(GetCursor(), nullptr);
    overlay->SetTarget(nullptr);
}

// The windows ask for the events they follow only, and only while one has a target.
TEST_F(OverlayDlgTest, OnlyTheEventsFollowedAreHooked) {
    const DWORD thread = GetCurrentThreadId();
    EXPECT_TRUE(haldor::ui::testing::WinEventHookRanges(thread).empty());
    ASSERT_EQ(overlay->SetTarget(game), S_OK);
    COverlayDlg second(&*main);
    ASSERT_TRUE(second.Create(kLayeredPopupTemplate, &*main));
    ASSERT_EQ(second.SetTarget(other), S_OK);
    EXPECT_EQ(Globals().overlayWindows.size(), 2u);
    const std::vector<std::pair<DWORD, DWORD>> followed = {
        {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
        {EVENT_SYSTEM_SWITCHSTART, EVENT_SYSTEM_MINIMIZEEND},
        {EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE},
        {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE}};
    EXPECT_EQ(haldor::ui::testing::WinEventHookRanges(thread), followed) << "one set for both";
    overlay->SetTarget(nullptr);
    EXPECT_EQ(haldor::ui::testing::WinEventHookRanges(thread), followed) << "one still follows";
    second.SetTarget(nullptr);
    EXPECT_TRUE(haldor::ui::testing::WinEventHookRanges(thread).empty());
}

}  // namespace overlay_dlg_test
