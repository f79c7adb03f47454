// Throughput of the raster's hot paths on 1920 x 1080 frames: YUY2 and NV12 to 32-bit pixels,
// and the alpha-weighted blend of a 32-bit picture. libyuv's corresponding functions run in the
// same process on the same frames as the yardstick (its own BT.601 approximation, not ours).
// Every figure counts the bytes of 32-bit output.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/imaging/bt601_tables.h"
#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "common/imaging/yuv_to_bgra.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBgraStride = kWidth * 4;
constexpr std::int64_t kOutputBytes = std::int64_t{kBgraStride} * kHeight;

std::vector<BYTE> RandomBytes(std::size_t size, unsigned seed) {
    std::vector<BYTE> bytes(size);
    std::mt19937 random(seed);
    for (BYTE& b : bytes) {
        b = static_cast<BYTE>(random());
    }
    return bytes;
}

void SetOutputBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}

int ClampToByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The figures only count when the fast conversion gives exactly what the tables give.
bool MatchesTables(const BYTE* pixel, int y, int u, int v) {
    const Bt601TableSet& t = Bt601Tables;
    return pixel[0] == ClampToByte(t.BY[y] + t.BU[u] + t.BV[v]) &&
           pixel[1] == ClampToByte(t.GY[y] + t.GU[u] + t.GV[v]) &&
           pixel[2] == ClampToByte(t.RY[y] + t.RU[u] + t.RV[v]) && pixel[3] == 255;
}

bool Yuy2OutputMatchesTables(const std::vector<BYTE>& frame, const std::vector<BYTE>& out) {
    for (std::size_t pixel = 0; pixel < std::size_t{kWidth} * kHeight; ++pixel) {
        const BYTE* pair = frame.data() + (pixel / 2) * 4;
        if (!MatchesTables(out.data() + pixel * 4, pair[(pixel & 1) * 2], pair[1], pair[3])) {
            return false;
        }
    }
    return true;
}

bool Nv12OutputMatchesTables(const std::vector<BYTE>& luma, const std::vector<BYTE>& chroma,
                             const std::vector<BYTE>& out) {
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            const BYTE* uv = chroma.data() + (row / 2) * kWidth + (x & ~1);
            if (!MatchesTables(out.data() + row * kBgraStride + x * 4, luma[row * kWidth + x],
                               uv[0], uv[1])) {
                return false;
            }
        }
    }
    return true;
}

void Yuy2ToBgraOurs(benchmark::State& state) {
    const std::vector<BYTE> frame = RandomBytes(std::size_t{kWidth} * 2 * kHeight, 1);
    std::vector<BYTE> out(kOutputBytes);
    for (auto _ : state) {
        ConvertYuy2ToBgra(frame.data(), kWidth * 2, out.data(), kBgraStride, kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    SetOutputBytes(state);
    if (!Yuy2OutputMatchesTables(frame, out)) {
        state.SkipWithError("the conversion differs from the BT.601 tables");
    }
}
BENCHMARK(Yuy2ToBgraOurs)->Unit(benchmark::kMicrosecond);

void Yuy2ToBgraLibyuv(benchmark::State& state) {
    const std::vector<BYTE> frame = RandomBytes(std::size_t{kWidth} * 2 * kHeight, 1);
    std::vector<BYTE> out(kOutputBytes);
    for (auto _ : state) {
        libyuv::YUY2ToARGB(frame.data(), kWidth * 2, out.data(), kBgraStride, kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    SetOutputBytes(state);
}
BENCHMARK(Yuy2ToBgraLibyuv)->Unit(benchmark::kMicrosecond);

void Nv12ToBgraOurs(benchmark::State& state) {
    const std::vector<BYTE> luma = RandomBytes(std::size_t{kWidth} * kHeight, 2);
    const std::vector<BYTE> chroma = RandomBytes(std::size_t{kWidth} * kHeight / 2, 3);
    std::vector<BYTE> out(kOutputBytes);
    for (auto _ : state) {
        ConvertNv12ToBgra(luma.data(), kWidth, chroma.data(), kWidth, out.data(), kBgraStride,
                          kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    SetOutputBytes(state);
    if (!Nv12OutputMatchesTables(luma, chroma, out)) {
        state.SkipWithError("the conversion differs from the BT.601 tables");
    }
}
BENCHMARK(Nv12ToBgraOurs)->Unit(benchmark::kMicrosecond);

void Nv12ToBgraLibyuv(benchmark::State& state) {
    const std::vector<BYTE> luma = RandomBytes(std::size_t{kWidth} * kHeight, 2);
    const std::vector<BYTE> chroma = RandomBytes(std::size_t{kWidth} * kHeight / 2, 3);
    std::vector<BYTE> out(kOutputBytes);
    for (auto _ : state) {
        libyuv::NV12ToARGB(luma.data(), kWidth, chroma.data(), kWidth, out.data(), kBgraStride,
                           kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    SetOutputBytes(state);
}
BENCHMARK(Nv12ToBgraLibyuv)->Unit(benchmark::kMicrosecond);

BITMAPINFOHEADER FrameHeader() {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    return h;
}

// A picture blended over a frame of the same size, weighted by the picture's alpha.
void AlphaBlitOurs(benchmark::State& state) {
    std::vector<BYTE> picture = RandomBytes(kOutputBytes, 4);
    std::vector<BYTE> frame = RandomBytes(kOutputBytes, 5);
    const BITMAPINFOHEADER header = FrameHeader();
    CImageDrawing source;
    source.Attach(picture.data(), &header, 0);
    CImageDrawing target;
    target.Attach(frame.data(), &header, 0);
    for (auto _ : state) {
        target.BlitScaled(&source, 1.0, TRUE);
        benchmark::DoNotOptimize(frame.data());
    }
    SetOutputBytes(state);
}
BENCHMARK(AlphaBlitOurs)->Unit(benchmark::kMicrosecond);

void AlphaBlitLibyuv(benchmark::State& state) {
    std::vector<BYTE> picture = RandomBytes(kOutputBytes, 4);
    std::vector<BYTE> frame = RandomBytes(kOutputBytes, 5);
    std::vector<BYTE> out(kOutputBytes);
    for (auto _ : state) {
        libyuv::ARGBBlend(picture.data(), kBgraStride, frame.data(), kBgraStride, out.data(),
                          kBgraStride, kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    SetOutputBytes(state);
}
BENCHMARK(AlphaBlitLibyuv)->Unit(benchmark::kMicrosecond);

}  // namespace
