// A page may clip its dialog to a rectangle of the screen: the window shows only where its
// client area and that rectangle meet. The client rectangle follows every move and resize, and a
// resize describes the offscreen scene again.
#include <algorithm>
#include <optional>

#include "htmlui/control_html_dlg.h"
#include "platform/ui/regions.h"

namespace {

// The window's region for a client rectangle and a clipping rectangle in screen coordinates, in
// client coordinates; none when nothing is clipped.
std::optional<RECT> ClippedRegion(const RECT& client, const RECT& clip) {
    if (clip.left >= clip.right || clip.top >= clip.bottom) {
        return std::nullopt;
    }
    const RECT shown{std::max(client.left, clip.left), std::max(client.top, clip.top),
                     std::min(client.right, clip.right), std::min(client.bottom, clip.bottom)};
    if (shown.left >= shown.right || shown.top >= shown.bottom) {
        return RECT{};
    }
    return RECT{shown.left - client.left, shown.top - client.top, shown.right - client.left,
                shown.bottom - client.top};
}

}  // namespace

void CControlHtmlDlg::SetClippingRect(const RECT& clip) {
    {
        CAutoLock lock(&m_clippingLock);
        m_clippingRect = clip;
        ++m_clippingChanges;
    }
    ApplyClippingRect();
}

void CControlHtmlDlg::ApplyClippingRect() {
    // Page calls clip from the browser's threads: the window is read as the queue knows it.
    const HWND window = BoundWindow();
    if (window == nullptr) {
        return;
    }
    // A region computed from an older pair of rectangles is set again from the newest, so the
    // last change wins whichever thread sets its region last.
    for (;;) {
        std::optional<RECT> region;
        unsigned changes = 0;
        {
            CAutoLock lock(&m_clippingLock);
            region = ClippedRegion(m_clientRect, m_clippingRect);
            changes = m_clippingChanges;
        }
        ::SetWindowRgn(window, region ? ::CreateRectRgnIndirect(&*region) : nullptr, FALSE);
        CAutoLock lock(&m_clippingLock);
        if (changes == m_clippingChanges) {
            return;
        }
    }
}

void CControlHtmlDlg::OnMove(int x, int y) {
    CCefDialog::OnMove(x, y);
    {
        CAutoLock lock(&m_clippingLock);
        m_clientRect = {x, y, x + (m_clientRect.right - m_clientRect.left),
                        y + (m_clientRect.bottom - m_clientRect.top)};
        ++m_clippingChanges;
    }
    ApplyClippingRect();
}

void CControlHtmlDlg::OnSize(UINT type, int cx, int cy) {
    CCefDialog::OnSize(type, cx, cy);
    {
        CAutoLock lock(&m_clippingLock);
        m_clientRect.right = m_clientRect.left + cx;
        m_clientRect.bottom = m_clientRect.top + cy;
        ++m_clippingChanges;
    }
    ApplyClippingRect();
    UpdateOffscreenScene();
}
