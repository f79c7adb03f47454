// The render thread and the UI thread both read an item's values in use, each refreshing its
// preset cache; the UI thread also switches the scene's preset under the render lock and makes
// presets ahead of switches. Run under ThreadSanitizer, this shows the cache and the preset list
// are shared safely.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/com/com_test_objects.h"

namespace {

GUID PresetKey(int number) {
    return GUID{static_cast<DWORD>(number + 1), 0x5, 0x6, {7, 7, 7, 7, 7, 7, 7, 7}};
}

TEST(VideoItemThreadsTest, RenderAndUiThreadsShareThePresetCache) {
    constexpr int kKeys = 16;
    constexpr int kRounds = 3000;
    CHaldorDlg dialog;
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    scene->owner = &dialog;
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    scene->items.push_back(item);
    item->SetSceneConfig(scene.Get());
    item->alpha = 77;
    item->pos_right = 0.5f;

    std::thread render([&] {
        for (int round = 0; round < kRounds; ++round) {
            CAutoLock hold(item->GetRenderLock());
            CVideoItemPresetConfig shown;
            item->SnapshotLayout(shown);
            EXPECT_EQ(shown.alpha, 77);
            EXPECT_EQ(item->GetPosRect().Get().right, 0.5f);
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        {
            CAutoLock hold(item->GetRenderLock());
            scene->preset_id = round % 5 == 0 ? GUID_NULL : PresetKey(round % kKeys);
        }
        EXPECT_EQ(item->GetAlpha(), 77);
        item->PrepareForPreset(PresetKey((round * 7) % kKeys));
    }
    render.join();

    // Every key got one preset, however the threads met, and nothing leaked or was freed early.
    std::set<GUID> keys;
    for (const ComPtr<CVideoItemPreset>& preset : item->presets) {
        EXPECT_TRUE(keys.insert(preset->id).second) << "a key was made twice";
        EXPECT_LE(RefCount(preset.Get()), 2u) << "the list and at most the cache";
        EXPECT_EQ(preset->alpha, 77);
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kKeys));
}

}  // namespace
