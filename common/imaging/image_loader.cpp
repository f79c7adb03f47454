#include "common/imaging/image_loader.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>

#include "common/imaging/image_loader_testing.h"
#include "platform/files/file_read.h"
#include "platform/ipc/sections.h"
#include "platform/picture/decoded_picture.h"
#include "platform/picture/gdiplus.h"
#include "platform/picture/mul_div.h"

namespace {

constexpr std::u16string_view kSectionPrefix = u"mmapfile:";
constexpr int kHimetricPerInch = 2540;

std::mutex g_gdiplusLock;
ULONG_PTR g_gdiplusToken = 0;  // held for the life of the process once started

struct DcDeleter {
    void operator()(HDC__* dc) const { DeleteDC(dc); }
};
using OwnedDc = std::unique_ptr<HDC__, DcDeleter>;

// Selects a fresh 32-bit DIB section of width × height (bottom-up rows), every byte set to
// `background`, into `dc`, runs `draw` on it and, when that succeeds, copies the section's bytes
// to `out`. The section is deselected and deleted afterwards.
template <class Draw>
HRESULT DrawIntoDib(HDC dc, UINT width, UINT height, BYTE background, Draw draw, BYTE* out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr || bits == nullptr) {
        if (dib != nullptr) {
            DeleteObject(dib);
        }
        return E_FAIL;
    }
    const std::size_t bytes = std::size_t{width} * height * 4;
    std::memset(bits, background, bytes);
    HGDIOBJ previous = SelectObject(dc, dib);
    if (previous == nullptr) {
        DeleteObject(dib);
        return E_FAIL;
    }
    const HRESULT hr = draw(dc);
    if (SUCCEEDED(hr)) {
        std::memcpy(out, bits, bytes);
    }
    SelectObject(dc, previous);
    DeleteObject(dib);
    return hr;
}

// The whole picture, upright, stretched over (0, 0, width, height).
HRESULT RenderUpright(IPicture* picture, HDC dc, UINT width, UINT height) {
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    HRESULT hr = picture->get_Width(&himetricWidth);
    if (SUCCEEDED(hr)) {
        hr = picture->get_Height(&himetricHeight);
    }
    if (FAILED(hr)) {
        return hr;
    }
    return picture->Render(dc, 0, 0, static_cast<LONG>(width), static_cast<LONG>(height), 0,
                           himetricHeight, himetricWidth, -himetricHeight, nullptr);
}

// Pixels of a HIMETRIC length on a display axis of `dpi` dots per inch; -1 when it cannot be
// expressed.
std::int64_t HimetricToDisplayPixels(LONG himetric, int dpi) {
    const std::int64_t magnitude = himetric < 0 ? -std::int64_t{himetric} : himetric;
    if (magnitude > INT32_MAX) {
        return -1;
    }
    return MulDiv(static_cast<int>(magnitude), dpi, kHimetricPerInch);
}

}  // namespace

CImageLoader::CImageLoader() = default;

CImageLoader::CImageLoader(LPCWSTR path, DWORD options) {
    LoadFile(path, options);
}

CImageLoader::CImageLoader(HMODULE module, HRSRC resource, DWORD options) {
    LoadResource(module, resource, options);
}

CImageLoader::CImageLoader(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD options) {
    LoadResource(module, FindResourceW(module, name, type), options);
}

CImageLoader::~CImageLoader() = default;

std::uint32_t CImageLoader::Fnv1Hash(const BYTE* bytes, std::size_t count) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash * 16777619u) ^ bytes[i];
    }
    return hash;
}

HRESULT CImageLoader::SetAlpha(BYTE* pixels, UINT width, UINT height, BYTE alpha) {
    if (pixels == nullptr) {
        return E_POINTER;
    }
    if (width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    const std::size_t count = std::size_t{width} * height;
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 3] = alpha;
    }
    return S_OK;
}

HRESULT CImageLoader::LoadFile(LPCWSTR path, DWORD options) {
    if (HoldsPicture()) {
        return E_UNEXPECTED;
    }
    if (path == nullptr) {
        return E_POINTER;
    }
    const std::u16string_view text(path);
    if (text.starts_with(kSectionPrefix)) {
        return LoadSection(path + kSectionPrefix.size(), options);
    }
    return LoadDiskFile(path, options);
}

// The platform opens sections only in this user's runtime folder, so a name taken from a page
// reaches no other user's memory. The bytes are copied out at once instead of decoded through a
// view: the process that fills the section could shrink it meanwhile, and reading a view past
// the section's end would kill this process.
HRESULT CImageLoader::LoadSection(LPCWSTR name, DWORD options) {
    HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    if (section == nullptr) {
        return E_INVALIDARG;
    }
    ULONGLONG size = 0;
    std::vector<BYTE> bytes;
    HRESULT hr = E_FAIL;  // stays so when the section cannot be measured or read
    if (GetSectionSize(section, &size)) {
        if (size > haldor::picture::kMaxPictureFileBytes) {
            hr = E_OUTOFMEMORY;
        } else if (ReadSection(section, static_cast<SIZE_T>(size), &bytes) && !bytes.empty()) {
            hr = S_OK;
        }
    }
    CloseHandle(section);
    return SUCCEEDED(hr) ? LoadMemory(bytes.data(), bytes.size(), options) : hr;
}

HRESULT CImageLoader::LoadDiskFile(LPCWSTR path, DWORD options) {
    // Only regular files are read: a folder or a device is not a picture file.
    std::vector<BYTE> bytes;
    const HRESULT hr =
        haldor::files::ReadWholeFile(path, haldor::picture::kMaxPictureFileBytes, &bytes);
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) || hr == E_OUTOFMEMORY) {
        return E_OUTOFMEMORY;
    }
    if (hr == HRESULT_FROM_WIN32(ERROR_IO_DEVICE)) {
        return E_FAIL;  // opened, but its bytes cannot be read
    }
    if (FAILED(hr) || bytes.empty()) {
        return E_INVALIDARG;
    }
    return LoadMemory(bytes.data(), bytes.size(), options);
}

HRESULT CImageLoader::LoadResource(HMODULE module, HRSRC resource, DWORD options) {
    if (HoldsPicture()) {
        return E_UNEXPECTED;
    }
    if (resource == nullptr) {
        return E_POINTER;
    }
    HGLOBAL data = ::LoadResource(module, resource);
    const auto* bytes = static_cast<const BYTE*>(data != nullptr ? LockResource(data) : nullptr);
    if (bytes == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = LoadMemory(bytes, SizeofResource(module, resource), options);
    FreeResource(data);
    return hr;
}

HRESULT CImageLoader::LoadMemory(const BYTE* bytes, std::size_t count, DWORD options) {
    if (HoldsPicture()) {
        return E_UNEXPECTED;
    }
    if (bytes == nullptr) {
        return E_POINTER;
    }
    if (count == 0) {
        return E_INVALIDARG;
    }
    if ((options & kLoadHash) != 0) {
        m_hash = Fnv1Hash(bytes, count);
    }
    // The platform decoders read the bytes in place: there is no stream to copy them into.
    const HRESULT hr = DecodeStream(bytes, count);
    if (FAILED(hr)) {
        return hr;
    }
    return Rasterize((options & kLoadAlpha) != 0);
}

HRESULT CImageLoader::DecodeStream(const BYTE* bytes, std::size_t count) {
    if (SUCCEEDED(
            OleLoadPictureMemory(bytes, count, IID_IPicture,
                                 reinterpret_cast<void**>(m_picture.ReleaseAndGetAddressOf())))) {
        return S_OK;
    }
    if (!EnsureGdiplusStarted()) {
        return E_FAIL;
    }
    const Gdiplus::Bitmap bitmap(bytes, count);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) {
        return E_FAIL;
    }
    return m_image.CreateFromGdiplusBitmap(bitmap);
}

HRESULT CImageLoader::Rasterize(bool alpha) {
    const OwnedDc display(CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr));
    HRESULT hr = display != nullptr ? MeasurePicture(display.get()) : E_FAIL;
    OwnedDc memory;
    if (SUCCEEDED(hr)) {
        memory.reset(CreateCompatibleDC(display.get()));
        hr = memory != nullptr ? S_OK : E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        try {
            m_pixels.assign(std::size_t{m_width} * m_height * 4, 0);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    if (SUCCEEDED(hr)) {
        hr = DrawToDib(memory.get(), m_pixels.data(), m_width, m_height);
    }
    if (SUCCEEDED(hr)) {
        hr = FillAlpha(memory.get(), alpha);
    }
    if (FAILED(hr)) {
        m_pixels = std::vector<BYTE>();
    }
    return hr;
}

HRESULT CImageLoader::MeasurePicture(HDC display) {
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (m_picture) {
        OLE_XSIZE_HIMETRIC himetricWidth = 0;
        OLE_YSIZE_HIMETRIC himetricHeight = 0;
        HRESULT hr = m_picture->get_Width(&himetricWidth);
        if (SUCCEEDED(hr)) {
            hr = m_picture->get_Height(&himetricHeight);
        }
        if (FAILED(hr)) {
            return hr;
        }
        width = HimetricToDisplayPixels(himetricWidth, GetDeviceCaps(display, LOGPIXELSX));
        height = HimetricToDisplayPixels(himetricHeight, GetDeviceCaps(display, LOGPIXELSY));
    } else {
        width = m_image.GetWidth();
        height = m_image.GetHeight();
    }
    // Sized in 64 bits against the decoders' limits, whatever the display's resolution makes
    // of the picture.
    if (width < 0 || height < 0) {
        return E_FAIL;
    }
    if (width != 0 && height != 0 &&
        FAILED(haldor::picture::CheckPictureSize(static_cast<std::uint64_t>(width),
                                                 static_cast<std::uint64_t>(height)))) {
        return E_OUTOFMEMORY;
    }
    m_width = static_cast<UINT>(width);
    m_height = static_cast<UINT>(height);
    return S_OK;
}

HRESULT CImageLoader::DrawToDib(HDC dc, BYTE* pixels, UINT width, UINT height) {
    if (dc == nullptr || width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    if (pixels == nullptr) {
        return E_POINTER;
    }
    return DrawIntoDib(
        dc, width, height, 0,
        [&](HDC target) {
            if (m_picture) {
                return RenderUpright(m_picture.Get(), target, width, height);
            }
            return m_image.Draw(target, 0, 0) ? S_OK : E_FAIL;
        },
        pixels);
}

HRESULT CImageLoader::FillAlpha(HDC dc, bool alpha) {
    if (!alpha) {
        return SetAlpha(m_pixels.data(), m_width, m_height, 0);
    }
    if (m_picture) {
        return RenderPicture(dc, m_pixels.data(), m_width, m_height);
    }
    if (!m_image.HasAlphaChannel()) {
        return SetAlpha(m_pixels.data(), m_width, m_height, 255);
    }
    // The image's top row is the array's last.
    for (UINT y = 0; y < m_height; ++y) {
        BYTE* row = m_pixels.data() + std::size_t{m_height - 1 - y} * m_width * 4;
        for (UINT x = 0; x < m_width; ++x) {
            row[std::size_t{x} * 4 + 3] =
                m_image.GetPixelAddress(static_cast<int>(x), static_cast<int>(y))[3];
        }
    }
    return S_OK;
}

// Where the picture is opaque, it looks the same drawn on white as on the black it was drawn on
// first; its holes show the background. Comparing the two gives the exact mask, also for dark
// opaque pixels, which a mask rendered into a black-and-white bitmap would take for holes.
HRESULT CImageLoader::RenderPicture(HDC dc, BYTE* pixels, UINT width, UINT height) {
    if (!m_picture) {
        return E_UNEXPECTED;
    }
    if (dc == nullptr || width == 0 || height == 0) {
        return E_INVALIDARG;
    }
    if (pixels == nullptr) {
        return E_POINTER;
    }
    DWORD attributes = 0;
    HRESULT hr = m_picture->get_Attributes(&attributes);
    if (FAILED(hr)) {
        return hr;
    }
    if ((attributes & PICTURE_TRANSPARENT) == 0) {
        return SetAlpha(pixels, width, height, 255);
    }
    std::vector<BYTE> onWhite;
    try {
        onWhite.resize(std::size_t{width} * height * 4);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    hr = DrawIntoDib(
        dc, width, height, 0xFF,
        [&](HDC target) { return RenderUpright(m_picture.Get(), target, width, height); },
        onWhite.data());
    if (FAILED(hr)) {
        return hr;
    }
    for (std::size_t i = 0; i < onWhite.size(); i += 4) {
        const bool opaque = std::memcmp(pixels + i, onWhite.data() + i, 3) == 0;
        pixels[i + 3] = opaque ? 255 : 0;
    }
    return S_OK;
}

bool EnsureGdiplusStarted() {
    std::lock_guard<std::mutex> lock(g_gdiplusLock);
    if (g_gdiplusToken != 0) {
        return true;
    }
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        return false;
    }
    g_gdiplusToken = token;
    return true;
}

void image_loader_testing::StopGdiplus() {
    std::lock_guard<std::mutex> lock(g_gdiplusLock);
    Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}
