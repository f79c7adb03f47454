// Bitmaps, brushes, pens and the calls common to every kind of object.
#include "platform/gdi/gdi_objects.h"

#include <cstring>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi_handle_table.h"
#include "platform/gdi/gdi_testing.h"

using gdi_impl::BitmapObject;
using gdi_impl::BrushObject;
using gdi_impl::DcKind;
using gdi_impl::DcObject;
using gdi_impl::DibSurface;
using gdi_impl::FindObject;
using gdi_impl::FontObject;
using gdi_impl::GdiLock;
using gdi_impl::GdiObject;
using gdi_impl::InsertObject;
using gdi_impl::LiveObjectCount;
using gdi_impl::LockGdi;
using gdi_impl::ObjectKind;
using gdi_impl::PenObject;
using gdi_impl::RemoveObject;
using gdi_impl::StockObject;

namespace {

BITMAP DescribeBitmap(const BitmapObject& bitmap) {
    BITMAP bm{};
    bm.bmPlanes = 1;
    if (bitmap.surface == nullptr) {
        bm.bmWidth = 1;
        bm.bmHeight = 1;
        bm.bmWidthBytes = 2;
        bm.bmBitsPixel = 1;
        return bm;
    }
    const DibSurface& s = *bitmap.surface;
    bm.bmWidth = s.Width();
    bm.bmHeight = s.Height();
    bm.bmWidthBytes = static_cast<LONG>(s.RowBytes());
    bm.bmBitsPixel = static_cast<WORD>(s.BitsPerPixel());
    bm.bmBits = s.Bits();
    return bm;
}

int CopyOut(const void* source, int size, LPVOID out) {
    std::memcpy(out, source, static_cast<std::size_t>(size));
    return size;
}

int GetBitmapObject(const BitmapObject& bitmap, int cb, LPVOID out) {
    const bool isDibSection = bitmap.surface != nullptr;
    if (out == nullptr) {
        return isDibSection ? sizeof(DIBSECTION) : sizeof(BITMAP);
    }
    if (cb < static_cast<int>(sizeof(BITMAP))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (!isDibSection || cb < static_cast<int>(sizeof(DIBSECTION))) {
        const BITMAP bm = DescribeBitmap(bitmap);
        return CopyOut(&bm, sizeof(bm), out);
    }
    DIBSECTION ds{};
    ds.dsBm = DescribeBitmap(bitmap);
    ds.dsBmih = bitmap.surface->Header();
    if (ds.dsBmih.biCompression == BI_BITFIELDS) {
        ds.dsBitfields[0] = 0x00FF0000;
        ds.dsBitfields[1] = 0x0000FF00;
        ds.dsBitfields[2] = 0x000000FF;
    }
    return CopyOut(&ds, sizeof(ds), out);
}

}  // namespace

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset) {
    if (ppvBits != nullptr) {
        *ppvBits = nullptr;
    }
    // Bitmaps over file-mapping sections and palette-index colour tables are not offered.
    if (usage != DIB_RGB_COLORS || hSection != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<DibSurface> surface = DibSurface::Create(pbmi, &error);
    if (surface == nullptr) {
        SetLastError(error);
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = surface;
    GdiLock lock = LockGdi();
    HGDIOBJ handle = InsertObject(lock, bitmap);
    if (ppvBits != nullptr) {
        *ppvBits = surface->Bits();
    }
    return static_cast<HBITMAP>(handle);
}

int GetObjectW(HGDIOBJ h, int cb, LPVOID pv) {
    GdiLock lock = LockGdi();
    std::shared_ptr<GdiObject> object = FindObject(lock, h);
    if (object == nullptr) {
        return 0;
    }
    switch (object->kind) {
        case ObjectKind::Bitmap:
            return GetBitmapObject(static_cast<const BitmapObject&>(*object), cb, pv);
        case ObjectKind::Font:
            if (pv == nullptr) {
                return sizeof(LOGFONTW);
            }
            if (cb < static_cast<int>(sizeof(LOGFONTW))) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            return CopyOut(&static_cast<const FontObject&>(*object).logfont, sizeof(LOGFONTW), pv);
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

DWORD GetObjectType(HGDIOBJ h) {
    GdiLock lock = LockGdi();
    std::shared_ptr<GdiObject> object = FindObject(lock, h);
    if (object == nullptr) {
        return 0;
    }
    switch (object->kind) {
        case ObjectKind::Bitmap:
            return OBJ_BITMAP;
        case ObjectKind::Brush:
            return OBJ_BRUSH;
        case ObjectKind::Pen:
            return OBJ_PEN;
        case ObjectKind::Font:
            return OBJ_FONT;
        case ObjectKind::Dc:
            return static_cast<const DcObject&>(*object).dcKind == DcKind::Memory ? OBJ_MEMDC
                                                                                  : OBJ_DC;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ h) {
    GdiLock lock = LockGdi();
    std::shared_ptr<GdiObject> object = FindObject(lock, h);
    if (object == nullptr || object->kind == ObjectKind::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->stock) {
        return TRUE;
    }
    if (object->selections > 0) {
        return FALSE;
    }
    RemoveObject(lock, h);
    return TRUE;
}

COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_BTNFACE:
            return RGB(240, 240, 240);
        case COLOR_BTNSHADOW:
            return RGB(160, 160, 160);
        case COLOR_GRAYTEXT:
            return RGB(109, 109, 109);
        case COLOR_BTNTEXT:
            return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT:
            return RGB(255, 255, 255);
        default:
            return 0;
    }
}

HGDIOBJ GetStockObject(int index) {
    GdiLock lock = LockGdi();
    std::shared_ptr<GdiObject> object = StockObject(lock, index);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return object->handle;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<BrushObject>();
    brush->color = color & 0x00FFFFFF;
    GdiLock lock = LockGdi();
    return static_cast<HBRUSH>(InsertObject(lock, brush));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<PenObject>();
    pen->style = style;
    pen->width = width < 1 ? 1 : width;  // 0 is the thinnest pen: one pixel
    pen->color = color & 0x00FFFFFF;
    GdiLock lock = LockGdi();
    return static_cast<HPEN>(InsertObject(lock, pen));
}

BOOL GdiFlush() {
    return TRUE;
}

std::size_t gdi_testing::LiveGdiObjectCount() {
    GdiLock lock = LockGdi();
    return LiveObjectCount(lock);
}
