#include "htmlui/html_dialog_frame_paint.h"

#include "htmlui/control_html_dlg.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/window_dc.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// The region to paint through, or null when it could not be formed: the whole frame, or a copy
// of the given region, since the window DC takes what it is given.
HRGN FormPaintRegion(HRGN region, const RECT& window, const RECT& client) {
    HRGN formed = CreateRectRgnIndirect(&window);
    if (formed == nullptr) {
        return nullptr;
    }
    int kind = RGN_ERROR;
    if (region == WholeFrameRegion()) {
        HRGN inside = CreateRectRgnIndirect(&client);
        kind = inside != nullptr ? CombineRgn(formed, formed, inside, RGN_XOR) : RGN_ERROR;
        if (inside != nullptr) {
            DeleteRgn(inside);
        }
    } else {
        kind = CombineRgn(formed, region, nullptr, RGN_COPY);
    }
    if (kind == RGN_ERROR) {
        DeleteRgn(formed);
        return nullptr;
    }
    return formed;
}

}  // namespace

void PaintWindowFrame(HWND window, HRGN region, COLORREF colour) {
    RECT windowRect{};
    RECT clientRect{};
    if (!GetWindowRect(window, &windowRect) || !GetClientRect(window, &clientRect)) {
        return;
    }
    POINT clientTopLeft{clientRect.left, clientRect.top};
    POINT clientBottomRight{clientRect.right, clientRect.bottom};
    ClientToScreen(window, &clientTopLeft);
    ClientToScreen(window, &clientBottomRight);
    const RECT clientOnScreen{clientTopLeft.x, clientTopLeft.y, clientBottomRight.x,
                              clientBottomRight.y};

    HRGN paintRegion = FormPaintRegion(region, windowRect, clientOnScreen);
    HDC dc = GetDCEx(window, paintRegion,
                     DCX_WINDOW | DCX_CACHE | DCX_INTERSECTRGN | DCX_LOCKWINDOWUPDATE);
    if (dc == nullptr) {
        if (paintRegion != nullptr) {
            DeleteRgn(paintRegion);
        }
        return;
    }
    const RECT wholeWindow{0, 0, windowRect.right - windowRect.left,
                           windowRect.bottom - windowRect.top};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &wholeWindow, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

void CControlHtmlDlg::PaintFrame(HRGN region) {
    PaintWindowFrame(m_hWnd, region, m_backgroundColour);
}

LRESULT CControlHtmlDlg::OnNcPaintMessage(WPARAM wParam, LPARAM /*lParam*/) {
    if ((m_mode & kHtmlDialogPaintsFrame) == 0) {
        return Default();
    }
    PaintFrame(reinterpret_cast<HRGN>(wParam));
    return 0;
}

LRESULT CControlHtmlDlg::OnNcActivateMessage(WPARAM /*wParam*/, LPARAM lParam) {
    if ((m_mode & kHtmlDialogPaintsFrame) == 0) {
        return Default();
    }
    // -1 asks for the new state without repainting the frame.
    if (lParam != -1) {
        PaintFrame(reinterpret_cast<HRGN>(lParam));
    }
    return 0;
}
