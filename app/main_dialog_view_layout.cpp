// Placing each view's windows: the preview, and below it the scene panel (or the HTML panel that
// stands for it), in the view's host window. A view hosted by an HTML dialog, or any view while
// the free control mode is 2, goes where its layout rectangle says; mode 1 only sizes the preview
// and leaves its place to the user.
#include "app/main_dialog.h"
#include "app/view_layout.h"
#include "htmlui/control_html_dlg.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/video_dlg.h"

namespace {

constexpr UINT kKeepZOrder = SWP_NOACTIVATE | SWP_NOZORDER;

void MoveTo(HWND window, const RECT& rect) {
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, kKeepZOrder);
}

HWND HtmlPanelWindow(const CVideoDlg& preview) {
    return preview.m_viewHtmlWindow != nullptr ? preview.m_viewHtmlWindow->m_hWnd : nullptr;
}

// The HTML panel fills the host behind the preview; the preview sits at the layout rectangle.
void PlaceAtLayoutRectangle(CHaldorView& view, HWND host) {
    const HWND preview = view.m_videoDlg->m_hWnd;
    const HWND htmlPanel = HtmlPanelWindow(*view.m_videoDlg);
    if (htmlPanel != nullptr) {
        RECT client{};
        GetClientRect(host, &client);
        SetWindowPos(htmlPanel, preview, 0, 0, client.right, client.bottom, SWP_NOACTIVATE);
    }
    view.m_viewportWidth = view.m_layoutRect.right - view.m_layoutRect.left;
    view.m_viewportHeight = view.m_layoutRect.bottom - view.m_layoutRect.top;
    MoveTo(preview, view.m_layoutRect);
}

// Resizes the host so that its client area holds the total size. A host of that size already is
// left alone: its size report would come back as this view's client size and lay it out again.
void SizeHostToTotal(HWND host, const CHaldorView& view) {
    RECT window{};
    RECT client{};
    if (!GetWindowRect(host, &window) || !GetClientRect(host, &client) ||
        (client.right == view.m_totalWidth && client.bottom == view.m_totalHeight)) {
        return;
    }
    const LONG frameWidth = (window.right - window.left) - client.right;
    const LONG frameHeight = (window.bottom - window.top) - client.bottom;
    SetWindowPos(host, nullptr, 0, 0, view.m_totalWidth + frameWidth,
                 view.m_totalHeight + frameHeight, kKeepZOrder | SWP_NOMOVE);
}

}  // namespace

INT CHaldorDlg::LayoutView(CHaldorView& view) {
    if (view.m_videoDlg == nullptr) {
        return 0;
    }
    const HWND host = view.GetHostWindow();
    const HWND preview = view.m_videoDlg->m_hWnd;
    if (m_freeControlMode == 2 || view.m_htmlHost != nullptr) {
        PlaceAtLayoutRectangle(view, host);
        return 0;
    }
    const INT outputWidth = static_cast<INT>(OutputWidth());
    const INT outputHeight = static_cast<INT>(OutputHeight());
    ComputeViewRectangles(view, outputWidth, outputHeight);
    if (m_freeControlMode == 1) {
        const bool ownSize = view.m_viewportWidth != 0 && view.m_viewportHeight != 0;
        ::SetWindowPos(preview, nullptr, 0, 0, ownSize ? view.m_viewportWidth : outputWidth,
                       ownSize ? view.m_viewportHeight : outputHeight, kKeepZOrder | SWP_NOMOVE);
        return 0;
    }
    SizeHostToTotal(host, view);
    MoveTo(preview, view.m_previewRect);
    // The native scene panel has no window of its own yet; the HTML panel stands for it.
    if (const HWND htmlPanel = HtmlPanelWindow(*view.m_videoDlg); htmlPanel != nullptr) {
        MoveTo(htmlPanel, view.m_panelRect);
    }
    return 0;
}

INT CHaldorDlg::LayoutAllViews() {
    for (const auto& view : m_views) {
        if (view != nullptr) {
            LayoutView(*view);
        }
    }
    return 0;
}
