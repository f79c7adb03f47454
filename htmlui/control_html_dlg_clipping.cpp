// A page may clip its dialog to a rectangle of the screen: the window shows only where its
// client area and that rectangle meet. The client rectangle follows every move and resize, and a
// resize describes the offscreen scene again.
#include <algorithm>

#include "htmlui/control_html_dlg.h"
#include "platform/ui/regions.h"

void CControlHtmlDlg::SetClippingRect(const RECT& clip) {
    CAutoLock lock(&m_clippingLock);
    m_clippingRect = clip;
    ApplyClippingRect();
}

void CControlHtmlDlg::ApplyClippingRect() {
    // Page calls clip from the browser's threads: the window is read as the queue knows it.
    const HWND window = BoundWindow();
    if (window == nullptr) {
        return;
    }
    if (m_clippingRect.left >= m_clippingRect.right ||
        m_clippingRect.top >= m_clippingRect.bottom) {
        ::SetWindowRgn(window, nullptr, FALSE);
        return;
    }
    RECT shown{std::max(m_clientRect.left, m_clippingRect.left),
               std::max(m_clientRect.top, m_clippingRect.top),
               std::min(m_clientRect.right, m_clippingRect.right),
               std::min(m_clientRect.bottom, m_clippingRect.bottom)};
    if (shown.left >= shown.right || shown.top >= shown.bottom) {
        shown = RECT{};
    } else {
        shown = {shown.left - m_clientRect.left, shown.top - m_clientRect.top,
                 shown.right - m_clientRect.left, shown.bottom - m_clientRect.top};
    }
    ::SetWindowRgn(window, ::CreateRectRgnIndirect(&shown), FALSE);
}

void CControlHtmlDlg::OnMove(int x, int y) {
    CCefDialog::OnMove(x, y);
    CAutoLock lock(&m_clippingLock);
    m_clientRect = {x, y, x + (m_clientRect.right - m_clientRect.left),
                    y + (m_clientRect.bottom - m_clientRect.top)};
    ApplyClippingRect();
}

void CControlHtmlDlg::OnSize(UINT type, int cx, int cy) {
    CCefDialog::OnSize(type, cx, cy);
    {
        CAutoLock lock(&m_clippingLock);
        m_clientRect.right = m_clientRect.left + cx;
        m_clientRect.bottom = m_clientRect.top + cy;
        ApplyClippingRect();
    }
    UpdateOffscreenScene();
}
