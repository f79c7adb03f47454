// Text: rendered by the platform's text drawing into a grey bitmap, then painted through it as
// a mask, so that only whole glyph pixels are painted (no smoothing).

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"

namespace {

constexpr COLORREF kNoOutline = 0xFFFFFFFF;
constexpr BYTE kGround = 128;  // glyph pixels become 0 on it

// x + delta without overflowing at the ends of the int range.
int Offset(int value, int delta) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{value} + delta, INT_MIN, INT_MAX));
}

// A memory DC with the caller's font selected; restores and deletes everything it made.
class TextCanvas {
public:
    explicit TextCanvas(HFONT font)
        : m_dc(CreateCompatibleDC(nullptr)), m_oldFont(m_dc ? SelectObject(m_dc, font) : nullptr) {}

    ~TextCanvas() {
        if (!m_dc) {
            return;
        }
        if (m_oldBitmap) {
            SelectObject(m_dc, m_oldBitmap);
        }
        if (m_oldFont) {
            SelectObject(m_dc, m_oldFont);
        }
        if (m_bitmap) {
            DeleteObject(m_bitmap);
        }
        DeleteDC(m_dc);
    }

    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    bool IsReady() const { return m_dc && m_oldFont; }
    HDC Dc() const { return m_dc; }

    // An 8-bit bitmap with a grey palette, every pixel `ground`, selected into the DC. Returns
    // its top-down pixel pointer and stride through the out arguments.
    bool MakeGreyBitmap(LONG width, LONG height, BYTE** bits, LONG* stride) {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 256;
        for (int i = 0; i < 256; ++i) {
            const BYTE level = static_cast<BYTE>(i);
            info.colors[i] = RGBQUAD{level, level, level, 0};
        }
        void* memory = nullptr;
        m_bitmap = CreateDIBSection(m_dc, reinterpret_cast<const BITMAPINFO*>(&info),
                                    DIB_RGB_COLORS, &memory, nullptr, 0);
        if (!m_bitmap || !memory) {
            return false;
        }
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        if (!m_oldBitmap) {
            return false;
        }
        const LONG rowBytes = ((width * 8 + 31) / 32) * 4;
        std::fill_n(static_cast<BYTE*>(memory), std::int64_t{rowBytes} * height, kGround);
        // Rows of a DIB with positive height lie bottom-up: the top row is the last in memory.
        *bits = static_cast<BYTE*>(memory) + std::int64_t{rowBytes} * (height - 1);
        *stride = -rowBytes;
        return true;
    }

private:
    HDC m_dc;
    HGDIOBJ m_oldFont;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};

}  // namespace

void CImageDrawing::DrawText(LPCWSTR text, int x, int y, COLORREF textColor, HFONT font,
                             UINT format, RECT* outRect, COLORREF outlineColor) {
    if (!text || !text[0] || !font) {
        return;
    }
    TextCanvas canvas(font);
    if (!canvas.IsReady()) {
        return;
    }
    RECT bounds = {0, 0, 0, 0};
    if (DrawTextExW(canvas.Dc(), text, -1, &bounds, format | DT_CALCRECT, nullptr) <= 0) {
        return;
    }
    if (format & DT_CALCRECT) {
        if (outRect) {
            *outRect = bounds;
        }
        return;
    }
    const LONG width = bounds.right - bounds.left;
    const LONG height = bounds.bottom - bounds.top;
    BYTE* topRow = nullptr;
    LONG stride = 0;
    if (width <= 0 || height <= 0 || !canvas.MakeGreyBitmap(width, height, &topRow, &stride)) {
        return;
    }
    // The DC's default colours stay: glyphs are drawn black, index 0 of the grey palette.
    if (DrawTextExW(canvas.Dc(), text, -1, &bounds, format, nullptr) <= 0) {
        return;
    }
    BITMAPINFOHEADER maskHeader{};
    maskHeader.biSize = sizeof(BITMAPINFOHEADER);
    maskHeader.biWidth = width;
    maskHeader.biHeight = height;
    maskHeader.biPlanes = 1;
    maskHeader.biBitCount = 8;
    maskHeader.biCompression = kFourccGray;
    CImageDrawing glyphs;
    glyphs.Attach(topRow, &maskHeader, stride);
    if (outlineColor != kNoOutline) {
        BlendMask(&glyphs, Offset(x, 1), y, outlineColor);
        BlendMask(&glyphs, Offset(x, -1), y, outlineColor);
        BlendMask(&glyphs, x, Offset(y, 1), outlineColor);
        BlendMask(&glyphs, x, Offset(y, -1), outlineColor);
    }
    BlendMask(&glyphs, x, y, textColor);
}
