#include "htmlui/border_dlg.h"

#include <algorithm>

#include "htmlui/design_dpi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/message_map.h"
#include "platform/picture/mul_div.h"
#include "platform/ui/monitors.h"
#include "platform/ui/regions.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

void RegisterBorderDialogTemplate() {
    haldor::mfc::DialogTemplate frame;
    frame.id = kBorderDlgTemplate;
    frame.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Painted after its siblings, so the page shows through it.
    frame.exStyle = WS_EX_TRANSPARENT;
    haldor::mfc::RegisterDialogTemplate(frame);
}

BEGIN_MESSAGE_MAP(CBorderDlg, CDialog)
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBorderDlg::CBorderDlg()
    : CDialog(kBorderDlgTemplate, nullptr),
      m_arrow(LoadCursorW(nullptr, IDC_ARROW)),
      m_northSouth(LoadCursorW(nullptr, IDC_SIZENS)),
      m_westEast(LoadCursorW(nullptr, IDC_SIZEWE)),
      m_northeastSouthwest(LoadCursorW(nullptr, IDC_SIZENESW)),
      m_northwestSoutheast(LoadCursorW(nullptr, IDC_SIZENWSE)) {}

BOOL CBorderDlg::Show(HWND target, int thickness) {
    if (m_hWnd == nullptr && !Create(kBorderDlgTemplate, CWnd::FromHandle(target))) {
        return FALSE;
    }
    RECT client{};
    ::GetClientRect(target, &client);
    MoveWindow(client, TRUE);
    m_target = target;
    m_thickness = thickness;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    UpdateFrameRegion(client.right - client.left, client.bottom - client.top);
    return TRUE;
}

void CBorderDlg::Hide() {
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void CBorderDlg::UpdateFrameRegion(int width, int height) {
    HRGN frame = CreateRectRgn(0, 0, width, height);
    // The inside is taken away only while there is one: a frame thicker than half the window
    // covers all of it, where the inside's corners would cross and cut a hole of their own.
    if (m_thickness * 2 < width && m_thickness * 2 < height) {
        HRGN inside =
            CreateRectRgn(m_thickness, m_thickness, width - m_thickness, height - m_thickness);
        CombineRgn(frame, frame, inside, RGN_XOR);
        DeleteRgn(inside);
    }
    SetWindowRgn(m_hWnd, frame, TRUE);
}

void CBorderDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    UpdateFrameRegion(cx, cy);
}

int CBorderDlg::EdgesAt(CPoint point) const {
    RECT client{};
    GetClientRect(&client);
    int edges = 0;
    if (point.x < client.left + m_edgeMargin) {
        edges |= kLeftEdge;
    } else if (point.x > client.right - m_edgeMargin) {
        edges |= kRightEdge;
    }
    if (point.y < client.top + m_edgeMargin) {
        edges |= kTopEdge;
    } else if (point.y > client.bottom - m_edgeMargin) {
        edges |= kBottomEdge;
    }
    return edges;
}

SIZE CBorderDlg::MinimumSize() const {
    SIZE minimum{m_minimumWidth, m_minimumHeight};
    if (m_scaleMinimumByDpi && m_target != nullptr) {
        // The window layer answers the DPI of the monitor that holds most of the target.
        const int dpi = static_cast<int>(GetDpiForWindow(m_target));
        if (dpi != 0) {
            minimum.cx = MulDiv(minimum.cx, dpi, kDesignDpi);
            minimum.cy = MulDiv(minimum.cy, dpi, kDesignDpi);
        }
    }
    return minimum;
}

void CBorderDlg::ResizeTarget(POINT screenPoint) {
    const LONG dx = screenPoint.x - m_pressPoint.x;
    const LONG dy = screenPoint.y - m_pressPoint.y;
    const SIZE minimum = MinimumSize();
    RECT rect = m_targetRectAtPress;
    if (m_edges & kLeftEdge) {
        rect.left = std::min(rect.left + dx, rect.right - minimum.cx);
    }
    if (m_edges & kRightEdge) {
        rect.right = std::max(rect.right + dx, rect.left + minimum.cx);
    }
    if (m_edges & kTopEdge) {
        rect.top = std::min(rect.top + dy, rect.bottom - minimum.cy);
    }
    if (m_edges & kBottomEdge) {
        rect.bottom = std::max(rect.bottom + dy, rect.top + minimum.cy);
    }
    ::MoveWindow(m_target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 TRUE);
}

void CBorderDlg::ShowEdgeCursor() const {
    HCURSOR cursor = m_arrow;
    switch (m_edges) {
        case kLeftEdge:
        case kRightEdge:
            cursor = m_westEast;
            break;
        case kTopEdge:
        case kBottomEdge:
            cursor = m_northSouth;
            break;
        case kLeftEdge | kTopEdge:
        case kRightEdge | kBottomEdge:
            cursor = m_northwestSoutheast;
            break;
        case kRightEdge | kTopEdge:
        case kLeftEdge | kBottomEdge:
            cursor = m_northeastSouthwest;
            break;
        default:
            break;
    }
    ::SetCursor(cursor);
}

void CBorderDlg::OnMouseMove(UINT flags, CPoint point) {
    if (!m_dragging) {
        m_edges = EdgesAt(point);
    } else if (m_edges != 0 && m_target != nullptr) {
        POINT screenPoint = point;
        ClientToScreen(&screenPoint);
        ResizeTarget(screenPoint);
    }
    ShowEdgeCursor();
    CDialog::OnMouseMove(flags, point);
}

void CBorderDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (m_target != nullptr) {
        ::GetWindowRect(m_target, &m_targetRectAtPress);
    }
    m_pressPoint = point;
    ClientToScreen(&m_pressPoint);
    if (m_edges != 0) {
        m_dragging = TRUE;
        ::SetCapture(m_hWnd);
    }
    CDialog::OnLButtonDown(flags, point);
}

void CBorderDlg::OnLButtonUp(UINT flags, CPoint point) {
    m_dragging = FALSE;
    ::ReleaseCapture();
    CDialog::OnLButtonUp(flags, point);
}

BOOL CBorderDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

bool IsPointOverWindow(HWND reference, HWND other, POINT point) {
    if (other == nullptr) {
        return false;
    }
    RECT rect{};
    if (!::GetWindowRect(other, &rect)) {
        return false;
    }
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ::ScreenToClient(reference, &topLeft);
    ::ScreenToClient(reference, &bottomRight);
    return point.x >= topLeft.x && point.x < bottomRight.x && point.y >= topLeft.y &&
           point.y < bottomRight.y;
}
