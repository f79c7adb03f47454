#include "engines/mediagraph/client_picture.h"

#include <cstring>

#include "common/imaging/bt601_tables.h"

namespace haldor::mediagraph {
namespace {

struct PixelYuv {
    int y;
    int u;
    int v;
};

PixelYuv YuvOfPixel(const BYTE* bgra) {
    const Bt601TableSet& t = Bt601Tables;
    const BYTE b = bgra[0];
    const BYTE g = bgra[1];
    const BYTE r = bgra[2];
    return {t.YR[r] + t.YG[g] + t.YB[b], t.UR[r] + t.UG[g] + t.UB[b], t.VR[r] + t.VG[g] + t.VB[b]};
}

LONG ClientRowBytes(LONG width, LONG bits) {
    return static_cast<LONG>(((static_cast<LONGLONG>(width) * bits + 31) / 8) & ~LONGLONG{3});
}

const BYTE* SourcePixel(const VideoPicture& picture, LONG x, LONG y) {
    // Past the last column or row, the edge pixel stands in (odd sides of paired formats).
    x = x < picture.width ? x : picture.width - 1;
    y = y < picture.height ? y : picture.height - 1;
    return picture.pixels + static_cast<std::size_t>(y) * picture.stride + x * 4;
}

void ToClientRgb32(const VideoPicture& picture, ClientPicture& out) {
    out.stride = picture.width * 4;
    out.bytes.resize(static_cast<std::size_t>(out.stride) * picture.height);
    for (LONG row = 0; row < picture.height; ++row) {
        std::memcpy(&out.bytes[static_cast<std::size_t>(picture.height - 1 - row) * out.stride],
                    SourcePixel(picture, 0, row), static_cast<std::size_t>(out.stride));
    }
}

void ToClientAyuv(const VideoPicture& picture, ClientPicture& out) {
    out.stride = picture.width * 4;
    out.bytes.resize(static_cast<std::size_t>(out.stride) * picture.height);
    BYTE* to = out.bytes.data();
    for (LONG row = 0; row < picture.height; ++row) {
        for (LONG x = 0; x < picture.width; ++x, to += 4) {
            const BYTE* from = SourcePixel(picture, x, row);
            const PixelYuv yuv = YuvOfPixel(from);
            to[0] = static_cast<BYTE>(yuv.v);
            to[1] = static_cast<BYTE>(yuv.u);
            to[2] = static_cast<BYTE>(yuv.y);
            to[3] = from[3];
        }
    }
}

void ToClientYuy2(const VideoPicture& picture, ClientPicture& out) {
    out.stride = ClientRowBytes(picture.width, 16);
    out.bytes.assign(static_cast<std::size_t>(out.stride) * picture.height, 0);
    for (LONG row = 0; row < picture.height; ++row) {
        BYTE* to = &out.bytes[static_cast<std::size_t>(row) * out.stride];
        for (LONG x = 0; x < picture.width; x += 2, to += 4) {
            const PixelYuv first = YuvOfPixel(SourcePixel(picture, x, row));
            const PixelYuv second = YuvOfPixel(SourcePixel(picture, x + 1, row));
            to[0] = static_cast<BYTE>(first.y);
            to[1] = static_cast<BYTE>((first.u + second.u) / 2);
            to[2] = static_cast<BYTE>(second.y);
            to[3] = static_cast<BYTE>((first.v + second.v) / 2);
        }
    }
}

void ToClientNv12(const VideoPicture& picture, ClientPicture& out) {
    const LONG width = (picture.width + 1) & ~1;
    const LONG height = (picture.height + 1) & ~1;
    out.stride = width;
    out.bytes.assign(static_cast<std::size_t>(width) * height * 3 / 2, 0);
    BYTE* luma = out.bytes.data();
    BYTE* chroma = luma + static_cast<std::size_t>(width) * height;
    for (LONG row = 0; row < height; row += 2) {
        for (LONG x = 0; x < width; x += 2) {
            int u = 0;
            int v = 0;
            for (LONG dy = 0; dy < 2; ++dy) {
                for (LONG dx = 0; dx < 2; ++dx) {
                    const PixelYuv yuv = YuvOfPixel(SourcePixel(picture, x + dx, row + dy));
                    luma[static_cast<std::size_t>(row + dy) * width + x + dx] =
                        static_cast<BYTE>(yuv.y);
                    u += yuv.u;
                    v += yuv.v;
                }
            }
            BYTE* pair = chroma + static_cast<std::size_t>(row / 2) * width + x;
            pair[0] = static_cast<BYTE>(u / 4);
            pair[1] = static_cast<BYTE>(v / 4);
        }
    }
}

}  // namespace

bool ToClientPicture(const VideoPicture& picture, DWORD compression, ClientPicture* out) {
    void (*convert)(const VideoPicture&, ClientPicture&) = nullptr;
    GUID subtype{};
    if (compression == BI_RGB) {
        convert = ToClientRgb32, subtype = MEDIASUBTYPE_RGB32;
    } else if (compression == MEDIASUBTYPE_NV12.Data1) {
        convert = ToClientNv12, subtype = MEDIASUBTYPE_NV12;
    } else if (compression == MEDIASUBTYPE_YUY2.Data1) {
        convert = ToClientYuy2, subtype = MEDIASUBTYPE_YUY2;
    } else if (compression == MEDIASUBTYPE_AYUV.Data1) {
        convert = ToClientAyuv, subtype = MEDIASUBTYPE_AYUV;
    }
    if (convert == nullptr || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    out->subtype = subtype;
    out->width = picture.width;
    out->height = picture.height;
    convert(picture, *out);
    return true;
}

}  // namespace haldor::mediagraph
