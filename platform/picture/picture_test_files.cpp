#include "platform/picture/picture_test_files.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/picture/bmp_codec.h"

namespace picture_test_files {
namespace {

int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

void Require(bool condition, const char* what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

void PutBigEndian(std::vector<BYTE>& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        file[at + i] = static_cast<BYTE>(value >> (8 * (bytes - 1 - i)));
    }
}

}  // namespace

std::vector<BYTE> EncodePng(int width, int height, const std::vector<BYTE>& pixels,
                            bool withAlpha) {
    std::vector<BYTE> source = pixels;
    if (!withAlpha) {
        source.clear();
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            source.insert(source.end(), pixels.begin() + i, pixels.begin() + i + 3);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    Require(png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr) != 0,
            "png size");
    std::vector<BYTE> file(size);
    Require(
        png_image_write_to_memory(&image, file.data(), &size, 0, source.data(), 0, nullptr) != 0,
        "png write");
    file.resize(size);
    return file;
}

namespace {

// Encodes with `script` when it is not empty, else as a baseline file.
std::vector<BYTE> CompressJpeg(int width, int height, const std::vector<BYTE>& pixels,
                               const std::vector<jpeg_scan_info>& script) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<BYTE*>(pixels.data()) + std::size_t(width) * 4 * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<BYTE> file(memory, memory + size);
    jpeg_destroy_compress(&info);
    std::free(memory);
    return file;
}

}  // namespace

std::vector<BYTE> EncodeJpeg(int width, int height, const std::vector<BYTE>& pixels) {
    return CompressJpeg(width, height, pixels, {});
}

std::vector<BYTE> EncodeProgressiveJpeg(int width, int height, const std::vector<BYTE>& pixels,
                                        int scans) {
    Require(scans >= 1 && scans <= kMostProgressiveJpegScans, "progressive jpeg scan count");
    constexpr int kColours = 3;
    constexpr int kFirstPrecision = 10;  // the coarsest libjpeg accepts for 8-bit samples
    std::vector<jpeg_scan_info> script;
    script.push_back({kColours, {0, 1, 2}, 0, 0, 0, 0});
    for (int colour = 0; colour < kColours; ++colour) {
        for (int k = 1; k < 64; ++k) {
            script.push_back({1, {colour}, k, k, 0, kFirstPrecision});
        }
    }
    for (int bit = kFirstPrecision; bit > 0; --bit) {
        for (int colour = 0; colour < kColours; ++colour) {
            for (int k = 1; k < 64; ++k) {
                script.push_back({1, {colour}, k, k, bit, bit - 1});
            }
        }
    }
    script.resize(static_cast<std::size_t>(scans));
    return CompressJpeg(width, height, pixels, script);
}

std::vector<BYTE> EncodeGif(int width, int height, const std::vector<BYTE>& indices,
                            const std::vector<RGBQUAD>& palette, int transparentIndex) {
    std::vector<BYTE> file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, AppendGifBytes, &error);
    Require(gif != nullptr, "gif open");
    std::vector<GifColorType> colors;
    for (const RGBQUAD& entry : palette) {
        colors.push_back({entry.rgbRed, entry.rgbGreen, entry.rgbBlue});
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    Require(map != nullptr, "gif palette size must be a power of 2");
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    if (ok && transparentIndex >= 0) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
        ok = EGifPutLine(gif, const_cast<BYTE*>(indices.data()) + std::size_t(width) * y, width) ==
             GIF_OK;
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    Require(ok, "gif write");
    return file;
}

std::vector<BYTE> EncodeBmp(int width, int height, const std::vector<BYTE>& pixels,
                            int bitsPerPixel) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.biCompression = BI_RGB;
    const std::size_t stride = (std::size_t(width) * bitsPerPixel + 31) / 32 * 4;
    const auto headers =
        haldor::picture::MakeBmpFileHeaders(header, static_cast<std::uint32_t>(stride * height));
    std::vector<BYTE> file(headers.begin(), headers.end());
    for (int y = height - 1; y >= 0; --y) {
        std::vector<BYTE> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            std::memcpy(row.data() + std::size_t(x) * (bitsPerPixel / 8),
                        pixels.data() + (std::size_t(y) * width + x) * 4,
                        static_cast<std::size_t>(bitsPerPixel / 8));
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

std::vector<BYTE> ClaimPngSize(std::vector<BYTE> png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), then the header chunk: length (4), "IHDR" (4), 13 bytes of data, checksum.
    Require(png.size() >= 33, "png header");
    PutBigEndian(png, 16, width, 4);
    PutBigEndian(png, 20, height, 4);
    PutBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)), 4);
    return png;
}

std::vector<BYTE> ClaimJpegSize(std::vector<BYTE> jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // Marker (2), length (2), precision (1), then height and width.
            PutBigEndian(jpeg, i + 5, height, 2);
            PutBigEndian(jpeg, i + 7, width, 2);
            return jpeg;
        }
    }
    Require(false, "jpeg frame header");
    return jpeg;
}

std::vector<BYTE> SolidPixels(int width, int height, BYTE blue, BYTE green, BYTE red, BYTE alpha) {
    std::vector<BYTE> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {blue, green, red, alpha});
    }
    return pixels;
}

}  // namespace picture_test_files
