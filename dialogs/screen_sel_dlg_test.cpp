// The region picker, driven by a user's pointer over a frozen desktop with another program's
// window on it, and the monitor layout it starts from.
#include "dialogs/screen_sel_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "dialogs/monitor_layout.h"
#include "dialogs/native_dialog_templates.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/ui_test_support.h"

namespace {

using dialogs_testing::NativeDialogTest;
using dialogs_testing::Shown;
using haldor::mfc::testing::ScriptModalStep;
using haldor::ui::testing::ForeignWindow;
using haldor::ui::testing::InjectPointer;
using haldor::ui::testing::PointerAction;
using haldor::ui::testing::SimulatedMonitor;

constexpr DWORD kEditorProcess = 0x7FFF0401;

SimulatedMonitor Monitor(RECT rect, const char16_t* name, bool primary = false) {
    return SimulatedMonitor{rect, rect, name, 96, primary};
}

LONG Area(const RECT& rect) {
    return (rect.right - rect.left) * (rect.bottom - rect.top);
}

TEST(MonitorLayoutTest, TheBoundsHoldEveryMonitorAndTheRestIsUncovered) {
    haldor::ui::testing::SetMonitors({Monitor({0, 0, 1920, 1080}, u"\\\\.\\DISPLAY1", true),
                                      Monitor({1920, 0, 3200, 1024}, u"\\\\.\\DISPLAY2")});
    MonitorLayout layout;
    layout.Refresh();
    ASSERT_EQ(layout.m_monitors.size(), 2u);
    EXPECT_EQ(layout.m_monitors[1].m_monitorRect.left, 1920);
    EXPECT_EQ(layout.m_bounds.right - layout.m_bounds.left, 3200);
    EXPECT_EQ(layout.m_bounds.bottom - layout.m_bounds.top, 1080);
    ASSERT_EQ(layout.m_uncovered.size(), 1u);
    const RECT& below = layout.m_uncovered[0];
    EXPECT_EQ(below.left, 1920);
    EXPECT_EQ(below.top, 1024);
    EXPECT_EQ(below.right - below.left, 1280);
    EXPECT_EQ(below.bottom - below.top, 56);

    // Two by two with a gap between the columns and one place empty: the uncovered parts are
    // exactly what the monitors leave, without overlaps.
    haldor::ui::testing::SetMonitors({Monitor({0, 0, 100, 100}, u"A", true),
                                      Monitor({110, 0, 210, 100}, u"B"),
                                      Monitor({0, 100, 100, 200}, u"C")});
    layout.Refresh();
    EXPECT_EQ(Area(layout.m_bounds), 210 * 200);
    LONG uncovered = 0;
    for (std::size_t i = 0; i < layout.m_uncovered.size(); ++i) {
        const RECT& part = layout.m_uncovered[i];
        uncovered += Area(part);
        for (const MonitorEntry& monitor : layout.m_monitors) {
            const RECT& m = monitor.m_monitorRect;
            EXPECT_FALSE(m.left < part.right && part.left < m.right && m.top < part.bottom &&
                         part.top < m.bottom);
        }
        for (std::size_t j = i + 1; j < layout.m_uncovered.size(); ++j) {
            const RECT& other = layout.m_uncovered[j];
            EXPECT_FALSE(other.left < part.right && part.left < other.right &&
                         other.top < part.bottom && part.top < other.bottom);
        }
    }
    EXPECT_EQ(uncovered, 210 * 200 - 3 * 100 * 100);
    haldor::ui::testing::SetMonitors({});
}

TEST(ScreenSelLumaTest, GreyIsStudioRangeLuma) {
    EXPECT_EQ(CScreenSelDlg::Luma(255, 255, 255), 233);
    EXPECT_EQ(CScreenSelDlg::Luma(0, 0, 0), 16);
    EXPECT_EQ(CScreenSelDlg::Luma(255, 0, 0), 16 + 65);
    EXPECT_EQ(CScreenSelDlg::Luma(0, 0, 255), 16 + 24);
}

// One 800 x 600 monitor showing the plain desktop, and an editor window at (20, 10)-(300, 300)
// whose client area is (24, 34)-(296, 296): the picker covers the screen, so its positions are
// screen positions.
class ScreenSelTest : public NativeDialogTest {
protected:
    void SetUp() override {
        NativeDialogTest::SetUp();
        haldor::ui::testing::SetMonitors({Monitor({0, 0, 800, 600}, u"\\\\.\\DISPLAY1", true)});
        // The fixture's picker was made before the monitors changed.
        picker.m_desktopLayout.Refresh();
        process_testing::SetFakeProcesses(
            {{.id = kEditorProcess, .imagePath = u"\\Device\\HarddiskVolume1\\editor.exe"}});
        ForeignWindow editor;
        editor.className = u"Editor";
        editor.title = u"Notes";
        editor.processId = kEditorProcess;
        editor.rect = RECT{20, 10, 300, 300};
        editor_ = haldor::ui::testing::CreateForeignWindow(editor);
        ASSERT_TRUE(haldor::ui::testing::SetNonClientFrame(editor_, RECT{4, 24, 4, 4}));
    }
    void TearDown() override {
        haldor::ui::testing::DestroyForeignWindow(editor_);
        process_testing::ResetProcesses();
        haldor::ui::testing::SetMonitors({});
        NativeDialogTest::TearDown();
    }

    // Runs the picker with the user's steps: each step's pointer actions, then a look at what
    // the picker shows when `look` is set.
    struct Step {
        std::vector<std::pair<PointerAction, POINT>> actions;
        std::function<void(const Shown&)> look;
    };
    INT_PTR Pick(std::vector<Step> steps) {
        for (const Step& step : steps) {
            ScriptModalStep([step](CDialog& running) {
                if (step.look) {
                    step.look(Shown(running.m_hWnd));
                }
                for (const auto& [action, point] : step.actions) {
                    InjectPointer(action, point);
                }
            });
        }
        return picker.DoModal();
    }
    static Step Do(std::vector<std::pair<PointerAction, POINT>> actions) {
        return Step{std::move(actions), nullptr};
    }
    static Step Look(std::function<void(const Shown&)> look) { return Step{{}, std::move(look)}; }

    HWND editor_ = nullptr;
    CScreenSelDlg picker;
};

TEST_F(ScreenSelTest, ADragInsideAClientAreaSelectsBothCornersRelativeToIt) {
    EXPECT_EQ(Pick({Do({{PointerAction::kMove, {100, 100}},
                        {PointerAction::kLeftDown, {100, 100}},
                        {PointerAction::kMove, {50, 40}},
                        {PointerAction::kLeftUp, {50, 40}}})}),
              IDOK);
    EXPECT_EQ(picker.m_targetWindow, editor_);
    EXPECT_EQ(picker.m_clientArea, 1);
    EXPECT_EQ(picker.m_banding, 1);
    // (50, 40)-(101, 101) on the screen, from the client area's corner (24, 34).
    EXPECT_EQ(picker.m_selection.left, 26);
    EXPECT_EQ(picker.m_selection.top, 6);
    EXPECT_EQ(picker.m_selection.right, 77);
    EXPECT_EQ(picker.m_selection.bottom, 67);
}

TEST_F(ScreenSelTest, ADragAcrossAWindowsEdgeIsAScreenRectangle) {
    EXPECT_EQ(Pick({Do({{PointerAction::kMove, {100, 100}},
                        {PointerAction::kLeftDown, {100, 100}},
                        {PointerAction::kMove, {350, 350}},
                        {PointerAction::kLeftUp, {350, 350}}})}),
              IDOK);
    EXPECT_EQ(picker.m_targetWindow, nullptr);
    EXPECT_TRUE(picker.m_desktopName.IsEmpty());
    EXPECT_EQ(picker.m_selection.left, 100);
    EXPECT_EQ(picker.m_selection.right, 351);
}

// Two pixels after the press are still a click, which keeps the hover's pick; three start a band.
TEST_F(ScreenSelTest, TwoPixelsAreAClickAndThreeARubberBand) {
    for (const LONG moved : {2, 3}) {
        SCOPED_TRACE(moved);
        CScreenSelDlg run;
        ScriptModalStep([moved](CDialog&) {
            InjectPointer(PointerAction::kMove, {100, 100});
            InjectPointer(PointerAction::kLeftDown, {100, 100});
            InjectPointer(PointerAction::kMove, {100 + moved, 100});
            InjectPointer(PointerAction::kLeftUp, {100 + moved, 100});
        });
        ASSERT_EQ(run.DoModal(), IDOK);
        EXPECT_EQ(run.m_banding, moved > 2 ? 1 : 0);
        EXPECT_EQ(run.m_targetWindow, editor_);
        EXPECT_EQ(run.m_clientArea, 1);
        EXPECT_EQ(run.m_selection.right - run.m_selection.left, moved > 2 ? 4 : 0);
    }
}

TEST_F(ScreenSelTest, AClickPicksTheWindowOrItsClientAreaOrTheMonitor) {
    struct Case {
        POINT at;
        bool window;
        int clientArea;
    };
    const Case cases[] = {
        {{100, 20}, true, 0},    // the title bar
        {{100, 100}, true, 1},   // the client area
        {{600, 450}, false, 0},  // the bare desktop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        CScreenSelDlg run;
        ScriptModalStep([&c](CDialog&) {
            InjectPointer(PointerAction::kMove, c.at);
            InjectPointer(PointerAction::kLeftDown, c.at);
            InjectPointer(PointerAction::kLeftUp, c.at);
        });
        ASSERT_EQ(run.DoModal(), IDOK);
        EXPECT_EQ(run.m_targetWindow, c.window ? editor_ : nullptr);
        EXPECT_EQ(run.m_clientArea, c.clientArea);
        EXPECT_TRUE(haldor::ui::IsEmptyRect(run.m_selection));
        EXPECT_EQ(run.m_desktopName.IsEmpty(), c.window);
    }
}

TEST_F(ScreenSelTest, ARightClickCancels) {
    EXPECT_EQ(Pick({Do({{PointerAction::kMove, {100, 100}},
                        {PointerAction::kRightDown, {100, 100}},
                        {PointerAction::kRightUp, {100, 100}}})}),
              IDCANCEL);
}

// The pick shows in colour inside three red frames, the rest of the desktop in grey, with a
// red cross through the pointer and its position in a label beside it.
TEST_F(ScreenSelTest, ThePickShowsInColourAndTheRestInGrey) {
    const COLORREF desktop = RGB(0x3A, 0x6E, 0xA5);
    const BYTE grey = CScreenSelDlg::Luma(0x3A, 0x6E, 0xA5);
    const COLORREF red = RGB(0xFF, 0, 0);
    Pick({Do({{PointerAction::kMove, {100, 100}}}), Look([&](const Shown& shown) {
              EXPECT_EQ(shown.Width(), 800);
              EXPECT_EQ(shown.At(150, 200), desktop);                // inside the client area
              EXPECT_EQ(shown.At(700, 500), RGB(grey, grey, grey));  // outside it
              for (const int by : {1, 2, 3}) {
                  EXPECT_EQ(shown.At(24 - by, 200), red) << by;
              }
              EXPECT_EQ(shown.At(100, 250), red);  // the cross
              EXPECT_EQ(shown.At(250, 100), red);
              EXPECT_EQ(shown.At(110, 110), RGB(0, 0, 0));  // the label's border
          }),
          Do({{PointerAction::kRightDown, {100, 100}}, {PointerAction::kRightUp, {100, 100}}})});
}

// Near the right and bottom edges the label goes left of and above the pointer.
TEST_F(ScreenSelTest, TheLabelFlipsAtTheMonitorsEdges) {
    const POINT corner{795, 595};
    Pick({Do({{PointerAction::kMove, corner}}), Look([&](const Shown& shown) {
              EXPECT_NE(shown.At(corner.x + 2, corner.y + 2), RGB(0, 0, 0));
              EXPECT_EQ(shown.At(corner.x - 11, corner.y - 11), RGB(0, 0, 0));  // its corner
          }),
          Do({{PointerAction::kRightDown, corner}, {PointerAction::kRightUp, corner}})});
}

}  // namespace
