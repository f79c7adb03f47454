// A browser source's page call reads its source's "itemlist" on the browser component's thread
// while the UI thread attaches items to that source and takes them away. Run under
// ThreadSanitizer, this shows the item list is read under the lock that guards it.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "items/video_item.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

namespace {

TEST(SourceItemListThreadsTest, PageThreadReadsTheItemListWhileItemsComeAndGo) {
    constexpr int kItems = 8;
    constexpr int kRounds = 400;
    CHaldorDlg dialog;
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    scene->owner = &dialog;
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    std::vector<ComPtr<CVideoItem>> items(kItems);
    for (ComPtr<CVideoItem>& item : items) {
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        item->SetSceneConfig(scene.Get());
    }

    std::thread page([&] {
        for (int round = 0; round < kRounds; ++round) {
            CString list;
            EXPECT_EQ(AccessSourcePropertyNotify(*source, u"itemlist", list, true, 255), S_OK);
            // Whole ids only: 38 characters each, joined by commas.
            EXPECT_EQ(list.IsEmpty() ? 0 : (list.GetLength() + 1) % 39, 0) << Narrow(list);
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        CVideoItem* item = items[round % kItems].Get();
        item->SetSource(item->source.Get() == source.Get() ? nullptr : source.Get());
    }
    page.join();
    for (ComPtr<CVideoItem>& item : items) {
        item->SetSource(nullptr);
    }
    CString list;
    EXPECT_EQ(AccessSourcePropertyNotify(*source, u"itemlist", list, true, 255), S_OK);
    EXPECT_EQ(list, u"");
}

}  // namespace
