// The table of GDI objects and device contexts behind the handles.
//
// One lock guards the table, the selections and the state of every DC. Drawing calls read
// what they need of a DC under the lock (ReadDcState) and then work without it: the objects
// they hold stay alive through their shared pointers even if a handle is deleted meanwhile.
// Brushes, pens, fonts and bitmap geometry never change after creation.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/gdi/dib_surface.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_text.h"

namespace gdi_impl {

enum class ObjectKind { Bitmap, Brush, Pen, Font, Dc };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;

    const ObjectKind kind;
    HGDIOBJ handle = nullptr;
    bool stock = false;
    int selections = 0;  // how many DCs hold it selected
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    std::shared_ptr<DibSurface> surface;  // null for a DC's default bitmap, which has no pixels
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    COLORREF color = 0;
    bool hollow = false;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONTW logfont{};
};

enum class DcKind { Memory, Display, Window };

struct DcObject : GdiObject {
    DcObject() : GdiObject(ObjectKind::Dc) {}
    DcKind dcKind = DcKind::Memory;
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<PenObject> pen;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    // Called with the DC's pixels once ReleaseDC has taken the DC away (surface_dc.h).
    std::function<void(const DibSurface&)> onRelease;
};

// What a drawing call needs of a DC, copied at one moment.
struct DcState {
    std::shared_ptr<DibSurface> surface;  // null when the DC has no pixels to draw on
    std::shared_ptr<const FontObject> font;
    std::shared_ptr<const BrushObject> brush;
    std::shared_ptr<const PenObject> pen;
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    int backgroundMode = OPAQUE;
};

using GdiLock = std::unique_lock<std::mutex>;

GdiLock LockGdi();

// Gives the object its handle and adds it to the table.
HGDIOBJ InsertObject(const GdiLock& lock, std::shared_ptr<GdiObject> object);
// The object behind a handle, of the given kind; null (with ERROR_INVALID_HANDLE as the last
// error) for a stale, foreign or mismatched handle.
std::shared_ptr<GdiObject> FindObject(const GdiLock& lock, const void* handle);
std::shared_ptr<DcObject> FindDc(const GdiLock& lock, HDC hdc);
std::shared_ptr<BrushObject> FindBrush(const GdiLock& lock, HBRUSH brush);
void RemoveObject(const GdiLock& lock, const void* handle);
std::size_t LiveObjectCount(const GdiLock& lock);

// Stock objects by GetStockObject index (null where an index has none).
std::shared_ptr<GdiObject> StockObject(const GdiLock& lock, int index);
// The 1 x 1 bitmap without pixels that a new DC holds.
std::shared_ptr<BitmapObject> DefaultBitmap(const GdiLock& lock);

// A new DC of `kind` holding `bitmap`, or the default bitmap without pixels when null;
// `onRelease` gets its pixels once ReleaseDC has taken it away.
HDC NewDc(DcKind kind, std::shared_ptr<BitmapObject> bitmap = nullptr,
          std::function<void(const DibSurface&)> onRelease = nullptr);

// The state of a DC for drawing; false (ERROR_INVALID_HANDLE) for a bad handle.
bool ReadDcState(HDC hdc, DcState* state);
// As ReadDcState, and false (ERROR_NOT_SUPPORTED) when the DC has no pixels to draw on.
bool ReadDrawableDcState(HDC hdc, DcState* state);

}  // namespace gdi_impl
