// Rebuilding the render descriptions of 1,000 items against the render stand-in: geometry
// (aspect fit, bars, offset) and the placement text of each. Every fourth item is keyed, so it
// keeps an engine object of its own whose unchanged text is compared, not sent; every eighth is
// tilted, so it carries 3D corners.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "engines/render/render_engine.h"
#include "items/video_item.h"
#include "platform/com/class_table.h"

namespace {

constexpr int kItems = 1000;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void RebuildItemDescriptions(benchmark::State& state) {
    RegisterRenderEngineClass();
    CHaldorDlg dialog;
    dialog.m_settings.m_outputWidth = 1920;
    dialog.m_settings.m_outputHeight = 1080;
    CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                     reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf()));
    const std::vector<std::uint32_t> pixels(16 * 12, 0xFF336699u);

    std::vector<ComPtr<CVideoItem>> items(kItems);
    for (int index = 0; index < kItems; ++index) {
        ComPtr<CVideoItem>& item = items[static_cast<size_t>(index)];
        CreateVideoItem(item);
        item->owner = &dialog;
        const std::string id = "pic" + std::to_string(index);
        dialog.m_renderEngine->CreateObject(
            Wide("<object id=\"" + id +
                 "\" type=\"bitmap\"><bitmapinfoheader biWidth=\"16\" biHeight=\"-12\" "
                 "biBitCount=\"32\"/></object>")
                .c_str(),
            reinterpret_cast<const BYTE*>(pixels.data()),
            item->source->renderObject.ReleaseAndGetAddressOf());
        item->source->renderEngine = dialog.m_renderEngine;
        item->source->objectId = Wide(id).c_str();
        item->source->nativeSize = SIZE{16, 12};
        // Counted as active without starting the source: the bench measures the description.
        item->active = 1;
        item->border = static_cast<INT>(0xFF000000u);
        item->key_chromakey = index % 4 == 0 ? 1 : 0;
        item->rotate_y = index % 8 == 0 ? 30 : 0;
        const float left = static_cast<float>(index % 10) / 10;
        item->pos_left = left;
        item->pos_right = left + 0.1f;
    }

    size_t textSize = 0;
    for (auto _ : state) {
        for (const ComPtr<CVideoItem>& item : items) {
            item->UpdateRender();
            textSize += item->placementText.GetLength();
        }
    }
    benchmark::DoNotOptimize(textSize);
    state.SetItemsProcessed(state.iterations() * kItems);
    for (const ComPtr<CVideoItem>& item : items) {
        item->active = 0;
    }
}

BENCHMARK(RebuildItemDescriptions)->Unit(benchmark::kMillisecond);

}  // namespace
