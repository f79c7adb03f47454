// The OLE picture loader: BMP, JPEG and GIF files become IPicture objects that know their size in
// HIMETRIC units (hundredths of a millimetre) and render themselves into a device context. PNG
// is not among its formats, as on the platform; the GDI+ stand-in (gdiplus.h) reads it.
#pragma once

#include <cstddef>

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_objects.h"

using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

// get_Attributes bits.
constexpr DWORD PICTURE_SCALABLE = 0x1;
constexpr DWORD PICTURE_TRANSPARENT = 0x2;

// "Invalid picture": bytes the loader cannot read.
constexpr HRESULT CTL_E_INVALIDPICTURE = MakeHresult(0x800A01E1);

// The part of the platform's picture interface that this system uses.
struct IPicture : IUnknown {
    static constexpr InterfaceId<IPicture> iid{
        {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}}};

    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // PICTURE_TRANSPARENT when the picture has holes (a GIF's transparent colour).
    virtual HRESULT get_Attributes(DWORD* attributes) = 0;
    // Draws the source rectangle, in HIMETRIC units measured up from the picture's bottom edge,
    // stretched onto (x, y, cx, cy) of the device context; holes leave the target as it was. So
    // (0, height, width, −height) gives the whole picture upright. A transparent picture
    // renders only without mirroring (positive target sizes, a source running downwards).
    // E_INVALIDARG for a null DC, an empty rectangle or a mirrored transparent render; E_FAIL
    // when the DC has no pixels to draw on.
    virtual HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                           OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                           OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) = 0;

protected:
    ~IPicture() = default;
};

inline constexpr const IID& IID_IPicture = uuidof<IPicture>();

// Loads a picture from `size` bytes of a file, whose format is taken from its first bytes, and
// answers `riid` (IID_IPicture or IID_IUnknown) in *picture. The platform reads from a stream;
// the bytes themselves stand for it here. The size in HIMETRIC is the pixel size at 96 DPI.
// CTL_E_INVALIDPICTURE for PNG, unknown, damaged or cut-off data; E_OUTOFMEMORY for a picture
// beyond the size limits; kPixelBudgetExhausted (pixel_budget.h) while the pictures alive hold
// the decoded-pixel budget, which a picture keeps its share of until its last release;
// E_POINTER; E_NOINTERFACE.
HRESULT OleLoadPictureMemory(const BYTE* bytes, std::size_t size, REFIID riid, void** picture);
