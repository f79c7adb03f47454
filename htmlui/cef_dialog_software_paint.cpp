// A windowless browser's software frames, painted into the dialog.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "htmlui/cef_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/window_dc.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"

namespace {

// The frame as a bottom-up 32-bit DIB selected into a memory DC, freed with the object.
class FrameBitmap {
public:
    FrameBitmap(HDC screen, const BYTE* pixels, LONG width, LONG height)
        : m_dc(CreateCompatibleDC(screen)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // positive: the DIB's rows run bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biSizeImage =
            static_cast<DWORD>(static_cast<std::uint64_t>(width) * 4 * height);
        void* bits = nullptr;
        if (m_dc == nullptr) {
            return;
        }
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (m_bitmap == nullptr || bits == nullptr) {
            return;
        }
        DIBSECTION section{};
        GetObjectW(m_bitmap, sizeof section, &section);
        const std::size_t dibStride = static_cast<std::size_t>(section.dsBm.bmWidthBytes);
        const std::size_t frameStride = static_cast<std::size_t>(width) * 4;
        const std::size_t rowBytes = std::min(dibStride, frameStride);
        auto* dib = static_cast<BYTE*>(bits);
        for (LONG row = 0; row < height; ++row) {
            // The frame's row `row` from the top is the DIB's row `height - 1 - row` in memory.
            std::memcpy(dib + dibStride * static_cast<std::size_t>(height - 1 - row),
                        pixels + frameStride * static_cast<std::size_t>(row), rowBytes);
        }
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~FrameBitmap() {
        if (m_previous != nullptr) {
            SelectObject(m_dc, m_previous);
        }
        if (m_bitmap != nullptr) {
            DeleteObject(m_bitmap);
        }
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }
    FrameBitmap(const FrameBitmap&) = delete;
    FrameBitmap& operator=(const FrameBitmap&) = delete;

    bool IsReady() const { return m_previous != nullptr; }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace

HRESULT CCefDialog::OnPaintSoftware(const BYTE* pixels, LONG width, LONG height) {
    if (width <= 0 || height <= 0) {
        return S_OK;
    }
    if (pixels == nullptr) {
        return E_POINTER;
    }
    HDC screen = GetDC(nullptr);
    HRESULT painted = S_OK;
    {
        FrameBitmap frame(screen, pixels, width, height);
        if (!frame.IsReady()) {
            ReleaseDC(nullptr, screen);
            return E_OUTOFMEMORY;
        }
        // The window's actual style decides: a derived dialog may have turned layering off.
        if (GetExStyle() & WS_EX_LAYERED) {
            SIZE size{width, height};
            POINT origin{0, 0};
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            UpdateLayeredWindow(m_hWnd, screen, nullptr, &size, frame.Dc(), &origin, 0, &blend,
                                ULW_ALPHA);
        } else if (HDC window = GetWindowDC(m_hWnd)) {
            if (!BitBlt(window, 0, 0, width, height, frame.Dc(), 0, 0, SRCCOPY)) {
                painted = E_FAIL;
            }
            ReleaseDC(m_hWnd, window);
        } else {
            painted = E_FAIL;
        }
    }
    ReleaseDC(nullptr, screen);
    // A frame that reached no pixels is no success.
    return painted;
}
