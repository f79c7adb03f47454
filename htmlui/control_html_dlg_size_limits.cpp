// How small the user may make an HTML dialog, and what it covers when maximized: with the
// maximize flags, exactly the monitor's work area or the whole monitor, its sizing border outside
// that area and its caption inside.
#include <optional>

#include "common/util/window_dpi.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/design_dpi.h"
#include "htmlui/html_dialog_window_flags.h"
#include "platform/picture/mul_div.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

std::optional<RECT> CControlHtmlDlg::MaximizedWindowRect(HMONITOR monitor) const {
    if ((m_mode & (kHtmlDialogMaximizeToWorkAreaFlag | kHtmlDialogMaximizeToMonitorFlag)) == 0) {
        return std::nullopt;
    }
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !::GetMonitorInfoW(monitor, &info)) {
        return std::nullopt;
    }
    RECT area = (m_mode & kHtmlDialogMaximizeToWorkAreaFlag) != 0 ? info.rcWork : info.rcMonitor;
    // Without the dialog frame no caption height is added: the caption lies inside the area.
    if (!::AdjustWindowRectEx(&area, GetStyle() & ~WS_DLGFRAME, FALSE, GetExStyle())) {
        return std::nullopt;
    }
    return area;
}

void CControlHtmlDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
    const SIZE minimum = m_minimumSize.Get();
    if (minimum.cx > 0 && minimum.cy > 0) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        const bool scaled = GetWindowDpi(m_hWnd, &dpiX, &dpiY, MONITOR_DEFAULTTONEAREST);
        info->ptMinTrackSize.x =
            scaled ? MulDiv(minimum.cx, static_cast<int>(dpiX), kDesignDpi) : minimum.cx;
        info->ptMinTrackSize.y =
            scaled ? MulDiv(minimum.cy, static_cast<int>(dpiY), kDesignDpi) : minimum.cy;
    }
    const HMONITOR monitor = ::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (const std::optional<RECT> area = MaximizedWindowRect(monitor)) {
        MONITORINFO monitorInfo{};
        monitorInfo.cbSize = sizeof(monitorInfo);
        ::GetMonitorInfoW(monitor, &monitorInfo);
        info->ptMaxSize = {area->right - area->left, area->bottom - area->top};
        info->ptMaxPosition = {area->left - monitorInfo.rcMonitor.left,
                               area->top - monitorInfo.rcMonitor.top};
    }
    CCefDialog::OnGetMinMaxInfo(info);
}

void CControlHtmlDlg::KeepMaximizedPlacement(WINDOWPOS& position) const {
    if (!::IsZoomed(m_hWnd)) {
        return;
    }
    RECT proposed{};
    GetWindowRect(&proposed);
    if ((position.flags & SWP_NOMOVE) == 0) {
        proposed = {position.x, position.y, position.x + (proposed.right - proposed.left),
                    position.y + (proposed.bottom - proposed.top)};
    }
    if ((position.flags & SWP_NOSIZE) == 0) {
        proposed.right = proposed.left + position.cx;
        proposed.bottom = proposed.top + position.cy;
    }
    const std::optional<RECT> area =
        MaximizedWindowRect(::MonitorFromRect(&proposed, MONITOR_DEFAULTTONEAREST));
    if (!area) {
        return;
    }
    position.x = area->left;
    position.y = area->top;
    position.cx = area->right - area->left;
    position.cy = area->bottom - area->top;
    position.flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
}
