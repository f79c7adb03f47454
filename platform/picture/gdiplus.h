// The GDI+ stand-in: start-up and shut-down, and bitmaps decoded from picture files (PNG, JPEG,
// GIF and BMP) that keep the file's transparency. Bitmaps can be made only while GDI+ runs,
// between a successful GdiplusStartup and its GdiplusShutdown.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/types.h"
#include "platform/picture/decoded_picture.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    GdiplusNotInitialized = 18,
};

using PixelFormat = INT;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Each successful start-up gives a token that one shut-down hands back; GDI+ runs while any
// token is out. InvalidParameter for a null token or input, or a version other than 1;
// GenericError while a test makes start-up fail (picture_testing.h).
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
// Unknown tokens are ignored.
void GdiplusShutdown(ULONG_PTR token);

// The image encoders, each found by its MIME type: "image/bmp" (24 bits a pixel), "image/jpeg"
// (with the quality parameter) and "image/png" (the colour channels). GDI+ also offers GIF and TIFF
// encoders; this stand-in has none, so those types find no encoder.
struct ImageCodecInfo {
    CLSID Clsid;
    const WCHAR* MimeType;
};
// The number of encoders and the bytes an array of them takes.
Status GetImageEncodersSize(UINT* count, UINT* size);
// Fills `encoders` when `count` and `size` are what GetImageEncodersSize gave.
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);

// {1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}: the JPEG quality, one value of type long, 0 to 100.
extern const GUID EncoderQuality;
enum EncoderParameterValueType { EncoderParameterValueTypeLong = 4 };
struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

// A bitmap decoded from the bytes of a picture file. PixelFormat32bppARGB for pictures with any
// transparency (colours not premultiplied), otherwise PixelFormat24bppRGB.
class Bitmap {
public:
    // Check GetLastStatus: GdiplusNotInitialized while GDI+ is not running, InvalidParameter
    // for bytes that are not a whole picture, OutOfMemory beyond the size limits or while the
    // pictures alive hold the decoded-pixel budget. The bitmap holds its pixels' share of it.
    Bitmap(const BYTE* bytes, std::size_t size);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Status GetLastStatus() const { return status_; }
    UINT GetWidth() const { return static_cast<UINT>(picture_.width); }
    UINT GetHeight() const { return static_cast<UINT>(picture_.height); }
    PixelFormat GetPixelFormat() const;
    // The decoded pixels: B, G, R, A, top row first.
    const haldor::picture::DecodedPicture& Pixels() const { return picture_; }
    // Writes the bitmap as a file of the encoder's type into *file (emptied first).
    // InvalidParameter for a null argument, an unknown encoder, a bitmap that did not load or a
    // parameter the encoder does not take; OutOfMemory; GenericError when encoding fails.
    Status Save(std::vector<BYTE>* file, const CLSID* encoder,
                const EncoderParameters* parameters) const;

private:
    Status status_;
    haldor::picture::DecodedPicture picture_;
};

}  // namespace Gdiplus
