// The render engine composing a 1920 x 1080 scene, cleared each frame, with twenty 480 x 270
// pictures with per-pixel alpha at different positions. The figure to watch is frames per
// second (items_per_second); 60 is the floor on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engines/render/render_engine.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

namespace {

constexpr int kSceneWidth = 1920;
constexpr int kSceneHeight = 1080;
constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 270;
constexpr int kPictures = 20;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Fraction(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9e", value);
    return text;
}

std::vector<std::uint32_t> TranslucentPicture(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    for (std::uint32_t& pixel : pixels) {
        pixel = random();  // straight alpha, every level from clear to opaque
    }
    return pixels;
}

void BM_ComposeSceneOfTranslucentPictures(benchmark::State& state) {
    RegisterRenderEngineClass();
    ComPtr<IRenderEngine> engine;
    if (FAILED(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                                reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())))) {
        state.SkipWithError("no render engine");
        return;
    }
    std::vector<ComPtr<IRenderObject>> pictures;
    std::string children;
    for (int i = 0; i < kPictures; ++i) {
        const std::string id = "obj-picture-" + std::to_string(i);
        const std::string xml = "<object id=\"" + id +
                                "\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
                                std::to_string(kPictureWidth) + "\" biHeight=\"-" +
                                std::to_string(kPictureHeight) + "\" biBitCount=\"32\"/></object>";
        const auto pixels = TranslucentPicture(static_cast<unsigned>(i));
        ComPtr<IRenderObject> picture;
        if (FAILED(engine->CreateObject(Wide(xml).c_str(),
                                        reinterpret_cast<const BYTE*>(pixels.data()),
                                        picture.ReleaseAndGetAddressOf()))) {
            state.SkipWithError("picture refused");
            return;
        }
        pictures.push_back(picture);
        // Overlapping positions across the whole frame, on whole pixels.
        const int x = (i % 5) * 360;
        const int y = (i / 5) * 270;
        children += "\t<object id=\"" + id + "\" pos=\"9\" color=\"4294967295\">\r\n\t\t<pos x=\"" +
                    Fraction(static_cast<double>(x) / kSceneWidth) + "\" y=\"" +
                    Fraction(static_cast<double>(y) / kSceneHeight) + "\" cx=\"" +
                    Fraction(static_cast<double>(kPictureWidth) / kSceneWidth) + "\" cy=\"" +
                    Fraction(static_cast<double>(kPictureHeight) / kSceneHeight) +
                    "\" />\r\n\t</object>\r\n";
    }
    const std::string sceneXml =
        "<object id=\"scene-bench\" type=\"scene\">\r\n\t<bitmapinfoheader biWidth=\"" +
        std::to_string(kSceneWidth) + "\" biHeight=\"" + std::to_string(kSceneHeight) +
        "\" biCompression=\"0\" biBitCount=\"0\" />\r\n" + children + "</object>";
    ComPtr<IRenderObject> scene;
    LONGLONG frames = 0;
    if (FAILED(engine->CreateObject(Wide(sceneXml).c_str(), nullptr,
                                    scene.ReleaseAndGetAddressOf())) ||
        FAILED(scene->GetInt64(u"stats\\frames", &frames))) {
        state.SkipWithError("scene refused");
        return;
    }
    for (auto _ : state) {
        // Due at once: no pacing wait, only composition.
        if (FAILED(engine->RenderFrame(0))) {
            state.SkipWithError("frame failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeSceneOfTranslucentPictures)->Unit(benchmark::kMillisecond);

}  // namespace
