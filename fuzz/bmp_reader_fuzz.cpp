// Reads arbitrary bytes as a .bmp file three ways: the header parser with the plain DIB rule,
// the picture decoder, and a raster view loading them from a file (with the view's own row
// rule). Whatever is accepted must lie inside the bytes, which the checks below walk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch_file.h"
#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace {

// Reads the first and last byte of every stored row, so the sanitizer sees any row that strays.
std::uint64_t TouchRows(const BYTE* bytes, const haldor::picture::BmpFileLayout& layout) {
    std::uint64_t sum = 0;
    for (std::int64_t row = 0; row < layout.rows.count && layout.rows.stride > 0; ++row) {
        const BYTE* start = bytes + layout.pixelOffset + row * layout.rows.stride;
        sum += start[0] + start[layout.rows.stride - 1];
    }
    return sum;
}

const FuzzScratchFile& Scratch() {
    static const FuzzScratchFile file("bmp_reader", ".bmp");
    return file;
}

void CheckViewFromFile(const std::uint8_t* data, std::size_t size) {
    Scratch().Write(data, size);

    CImageDrawing view;
    const HRESULT hr = view.LoadBmp(Utf8ToUtf16(Scratch().Path()).c_str());
    FuzzCheck(hr == S_OK || hr == E_FAIL);
    if (hr != S_OK) {
        FuzzCheck(view.GetPixels() == nullptr);
        return;
    }
    const BITMAPINFOHEADER& header = view.GetHeader();
    const std::int64_t rowLength = RowGeometryOf(header).rowLength;
    std::uint64_t sum = 0;
    for (LONG y = 0; y < header.biHeight && rowLength > 0; ++y) {
        const BYTE* row = view.GetPixels() + std::int64_t{y} * view.GetStride();
        sum += row[0] + row[rowLength - 1];
    }
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    haldor::picture::BmpFileLayout layout;
    if (haldor::picture::ParseBmpFile(data, size, haldor::picture::DibRowRule, &layout) == S_OK) {
        FuzzCheck(layout.pixelOffset + layout.rows.stride * layout.rows.count <= size);
        (void)TouchRows(data, layout);
    }

    haldor::picture::DecodedPicture picture;
    const HRESULT hr = haldor::picture::DecodeBmp(data, size, &picture);
    FuzzCheck(hr == S_OK || hr == E_FAIL || hr == E_OUTOFMEMORY);
    if (hr == S_OK) {
        FuzzCheck(picture.pixels.size() == std::size_t(picture.width) * picture.height * 4);
        for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
            FuzzCheck(picture.pixels[i] == 255);
        }
    } else {
        FuzzCheck(picture.pixels.empty());
    }

    CheckViewFromFile(data, size);
    return 0;
}
