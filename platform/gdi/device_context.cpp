// Device contexts: creation, selection, the drawing state they keep, and the display.
#include <atomic>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi_handle_table.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_testing.h"

using gdi_impl::BitmapObject;
using gdi_impl::BrushObject;
using gdi_impl::DcKind;
using gdi_impl::DcObject;
using gdi_impl::DefaultBitmap;
using gdi_impl::DibSurface;
using gdi_impl::FindDc;
using gdi_impl::FindObject;
using gdi_impl::FontObject;
using gdi_impl::GdiLock;
using gdi_impl::GdiObject;
using gdi_impl::InsertObject;
using gdi_impl::LockGdi;
using gdi_impl::NewDc;
using gdi_impl::ObjectKind;
using gdi_impl::PenObject;
using gdi_impl::RemoveObject;
using gdi_impl::StockObject;

namespace {

constexpr int kDefaultDisplayWidth = 1920;
constexpr int kDefaultDisplayHeight = 1080;
constexpr int kDefaultDisplayDpi = 96;

std::atomic<int> g_displayWidth{kDefaultDisplayWidth};
std::atomic<int> g_displayHeight{kDefaultDisplayHeight};
std::atomic<int> g_displayDpi{kDefaultDisplayDpi};

template <class T>
void Hold(std::shared_ptr<T>& slot, std::shared_ptr<T> object) {
    if (slot != nullptr) {
        --slot->selections;
    }
    ++object->selections;
    slot = std::move(object);
}

}  // namespace

namespace gdi_impl {

HDC NewDc(DcKind kind, std::shared_ptr<BitmapObject> bitmap,
          std::function<void(const DibSurface&)> onRelease) {
    GdiLock lock = LockGdi();
    auto dc = std::make_shared<DcObject>();
    dc->dcKind = kind;
    dc->onRelease = std::move(onRelease);
    Hold(dc->bitmap, bitmap ? std::move(bitmap) : DefaultBitmap(lock));
    Hold(dc->font, std::static_pointer_cast<FontObject>(StockObject(lock, SYSTEM_FONT)));
    Hold(dc->brush, std::static_pointer_cast<BrushObject>(StockObject(lock, WHITE_BRUSH)));
    Hold(dc->pen, std::static_pointer_cast<PenObject>(StockObject(lock, BLACK_PEN)));
    return static_cast<HDC>(InsertObject(lock, dc));
}

}  // namespace gdi_impl

namespace {

// Drops the DC's selections and its handle, when it is of one of the accepted kinds; then hands
// a surface DC's pixels back to its maker, outside the lock.
BOOL RemoveDc(HDC hdc, bool acceptWindowDc) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if ((dc->dcKind == DcKind::Window) != acceptWindowDc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --dc->bitmap->selections;
    --dc->font->selections;
    --dc->brush->selections;
    --dc->pen->selections;
    RemoveObject(lock, hdc);
    lock.unlock();
    if (dc->onRelease && dc->bitmap->surface) {
        dc->onRelease(*dc->bitmap->surface);
    }
    return TRUE;
}

bool IsDisplayName(LPCWSTR name) {
    static constexpr char16_t kDisplay[] = u"DISPLAY";
    if (name == nullptr) {
        return false;
    }
    int i = 0;
    for (; kDisplay[i] != 0; ++i) {
        const char16_t c = name[i] >= u'a' && name[i] <= u'z' ? name[i] - 32 : name[i];
        if (c != kDisplay[i]) {
            return false;
        }
    }
    return name[i] == 0;
}

template <class T>
HGDIOBJ Swap(std::shared_ptr<T>& slot, const std::shared_ptr<GdiObject>& object) {
    HGDIOBJ previous = slot->handle;
    Hold(slot, std::static_pointer_cast<T>(object));
    return previous;
}

HGDIOBJ SelectBitmap(DcObject& dc, const std::shared_ptr<GdiObject>& object) {
    if (dc.bitmap == object) {
        return object->handle;
    }
    // Only memory DCs hold bitmaps, and a bitmap with pixels serves one DC at a time.
    const bool exclusive = !object->stock;
    if (dc.dcKind != DcKind::Memory || (exclusive && object->selections > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Swap(dc.bitmap, object);
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
    if (hdc != nullptr) {
        GdiLock lock = LockGdi();
        if (FindDc(lock, hdc) == nullptr) {
            return nullptr;
        }
    }
    return NewDc(DcKind::Memory);
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode) {
    if (!IsDisplayName(driver) && !(driver == nullptr && IsDisplayName(device))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return NewDc(DcKind::Display);
}

BOOL DeleteDC(HDC hdc) {
    return RemoveDc(hdc, false);
}

HDC GetDC(HWND hwnd) {
    if (hwnd != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return NewDc(DcKind::Window);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    return RemoveDc(hdc, true) ? 1 : 0;
}

int GetDeviceCaps(HDC hdc, int index) {
    {
        GdiLock lock = LockGdi();
        if (FindDc(lock, hdc) == nullptr) {
            return 0;
        }
    }
    switch (index) {
        case HORZRES:
            return g_displayWidth;
        case VERTRES:
            return g_displayHeight;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return g_displayDpi;
        default:
            return 0;
    }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    std::shared_ptr<GdiObject> object = dc == nullptr ? nullptr : FindObject(lock, h);
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->kind) {
        case ObjectKind::Bitmap:
            return SelectBitmap(*dc, object);
        case ObjectKind::Font:
            return Swap(dc->font, object);
        case ObjectKind::Brush:
            return Swap(dc->brush, object);
        case ObjectKind::Pen:
            return Swap(dc->pen, object);
        case ObjectKind::Dc:
            break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    if (dc == nullptr) {
        return nullptr;
    }
    switch (type) {
        case OBJ_BITMAP:
            return dc->bitmap->handle;
        case OBJ_FONT:
            return dc->font->handle;
        case OBJ_BRUSH:
            return dc->brush->handle;
        case OBJ_PEN:
            return dc->pen->handle;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = dc->backgroundColor;
    dc->backgroundColor = color & 0x00FFFFFF;
    return previous;
}

int SetBkMode(HDC hdc, int mode) {
    GdiLock lock = LockGdi();
    std::shared_ptr<DcObject> dc = FindDc(lock, hdc);
    if (dc == nullptr) {
        return 0;
    }
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int previous = dc->backgroundMode;
    dc->backgroundMode = mode;
    return previous;
}

void gdi_testing::SetDisplayMetrics(int width, int height, int dpi) {
    g_displayWidth = width;
    g_displayHeight = height;
    g_displayDpi = dpi;
}

void gdi_testing::ResetDisplayMetrics() {
    SetDisplayMetrics(kDefaultDisplayWidth, kDefaultDisplayHeight, kDefaultDisplayDpi);
}
