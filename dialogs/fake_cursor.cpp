#include "dialogs/fake_cursor.h"

#include <utility>

#include "common/util/window_dpi.h"
#include "dialogs/layered_popup_template.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/module/modules.h"
#include "platform/picture/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace {

// Resource ids are 16-bit: a larger number would be taken for the address of a name.
constexpr UINT kLargestCursorId = 0xFFFF;

// The loaded cursor with its hot spot, or none.
struct LoadedCursor {
    HCURSOR cursor = nullptr;
    ICONINFO info{};
    DWORD error = ERROR_SUCCESS;
};

LoadedCursor LoadCursorWithHotSpot(HMODULE module, UINT id) {
    LoadedCursor loaded;
    if (id > kLargestCursorId) {
        loaded.error = ERROR_RESOURCE_NAME_NOT_FOUND;
        return loaded;
    }
    loaded.cursor = LoadCursorW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    if (loaded.cursor != nullptr && !GetIconInfo(loaded.cursor, &loaded.info)) {
        loaded.cursor = nullptr;
    }
    if (loaded.cursor == nullptr) {
        loaded.error = GetLastError();
        return loaded;
    }
    // The picture bitmaps are the caller's; only the hot spot is kept.
    if (loaded.info.hbmMask != nullptr) {
        DeleteObject(loaded.info.hbmMask);
    }
    if (loaded.info.hbmColor != nullptr) {
        DeleteObject(loaded.info.hbmColor);
    }
    loaded.info.hbmMask = nullptr;
    loaded.info.hbmColor = nullptr;
    return loaded;
}

// A transparent 32-bit picture of `size`, top row first, selected into a new memory DC.
struct CursorCanvas {
    explicit CursorCanvas(SIZE size) : screen(GetDC(nullptr)), memory(CreateCompatibleDC(screen)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        previous = SelectObject(memory, bitmap);
    }
    ~CursorCanvas() {
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    CursorCanvas(const CursorCanvas&) = delete;
    CursorCanvas& operator=(const CursorCanvas&) = delete;

    HDC screen;
    HDC memory;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

}  // namespace

CFakeCursor::CFakeCursor(CWnd* parent)
    : CDialog(kLayeredPopupTemplate, parent),
      m_cursor(LoadCursorW(nullptr, IDC_ARROW)),
      m_cursorId(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(IDC_ARROW))) {
    GetIconInfo(m_cursor, &m_info);
}

CFakeCursor::~CFakeCursor() {
    if (m_cursorModule != nullptr) {
        FreeLibrary(m_cursorModule);
    }
}

HRESULT CFakeCursor::LoadCursorModule(const WCHAR* path) {
    HMODULE previous = nullptr;
    {
        CAutoLock lock(&m_lock);
        previous = std::exchange(m_cursorModule, nullptr);
    }
    if (previous != nullptr) {
        FreeLibrary(previous);
    }
    if (path == nullptr || *path == 0) {
        return S_OK;
    }
    const HMODULE module =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    CAutoLock lock(&m_lock);
    m_cursorModule = module;
    return S_OK;
}

HRESULT CFakeCursor::LoadCursorImage(UINT id, BOOL fromSystem) {
    HMODULE module = nullptr;
    {
        CAutoLock lock(&m_lock);
        module = fromSystem ? nullptr : m_cursorModule;
    }
    const LoadedCursor loaded = LoadCursorWithHotSpot(module, id);
    {
        CAutoLock lock(&m_lock);
        m_cursorId = id;
        m_cursor = loaded.cursor;
        m_info = loaded.info;
    }
    if (m_hWnd != nullptr) {
        Draw();
    }
    return loaded.cursor != nullptr ? S_OK : HRESULT_FROM_WIN32(loaded.error);
}

POINT CFakeCursor::ScaledHotSpot() {
    CAutoLock lock(&m_lock);
    return POINT{static_cast<LONG>(static_cast<int>(m_info.xHotspot) * m_drawnDpi / m_baseDpi),
                 static_cast<LONG>(static_cast<int>(m_info.yHotspot) * m_drawnDpi / m_baseDpi)};
}

void CFakeCursor::MoveHotSpotTo(POINT screen) {
    const POINT hotSpot = ScaledHotSpot();
    ::SetWindowPos(m_hWnd, nullptr, screen.x - hotSpot.x, screen.y - hotSpot.y, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
}

void CFakeCursor::Draw() {
    const HWND window = m_hWnd;
    RECT rect{};
    if (window == nullptr || !::GetWindowRect(window, &rect)) {
        return;
    }
    bool move = false;
    POINT position{};
    SIZE size{};
    {
        CAutoLock lock(&m_lock);
        if (m_targetDpi != m_drawnDpi) {
            // The hot spot stays on its screen point as the picture grows or shrinks.
            const int x = static_cast<int>(m_info.xHotspot);
            const int y = static_cast<int>(m_info.yHotspot);
            position.x = rect.left + x * m_drawnDpi / m_baseDpi - m_targetDpi * x / m_baseDpi;
            position.y = rect.top + y * m_drawnDpi / m_baseDpi - m_targetDpi * y / m_baseDpi;
            m_drawnDpi = m_targetDpi;
            move = true;
        }
        size.cx = GetSystemMetrics(SM_CXCURSOR) * m_drawnDpi / m_baseDpi;
        size.cy = GetSystemMetrics(SM_CYCURSOR) * m_drawnDpi / m_baseDpi;
    }
    // A cursor that did not load leaves the picture transparent.
    CursorCanvas canvas(size);
    if (const HCURSOR cursor = Cursor()) {
        DrawIconEx(canvas.memory, 0, 0, cursor, size.cx, size.cy, 0, nullptr,
                   DI_NORMAL | DI_COMPAT);
    }
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, canvas.screen, move ? &position : nullptr, &size, canvas.memory,
                        &source, 0, &blend, ULW_ALPHA);
}

HCURSOR CFakeCursor::Cursor() {
    CAutoLock lock(&m_lock);
    return m_cursor;
}

UINT CFakeCursor::CursorId() {
    CAutoLock lock(&m_lock);
    return m_cursorId;
}

int CFakeCursor::DrawnDpi() {
    CAutoLock lock(&m_lock);
    return m_drawnDpi;
}

BOOL CFakeCursor::OnInitDialog() {
    CDialog::OnInitDialog();
    if (Cursor() == nullptr) {
        return FALSE;
    }
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!GetWindowDpi(m_hWnd, &dpiX, &dpiY, MONITOR_DEFAULTTONEAREST) || dpiX == 0) {
        dpiX = kDefaultDpi;
    }
    {
        CAutoLock lock(&m_lock);
        m_drawnDpi = static_cast<int>(dpiX);
        m_targetDpi = m_drawnDpi;
        m_baseDpi = m_drawnDpi;
    }
    Draw();
    // The game keeps the focus.
    return FALSE;
}

LRESULT CFakeCursor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DPICHANGED) {
        {
            CAutoLock lock(&m_lock);
            m_targetDpi = HIWORD(wParam);
        }
        Draw();
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
