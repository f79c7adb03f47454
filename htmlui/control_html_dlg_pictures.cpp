// The pictures a page reads: source frames as image files, the crop of the last one, and the
// colours of screen points from a grab of the monitor that is reused for a second.
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "htmlui/control_html_dlg.h"
#include "htmlui/frame_auto_crop.h"
#include "htmlui/frame_image_encoding.h"
#include "platform/clock/clock.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/monitors.h"
#include "platform/ui/rect_math.h"

namespace {

// How long a screen grab serves the points inside it.
constexpr DWORD kScreenGrabReuseMs = 1000;

}  // namespace

HRESULT CControlHtmlDlg::KeepFrameAndEncode(CString& text, const BYTE* frame,
                                            const CString& imageType, LONG quality) {
    if (frame == nullptr) {
        return E_POINTER;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, frame, sizeof header);
    try {
        const std::size_t size = std::size_t{header.biSize} + header.biSizeImage;
        CAutoLock hold(&m_lastFrameLock);
        m_lastFrame.assign(frame, frame + size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return EncodeFrameToBase64Image(text, frame, imageType, quality);
}

HRESULT CControlHtmlDlg::ComputeAutoCrop(RECT* rectangle, int tolerance) {
    CAutoLock hold(&m_lastFrameLock);
    return ComputeFrameAutoCrop(m_lastFrame, tolerance, rectangle);
}

HRESULT CControlHtmlDlg::CaptureScreenRect(const RECT& rectangle) {
    if (haldor::ui::IsEmptyRect(rectangle)) {
        return E_INVALIDARG;
    }
    std::vector<uint32_t> pixels;
    try {
        if (!haldor::ui::GrabScreen(rectangle, &pixels)) {
            return E_FAIL;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    CAutoLock hold(&m_screenGrabLock);
    m_screenGrab.pixels = std::move(pixels);
    m_screenGrab.area = rectangle;
    m_screenGrab.tick = GetTickCount();
    return S_OK;
}

HRESULT CControlHtmlDlg::GetScreenPixel(POINT point, COLORREF* colour) {
    if (colour == nullptr) {
        return E_POINTER;
    }
    CAutoLock hold(&m_screenGrabLock);
    const bool fresh = !m_screenGrab.pixels.empty() &&
                       GetTickCount() - m_screenGrab.tick <= kScreenGrabReuseMs &&
                       haldor::ui::ContainsPoint(m_screenGrab.area, point);
    if (!fresh) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor) ||
            !haldor::ui::ContainsPoint(monitor.rcMonitor, point) ||
            FAILED(CaptureScreenRect(monitor.rcMonitor)) ||
            !haldor::ui::ContainsPoint(m_screenGrab.area, point)) {
            return E_FAIL;
        }
    }
    const RECT& area = m_screenGrab.area;
    const std::size_t width = static_cast<std::size_t>(area.right - area.left);
    const uint32_t pixel =
        m_screenGrab.pixels[static_cast<std::size_t>(point.y - area.top) * width +
                            static_cast<std::size_t>(point.x - area.left)];
    // BGRA in memory; a COLORREF holds red in its low byte.
    const BYTE blue = pixel & 0xFF;
    const BYTE green = (pixel >> 8) & 0xFF;
    const BYTE red = (pixel >> 16) & 0xFF;
    *colour = (COLORREF{blue} << 16) | (COLORREF{green} << 8) | red;
    return S_OK;
}
