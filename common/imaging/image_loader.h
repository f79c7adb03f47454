// CImageLoader: turns the bytes of a picture file (a program resource, a file on disk, or a
// shared section another process filled) into 32-bit pixels with a width and a height.
//
// Decoding is the platform's: the OLE picture loader first, GDI+ when it refuses the bytes.
// The picture is then drawn into a 32-bit DIB, and the alpha bytes are filled by one of four
// rules (LoadOptions). An object loads once; a caller tells success by a non-empty pixel array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/picture/atl_image.h"
#include "platform/picture/ole_picture.h"
#include "platform/picture/resources.h"

class CImageLoader {
public:
    // Load options, or'ed together.
    // Fill the alpha bytes from the picture's transparency; without it every alpha byte is 0.
    static constexpr DWORD kLoadAlpha = 1;
    // Compute the FNV-1 hash of the raw bytes.
    static constexpr DWORD kLoadHash = 2;

    // An empty loader, for LoadMemory.
    CImageLoader();
    // The constructors load and drop the result (see the load operations).
    // A file path, or "mmapfile:" and the name of a shared section.
    CImageLoader(LPCWSTR path, DWORD options);
    CImageLoader(HMODULE module, HRSRC resource, DWORD options);
    // Finds the resource with FindResourceW first.
    CImageLoader(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD options);
    ~CImageLoader();
    CImageLoader(const CImageLoader&) = delete;
    CImageLoader& operator=(const CImageLoader&) = delete;

    // Every load refuses with E_UNEXPECTED once the object holds a decoded picture.
    //
    // A file, read whole: E_POINTER, E_INVALIDARG when it cannot be opened or is empty,
    // E_OUTOFMEMORY when it is too large to be a picture, E_FAIL when it cannot be read or
    // decoded. "mmapfile:NAME" (exactly so) reads the shared section NAME instead: E_INVALIDARG
    // when there is none, E_OUTOFMEMORY when it is too large to be a picture, E_FAIL when it
    // cannot be measured or read (empty, or shrunk by its writer while it is read).
    HRESULT LoadFile(LPCWSTR path, DWORD options);
    // E_POINTER without a resource handle, E_FAIL when it cannot be loaded.
    HRESULT LoadResource(HMODULE module, HRSRC resource, DWORD options);
    // E_POINTER for null bytes, E_INVALIDARG for none; E_FAIL when no decoder takes them.
    HRESULT LoadMemory(const BYTE* bytes, std::size_t count, DWORD options);

    // Sets byte 3 of width × height 32-bit pixels. E_POINTER, E_INVALIDARG for an empty size.
    static HRESULT SetAlpha(BYTE* pixels, UINT width, UINT height, BYTE alpha);
    // The 32-bit FNV-1 hash: from 2166136261, for each byte multiply by 16777619, then xor it in.
    static std::uint32_t Fnv1Hash(const BYTE* bytes, std::size_t count);

    // 0 unless the hash option was given and the bytes were read.
    std::uint32_t GetHash() const { return m_hash; }
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    // B, G, R, A per pixel, the bottom row first, no padding; empty when loading failed.
    const std::vector<BYTE>& GetPixels() const { return m_pixels; }

private:
    bool HoldsPicture() const { return m_picture || !m_image.IsNull(); }
    HRESULT LoadSection(LPCWSTR name, DWORD options);
    HRESULT LoadDiskFile(LPCWSTR path, DWORD options);
    HRESULT DecodeStream(const BYTE* bytes, std::size_t count);
    // Draws the decoded picture into the pixel array and fills its alpha bytes; on failure the
    // array is empty.
    HRESULT Rasterize(bool alpha);
    // The size in pixels: an OLE picture's HIMETRIC size at the display's resolution, or the
    // image's own. E_OUTOFMEMORY beyond the decoders' size limits.
    HRESULT MeasurePicture(HDC display);
    HRESULT DrawToDib(HDC dc, BYTE* pixels, UINT width, UINT height);
    // The alpha rule of the options and the decoded picture.
    HRESULT FillAlpha(HDC dc, bool alpha);
    // Alpha 255, or for a transparent OLE picture 0 in its holes.
    HRESULT RenderPicture(HDC dc, BYTE* pixels, UINT width, UINT height);

    std::uint32_t m_hash = 0;
    UINT m_width = 0;
    UINT m_height = 0;
    std::vector<BYTE> m_pixels;
    CImage m_image;
    ComPtr<IPicture> m_picture;
};

// Starts the picture decoder (GDI+) once for the process, under a lock. False when it cannot
// start; a later call tries again.
bool EnsureGdiplusStarted();
