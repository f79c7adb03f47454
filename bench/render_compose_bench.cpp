// The render engine composing a 1920 x 1080 scene, cleared each frame, with twenty pictures
// placed 480 x 270 at different positions, with per-pixel alpha or opaque (as camera frames and
// photographs are): at their own size, and scaled as items draw them (nearest sampling, the
// items' filter), reduced from 640 x 360 and enlarged twice from 240 x 135. Something the scene
// draws from changes every frame, so the scene is composed every frame; the still pictures are
// sampled once and their texels put again. Beside them: pictures that move every frame, so that
// each is sampled every frame, and a scene in which nothing changes, whose last composition is
// taken as it is. The figure to watch is frames per second (items_per_second); 60 is the floor
// on one core. Beside it, what a recording's grab of the translucent program costs each frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engines/render/picture_copy.h"
#include "engines/render/render_engine.h"
#include "engines/render/video_frame_sink.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

namespace {

constexpr int kSceneWidth = 1920;
constexpr int kSceneHeight = 1080;
// The size pictures are placed at on the scene.
constexpr int kPlacedWidth = 480;
constexpr int kPlacedHeight = 270;
constexpr int kPictures = 20;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Fraction(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.9e", value);
    return text;
}

enum class Alpha { kEveryLevel, kOpaque };

struct PictureSize {
    int width = kPlacedWidth;
    int height = kPlacedHeight;
};

std::vector<std::uint32_t> NoisePicture(unsigned seed, Alpha alpha, PictureSize size) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    for (std::uint32_t& pixel : pixels) {
        pixel = random();  // straight alpha, every level from clear to opaque
        if (alpha == Alpha::kOpaque) {
            pixel |= 0xFF000000u;
        }
    }
    return pixels;
}

// The engine with the program scene, composed with every frame; `error` says what failed.
struct PicturesProgram {
    explicit PicturesProgram(Alpha alpha, PictureSize size = {}) {
        RegisterRenderEngineClass();
        if (FAILED(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL,
                                    IRenderEngine::iid.value,
                                    reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())))) {
            error = "no render engine";
            return;
        }
        std::string children;
        for (int i = 0; i < kPictures; ++i) {
            const std::string id = "obj-picture-" + std::to_string(i);
            const std::string xml = "<object id=\"" + id +
                                    "\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
                                    std::to_string(size.width) + "\" biHeight=\"-" +
                                    std::to_string(size.height) + "\" biBitCount=\"32\"/></object>";
            const auto pixels = NoisePicture(static_cast<unsigned>(i), alpha, size);
            ComPtr<IRenderObject> picture;
            if (FAILED(engine->CreateObject(Wide(xml).c_str(),
                                            reinterpret_cast<const BYTE*>(pixels.data()),
                                            picture.ReleaseAndGetAddressOf()))) {
                error = "picture refused";
                return;
            }
            pictures.push_back(picture);
            // Overlapping positions across the whole frame, on whole pixels.
            const int x = (i % 5) * 360;
            const int y = (i / 5) * 270;
            children += "\t<object id=\"" + id +
                        "\" pos=\"9\" color=\"4294967295\">\r\n\t\t<pos x=\"" +
                        Fraction(static_cast<double>(x) / kSceneWidth) + "\" y=\"" +
                        Fraction(static_cast<double>(y) / kSceneHeight) + "\" cx=\"" +
                        Fraction(static_cast<double>(kPlacedWidth) / kSceneWidth) + "\" cy=\"" +
                        Fraction(static_cast<double>(kPlacedHeight) / kSceneHeight) +
                        "\" />\r\n\t</object>\r\n";
        }
        LONGLONG frames = 0;
        layout = children;
        scene = Create(SceneXml("scene-bench", children));
        if (!scene || FAILED(scene->GetInt64(u"stats\\frames", &frames))) {
            error = "scene refused";
        }
    }

    static std::string SceneXml(const std::string& id, const std::string& children) {
        return "<object id=\"" + id + "\" type=\"scene\">\r\n\t<bitmapinfoheader biWidth=\"" +
               std::to_string(kSceneWidth) + "\" biHeight=\"" + std::to_string(kSceneHeight) +
               "\" biCompression=\"0\" biBitCount=\"0\" />\r\n" + children + "</object>";
    }

    ComPtr<IRenderObject> Create(const std::string& xml) {
        ComPtr<IRenderObject> object;
        engine->CreateObject(Wide(xml).c_str(), nullptr, object.ReleaseAndGetAddressOf());
        return object;
    }

    // The children of the scene as made, and those of every other frame when the pictures
    // move: each one pixel to the right.
    std::u16string MovedLayout(bool moved) const {
        std::string children = layout;
        if (moved) {
            constexpr std::string_view kX = " x=\"";
            for (std::size_t at = children.find(kX); at != std::string::npos;
                 at = children.find(kX, at + 1)) {
                const std::size_t first = at + kX.size();
                const std::size_t end = children.find('"', first);
                const double x = std::stod(children.substr(first, end - first));
                children.replace(first, end - first, Fraction(x + 1.0 / kSceneWidth));
            }
        }
        return Wide("<objects>" + children + "</objects>");
    }

    std::string layout;
    ComPtr<IRenderEngine> engine;
    std::vector<ComPtr<IRenderObject>> pictures;
    ComPtr<IRenderObject> scene;
    const char* error = nullptr;
};

// What changes between two frames.
enum class Change {
    kSomethingElse,  // registers of a child the scene does not have: composed, pictures still
    kPlaces,         // every picture moves by a pixel
    kNothing,
};

void ComposeScene(benchmark::State& state, Alpha alpha, PictureSize size = {},
                  Change change = Change::kSomethingElse) {
    PicturesProgram program(alpha, size);
    if (program.error != nullptr) {
        state.SkipWithError(program.error);
        return;
    }
    const std::u16string layouts[] = {program.MovedLayout(false), program.MovedLayout(true)};
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        const HRESULT changed = change == Change::kSomethingElse
                                    ? program.scene->SetText(u"objectpsregs:elsewhere",
                                                             odd ? u"0,1,0,0,0" : u"0,0,0,0,0")
                                : change == Change::kPlaces
                                    ? program.scene->SetText(u"objects", layouts[odd].c_str())
                                    : S_OK;
        if (FAILED(changed)) {
            state.SkipWithError("the scene refused the change");
            return;
        }
        // Due at once: no pacing wait, only composition.
        if (FAILED(program.engine->RenderFrame(0))) {
            state.SkipWithError("frame failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ComposeSceneOfTranslucentPictures(benchmark::State& state) {
    ComposeScene(state, Alpha::kEveryLevel);
}
BENCHMARK(BM_ComposeSceneOfTranslucentPictures)->Unit(benchmark::kMillisecond);

void BM_ComposeSceneOfOpaquePictures(benchmark::State& state) {
    ComposeScene(state, Alpha::kOpaque);
}
BENCHMARK(BM_ComposeSceneOfOpaquePictures)->Unit(benchmark::kMillisecond);

void BM_ComposeSceneOfReducedPictures(benchmark::State& state) {
    ComposeScene(state, Alpha::kOpaque, {640, 360});
}
BENCHMARK(BM_ComposeSceneOfReducedPictures)->Unit(benchmark::kMillisecond);

void BM_ComposeSceneOfEnlargedPictures(benchmark::State& state) {
    ComposeScene(state, Alpha::kOpaque, {240, 135});
}
BENCHMARK(BM_ComposeSceneOfEnlargedPictures)->Unit(benchmark::kMillisecond);

void BM_ComposeSceneOfMovingReducedPictures(benchmark::State& state) {
    ComposeScene(state, Alpha::kOpaque, {640, 360}, Change::kPlaces);
}
BENCHMARK(BM_ComposeSceneOfMovingReducedPictures)->Unit(benchmark::kMillisecond);

void BM_ComposeUnchangedSceneOfReducedPictures(benchmark::State& state) {
    ComposeScene(state, Alpha::kOpaque, {640, 360}, Change::kNothing);
}
BENCHMARK(BM_ComposeUnchangedSceneOfReducedPictures)->Unit(benchmark::kMillisecond);

// What a recording's grab of the program costs once a frame, after the frame: the layer over the
// program and the output's composition at the program's size (each showing the picture below
// as it is, as the host builds them), copied into the recording's own buffer. Only the grab is
// timed, in ms per frame.
void BM_GrabTheProgramForARecording(benchmark::State& state) {
    PicturesProgram program(Alpha::kEveryLevel);
    const std::string whole =
        "\t<object id=\"%s\" pos=\"9\" color=\"4294967295\" pixalign=\"1\">\r\n\t\t<pos "
        "x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n\t\t<crop left=\"0\" top=\"0\" right=\"0\" "
        "bottom=\"0\" />\r\n\t</object>\r\n";
    auto showing = [&whole](const std::string& id) {
        std::string child = whole;
        return child.replace(child.find("%s"), 2, id);
    };
    ComPtr<IRenderObject> layer;
    ComPtr<IRenderObject> output;
    ComPtr<IRenderPictureCopy> copy;
    if (program.error == nullptr) {
        layer = program.Create(PicturesProgram::SceneXml("layer-bench", showing("scene-bench")));
        output = program.Create(PicturesProgram::SceneXml("output-bench", showing("layer-bench")));
    }
    if (!output || FAILED(output->QueryInterface(uuidof<IRenderPictureCopy>(),
                                                 reinterpret_cast<void**>(copy.GetAddressOf())))) {
        state.SkipWithError(program.error != nullptr ? program.error : "no output composition");
        return;
    }
    std::vector<BYTE> recorded(static_cast<std::size_t>(kSceneWidth) * kSceneHeight * 4);
    for (auto _ : state) {
        if (FAILED(program.engine->RenderFrame(0))) {
            state.SkipWithError("frame failed");
            return;
        }
        LONG width = 0;
        LONG height = 0;
        const auto start = std::chrono::steady_clock::now();
        const HRESULT hr = copy->CopyPicture(
            recorded.data(), static_cast<LONGLONG>(recorded.size()), &width, &height, nullptr);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (hr != S_OK) {
            state.SkipWithError("no picture");
            return;
        }
    }
}
BENCHMARK(BM_GrabTheProgramForARecording)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sample show's first scene as the program composes it, at 1280 x 720 (argument 720) or
// 1920 x 1080 (1080): a 640 x 360 backdrop over the whole canvas, the demo camera's 640 x 480
// frames at its place (4:3 inside the item's rectangle) and a 640 x 96 title below it, drawn
// with the items' filter. The camera brings a new frame (its box moved) before every frame, so
// every frame is composed: only where the camera shows, the rest kept. The frame's delivery
// (copy and premultiply, on the camera's thread in the program) is timed with the composition.
// core_share_at_show_rate is the share of one core (processor time) at 30 (720) or 60 (1080)
// frames a second.
void BM_ComposeSampleShowWithAMovingCamera(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    const int width = height * 16 / 9;
    const double rate = height >= 1080 ? 60 : 30;
    RegisterRenderEngineClass();
    ComPtr<IRenderEngine> engine;
    if (FAILED(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                                reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())))) {
        state.SkipWithError("no render engine");
        return;
    }
    auto create = [&engine](const std::string& xml, const void* data = nullptr) {
        ComPtr<IRenderObject> object;
        engine->CreateObject(Wide(xml).c_str(), static_cast<const BYTE*>(data),
                             object.ReleaseAndGetAddressOf());
        return object;
    };
    auto bitmap = [&create](const std::string& id, int pictureWidth, int pictureHeight) {
        const auto pixels = NoisePicture(7, Alpha::kEveryLevel, {pictureWidth, pictureHeight});
        return create("<object id=\"" + id + "\" type=\"bitmap\"><bitmapinfoheader biWidth=\"" +
                          std::to_string(pictureWidth) + "\" biHeight=\"-" +
                          std::to_string(pictureHeight) + "\" biBitCount=\"32\"/></object>",
                      pixels.data());
    };
    auto item = [](const std::string& id, double left, double top, double right, double bottom) {
        return "\t<object id=\"" + id + "\" pos=\"9\" color=\"4294967295\">\r\n\t\t<pos x=\"" +
               Fraction(left) + "\" y=\"" + Fraction(top) + "\" cx=\"" + Fraction(right - left) +
               "\" cy=\"" + Fraction(bottom - top) + "\" />\r\n\t</object>\r\n";
    };
    constexpr int kCameraWidth = 640;
    constexpr int kCameraHeight = 480;
    // The camera's 4:3 inside (0.3, 0.1)-(0.95, 0.7) of the 16:9 canvas, centred.
    const double cameraWidth = 0.6 * height * kCameraWidth / kCameraHeight / width;
    const double cameraLeft = 0.3 + (0.65 - cameraWidth) / 2;
    const ComPtr<IRenderObject> backdrop = bitmap("backdrop", 640, 360);
    const ComPtr<IRenderObject> title = bitmap("title", 640, 96);
    const ComPtr<IRenderObject> camera = create("<object id=\"camera\" type=\"video\"/>");
    const ComPtr<IRenderObject> scene =
        create("<object id=\"scene-show\" type=\"scene\">\r\n" + item("backdrop", 0, 0, 1, 1) +
               item("camera", cameraLeft, 0.1, cameraLeft + cameraWidth, 0.7) +
               item("title", 0.05, 0.75, 0.95, 0.9) + "\t<bitmapinfoheader biWidth=\"" +
               std::to_string(width) + "\" biHeight=\"" + std::to_string(height) +
               "\" biCompression=\"0\" biBitCount=\"0\" />\r\n</object>");
    ComPtr<IVideoFrameSink> sink;
    LONGLONG frames = 0;
    if (!backdrop || !title || !scene || !camera ||
        FAILED(camera->QueryInterface(uuidof<IVideoFrameSink>(),
                                      reinterpret_cast<void**>(sink.GetAddressOf()))) ||
        FAILED(sink->StartStream(kCameraWidth, kCameraHeight)) ||
        FAILED(scene->GetInt64(u"stats\\frames", &frames))) {
        state.SkipWithError("the show's objects were refused");
        return;
    }
    // An opaque picture with a box that moves a pixel a frame, as the demo camera's does.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kCameraWidth) * kCameraHeight,
                                     0xFF336699u);
    constexpr int kBox = kCameraHeight / 4;
    int boxLeft = 0;
    const std::clock_t begun = std::clock();
    for (auto _ : state) {
        for (int y = kCameraHeight - kBox; y < kCameraHeight; ++y) {
            frame[static_cast<std::size_t>(y) * kCameraWidth + boxLeft] = 0xFF336699u;
            frame[static_cast<std::size_t>(y) * kCameraWidth + boxLeft + kBox] = 0xFFFFFFFFu;
        }
        boxLeft = (boxLeft + 1) % (kCameraWidth - kBox);
        if (FAILED(sink->DeliverFrame(0, reinterpret_cast<const BYTE*>(frame.data()),
                                      static_cast<LONG>(frame.size() * 4))) ||
            FAILED(engine->RenderFrame(0))) {
            state.SkipWithError("frame failed");
            return;
        }
    }
    const double seconds = static_cast<double>(std::clock() - begun) / CLOCKS_PER_SEC;
    state.SetItemsProcessed(state.iterations());
    state.counters["core_share_at_show_rate"] =
        seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) *
        rate;
}
BENCHMARK(BM_ComposeSampleShowWithAMovingCamera)
    ->Arg(720)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond);

}  // namespace
