// Where the views' previews and panels go, how the dialog places their windows, and views that
// an HTML dialog hosts.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "app/view_layout.h"
#include "htmlui/control_html_dlg.h"
#include "platform/mfc/cwnd.h"
#include "platform/ui/regions.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "scenes/video_dlg.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

TEST(ViewLayout, RectanglesFollowFitPanelAndPreviewSize) {
    struct Case {
        const char* name;
        BOOL fit;
        BOOL panelShown;
        INT previewWidth, previewHeight;  // in; 0 for the output size
        INT totalWidth, totalHeight;      // in when fitting, out otherwise
        RECT preview;
        RECT panel;
        INT outWidth, outHeight;  // the preview size afterwards
    };
    // Output 640 x 360; the scene panel is 500 x 100.
    const Case cases[] = {
        {"stacked, output size, panel",
         0,
         1,
         0,
         0,
         640,
         460,
         {0, 0, 640, 360},
         {0, 360, 640, 460},
         0,
         0},
        {"stacked, narrow preview centred over a wider panel",
         0,
         1,
         300,
         200,
         500,
         300,
         {100, 0, 400, 200},
         {0, 200, 500, 300},
         300,
         200},
        {"stacked, one zero side means the output size",
         0,
         0,
         300,
         0,
         640,
         360,
         {0, 0, 640, 360},
         {0, 360, 640, 460},
         300,
         0},
        {"stacked, no panel: the panel width does not count",
         0,
         0,
         300,
         200,
         300,
         200,
         {0, 0, 300, 200},
         {0, 200, 300, 300},
         300,
         200},
        {"fit, panel at the bottom, preview letterboxed above",
         1,
         1,
         0,
         0,
         800,
         550,
         {0, 0, 800, 450},
         {0, 450, 800, 550},
         800,
         450},
        {"fit, pillarboxed in a tall area",
         1,
         1,
         0,
         0,
         800,
         460,
         {80, 0, 720, 360},
         {0, 360, 800, 460},
         640,
         360},
        {"fit, no panel: it goes below the total",
         1,
         0,
         0,
         0,
         320,
         400,
         {0, 110, 320, 290},
         {0, 400, 500, 500},
         320,
         180},
        {"fit, the panel leaves no room",
         1,
         1,
         0,
         0,
         800,
         80,
         {-1, -1, 0, 0},
         {0, 0, 800, 100},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHaldorView view;
        view.m_fit = c.fit;
        view.m_panelShown = c.panelShown;
        view.m_scenePanelWidth = 500;
        view.m_scenePanelHeight = 100;
        view.m_viewportWidth = c.previewWidth;
        view.m_viewportHeight = c.previewHeight;
        if (c.fit) {
            view.m_clientWidth = static_cast<DWORD>(c.totalWidth);
            view.m_clientHeight = static_cast<DWORD>(c.totalHeight);
        }
        ComputeViewRectangles(view, 640, 360);
        EXPECT_TRUE(SameRect(view.m_previewRect, c.preview)) << Describe(view.m_previewRect);
        EXPECT_TRUE(SameRect(view.m_panelRect, c.panel)) << Describe(view.m_panelRect);
        EXPECT_EQ(view.m_totalWidth, c.totalWidth);
        EXPECT_EQ(view.m_totalHeight, c.totalHeight);
        EXPECT_EQ(view.m_viewportWidth, c.outWidth);
        EXPECT_EQ(view.m_viewportHeight, c.outHeight);
    }
}

// View 1 with a preview window inside its own host window.
class ViewWindowsTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog.m_settings.m_outputWidth = 640;
        dialog.m_settings.m_outputHeight = 360;
        auto made = std::make_unique<CHaldorView>();
        made->m_number = 1;
        made->m_active = 1;
        made->m_videoDlg = std::make_unique<CVideoDlg>(&dialog, made.get());
        host = haldor::ui::testing::CreateRecordingWindow();
        made->m_previewDialogWindow = host;
        made->m_videoDlg->Attach(
            haldor::ui::testing::CreateRecordingWindow(host, WS_CHILD | WS_VISIBLE));
        dialog.m_views.push_back(std::move(made));
    }
    void TearDown() override {
        DestroyWindow(view().m_videoDlg->Detach());
        DestroyWindow(host);
        dialog.m_views.clear();
        CWnd::DeleteTempMap();
    }
    CHaldorView& view() { return *dialog.m_views.front(); }
    RECT PreviewRect() {
        RECT rect{};
        GetWindowRect(view().m_videoDlg->m_hWnd, &rect);
        RECT hostRect{};
        GetWindowRect(host, &hostRect);
        return RECT{rect.left - hostRect.left, rect.top - hostRect.top, rect.right - hostRect.left,
                    rect.bottom - hostRect.top};
    }

    CHaldorDlg dialog;
    HWND host = nullptr;
};

TEST_F(ViewWindowsTest, DialogPlacedViewSizesItsHostToPreviewAndPanel) {
    view().m_viewportWidth = 320;
    view().m_viewportHeight = 180;
    view().m_panelShown = 1;
    view().m_scenePanelWidth = 400;
    view().m_scenePanelHeight = 60;
    EXPECT_EQ(dialog.LayoutAllViews(), 0);
    RECT client{};
    GetClientRect(host, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_TRUE(SameRect(PreviewRect(), RECT{40, 0, 360, 180})) << Describe(PreviewRect());
}

TEST_F(ViewWindowsTest, ModeOneOnlySizesThePreview) {
    dialog.m_freeControlMode = 1;
    SetWindowPos(view().m_videoDlg->m_hWnd, nullptr, 7, 9, 10, 10, SWP_NOZORDER);
    dialog.LayoutView(view());
    EXPECT_TRUE(SameRect(PreviewRect(), RECT{7, 9, 647, 369})) << Describe(PreviewRect());
    RECT client{};
    GetClientRect(host, &client);
    EXPECT_EQ(client.right, 300);  // as made
}

TEST_F(ViewWindowsTest, FreePlacedOrHostedViewsGoToTheirLayoutRectangle) {
    CControlHtmlDlg htmlDialog;
    for (const INT mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        dialog.m_freeControlMode = mode;
        // Mode 2 places every view; in the others only a hosted one.
        view().m_htmlHost = mode == 2 ? nullptr : &htmlDialog;
        view().m_layoutRect = RECT{5 + mode, 6, 105, 56};
        dialog.LayoutView(view());
        EXPECT_TRUE(SameRect(PreviewRect(), view().m_layoutRect)) << Describe(PreviewRect());
        EXPECT_EQ(view().m_viewportWidth, 100 - mode);
        EXPECT_EQ(view().m_viewportHeight, 50);
    }
    view().m_htmlHost = nullptr;
}

TEST_F(ViewWindowsTest, ViewsAreHandedOutWhenActive) {
    CHaldorView* found = nullptr;
    EXPECT_TRUE(dialog.GetViewRef(found, 0));
    EXPECT_EQ(found, &view());
    view().m_active = 0;
    found = nullptr;
    EXPECT_FALSE(dialog.GetViewRef(found, 0));
    EXPECT_FALSE(dialog.GetViewRef(found, 1));
    EXPECT_FALSE(dialog.GetViewRef(found, -1));
    EXPECT_EQ(found, nullptr);
}

TEST_F(ViewWindowsTest, AttachedViewTakesThePagesRectangleAndHoles) {
    CControlHtmlDlg first;
    CControlHtmlDlg second;
    first.Attach(haldor::ui::testing::CreateRecordingWindow());
    second.Attach(haldor::ui::testing::CreateRecordingWindow());
    first.m_viewportRects[0] = RECT{20, 30, 220, 130};
    first.m_viewportCutOuts[0] = u"0,0,10,10";
    const HWND preview = view().m_videoDlg->m_hWnd;
    view().m_videoDlg->m_viewHtmlWindow = &second;  // the view's own panel

    CHaldorView* found = nullptr;
    EXPECT_TRUE(dialog.GetViewForHtmlDialog(found, 0, &second));
    EXPECT_FALSE(dialog.GetViewForHtmlDialog(found, 0, &first));
    EXPECT_FALSE(dialog.AttachViewToHtmlDialog(1, &first));
    EXPECT_FALSE(dialog.AttachViewToHtmlDialog(0, nullptr));

    EXPECT_TRUE(dialog.AttachViewToHtmlDialog(0, &first));
    EXPECT_EQ(GetParent(preview), first.m_hWnd);
    RECT placed{};
    GetWindowRect(preview, &placed);
    RECT host{};
    GetWindowRect(first.m_hWnd, &host);
    EXPECT_EQ(placed.left - host.left, 20);
    EXPECT_EQ(placed.top - host.top, 30);
    EXPECT_EQ(placed.right - placed.left, 200);
    EXPECT_EQ(placed.bottom - placed.top, 100);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(preview, region), RGN_ERROR);
    EXPECT_FALSE(PtInRegion(region, 5, 5));
    EXPECT_TRUE(PtInRegion(region, 15, 5));
    DeleteRgn(region);
    found = nullptr;
    EXPECT_TRUE(dialog.GetViewForHtmlDialog(found, 0, &first));
    EXPECT_EQ(found, &view());
    EXPECT_FALSE(dialog.GetViewForHtmlDialog(found, 0, &second));  // no longer its own panel

    // Attaching again to the same dialog holds; another dialog is refused and changes nothing.
    EXPECT_TRUE(dialog.AttachViewToHtmlDialog(0, &first));
    second.m_viewportRects[0] = RECT{1, 1, 2, 2};
    EXPECT_FALSE(dialog.AttachViewToHtmlDialog(0, &second));
    EXPECT_EQ(view().m_htmlHost, &first);
    EXPECT_EQ(GetParent(preview), first.m_hWnd);
    EXPECT_EQ(view().m_layoutRect.left, 20);

    view().m_videoDlg->m_viewHtmlWindow = nullptr;
    view().m_htmlHost = nullptr;
    SetParent(preview, this->host);
    DestroyWindow(first.Detach());
    DestroyWindow(second.Detach());
}

TEST_F(ViewWindowsTest, ADetachedViewGoesBackToItsHostWithoutTheHoles) {
    CControlHtmlDlg borrower;
    CControlHtmlDlg other;
    borrower.Attach(haldor::ui::testing::CreateRecordingWindow());
    borrower.m_viewportRects[0] = RECT{20, 30, 220, 130};
    borrower.m_viewportCutOuts[0] = u"0,0,10,10";
    const HWND preview = view().m_videoDlg->m_hWnd;
    ASSERT_TRUE(dialog.AttachViewToHtmlDialog(0, &borrower));

    // Only the dialog that borrowed the window gives it back, for an active view in range.
    EXPECT_FALSE(dialog.DetachViewFromHtmlDialog(0, &other));
    EXPECT_FALSE(dialog.DetachViewFromHtmlDialog(0, nullptr));
    EXPECT_FALSE(dialog.DetachViewFromHtmlDialog(1, &borrower));
    EXPECT_FALSE(dialog.DetachViewFromHtmlDialog(-1, &borrower));
    view().m_active = 0;
    EXPECT_FALSE(dialog.DetachViewFromHtmlDialog(0, &borrower));
    view().m_active = 1;
    EXPECT_EQ(GetParent(preview), borrower.m_hWnd);

    EXPECT_TRUE(dialog.DetachViewFromHtmlDialog(0, &borrower));
    EXPECT_EQ(view().m_htmlHost, nullptr);
    EXPECT_EQ(GetParent(preview), host);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(preview, region), RGN_ERROR);
    DeleteRgn(region);
    // Laid out by the dialog again, at the top left of its host, in the size the page gave it.
    EXPECT_TRUE(SameRect(PreviewRect(), RECT{0, 0, 200, 100})) << Describe(PreviewRect());
    // Given back once only.
    EXPECT_FALSE(dialog.DetachViewFromHtmlDialog(0, &borrower));
    DestroyWindow(borrower.Detach());
}

}  // namespace
