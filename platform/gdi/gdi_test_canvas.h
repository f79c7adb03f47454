// A memory DC holding a fresh DIB section, with pixel access by top-based coordinates; for
// the tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

class TestCanvas {
public:
    TestCanvas(int width, int height, int bitsPerPixel = 32, bool topDown = true,
               const std::vector<RGBQUAD>& palette = {})
        : width_(width), height_(height), bitsPerPixel_(bitsPerPixel), topDown_(topDown) {
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(header);
        header.biWidth = width;
        header.biHeight = topDown ? -height : height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitsPerPixel);
        header.biCompression = BI_RGB;
        header.biClrUsed = static_cast<DWORD>(palette.size());
        std::memcpy(info.data(), &header, sizeof(header));
        if (!palette.empty()) {
            std::memcpy(info.data() + sizeof(header), palette.data(),
                        palette.size() * sizeof(RGBQUAD));
        }
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<BYTE*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
        EXPECT_NE(bitmap_, nullptr);
        EXPECT_NE(previous_, nullptr);
    }

    ~TestCanvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }

    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    static std::vector<RGBQUAD> GreyPalette() {
        std::vector<RGBQUAD> palette(256);
        for (int i = 0; i < 256; ++i) {
            const BYTE v = static_cast<BYTE>(i);
            palette[i] = RGBQUAD{v, v, v, 0};
        }
        return palette;
    }

    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return (width_ * bitsPerPixel_ + 31) / 32 * 4; }

    BYTE* Row(int y) const { return bits_ + Stride() * (topDown_ ? y : height_ - 1 - y); }

    // The 32-bit pixel as 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const {
        std::uint32_t v;
        std::memcpy(&v, Row(y) + x * 4, 4);
        return v;
    }
    void SetPixel(int x, int y, std::uint32_t argb) const { std::memcpy(Row(y) + x * 4, &argb, 4); }
    // The byte of an 8-bit pixel.
    BYTE Index(int x, int y) const { return Row(y)[x]; }

    // Sets every byte of the pixel memory.
    void FillBytes(BYTE value) const {
        std::memset(bits_, value, static_cast<std::size_t>(Stride()) * height_);
    }
    void FillPixels(std::uint32_t argb) const {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                SetPixel(x, y, argb);
            }
        }
    }
    std::vector<BYTE> Snapshot() const {
        return std::vector<BYTE>(bits_, bits_ + static_cast<std::size_t>(Stride()) * height_);
    }

private:
    int width_;
    int height_;
    int bitsPerPixel_;
    bool topDown_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
};
