#include "htmlui/find_scene_item_by_id_text.h"

#include <gtest/gtest.h>

#include "common/util/text_helpers.h"
#include "items/video_item.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

namespace {

constexpr GUID kTopId = {0x1A2B3C4D, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kNestedId = {0x1A2B3C4D, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
constexpr GUID kGroupId = {0x1A2B3C4D, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};

CString IdText(REFGUID id) {
    CString text;
    GuidToString(text, id);
    return text;
}

// A preview window showing a scene with one item and one group that holds another item. The
// scene is shown while empty and the items put in after, so that none of them starts running.
class FindSceneItemByIdTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.m_shownScene.Assign(scene.Get(), 0);
        top->id = kTopId;
        group->id = kGroupId;
        group->source->type = SOURCE_KIND_GROUP;
        nested->id = kNestedId;
        group->source->nestedScene->items.push_back(nested);
        scene->items.push_back(top);
        scene->items.push_back(group);
    }
    void TearDown() override {
        group->source->nestedScene->items.clear();
        scene->items.clear();
        window.m_shownScene.Assign(nullptr, 0);
    }

    ComPtr<CVideoPlaceConfig> scene = new CVideoPlaceConfig();
    ComPtr<CVideoItem> top = new CVideoItem(nullptr, nullptr);
    ComPtr<CVideoItem> group = new CVideoItem(nullptr, nullptr);
    ComPtr<CVideoItem> nested = new CVideoItem(nullptr, nullptr);
    CVideoDlg window{nullptr, nullptr};
};

TEST_F(FindSceneItemByIdTextTest, TheShownScenesItemIsFoundByItsIdText) {
    struct Case {
        const char* name;
        CString text;
        bool recurse;
        CVideoItem* expected;
    };
    const CString topText = IdText(kTopId);
    const Case cases[] = {
        {"an item of the scene", topText, false, top.Get()},
        {"a group of the scene", IdText(kGroupId), true, group.Get()},
        {"an item inside a group, searched for", IdText(kNestedId), true, nested.Get()},
        {"an item inside a group, not searched for", IdText(kNestedId), false, nullptr},
        {"an id no item has", IdText(GUID{0x99, 0, 0, {0}}), true, nullptr},
        {"the id without its braces", topText.Mid(1, topText.GetLength() - 2), true, nullptr},
        {"a text that is no id", CString(u"{not-an-id}"), true, nullptr},
        {"an empty text", CString(), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindSceneItemByIdText(&window, c.text, c.recurse).Get(), c.expected);
    }
    EXPECT_EQ(FindSceneItemByIdText(&window, nullptr, true), nullptr);
}

TEST_F(FindSceneItemByIdTextTest, NothingIsFoundWithoutAWindowOrAShownScene) {
    EXPECT_EQ(FindSceneItemByIdText(nullptr, IdText(kTopId), true), nullptr);
    window.m_shownScene.Assign(nullptr, 0);
    EXPECT_EQ(FindSceneItemByIdText(&window, IdText(kTopId), true), nullptr);
}

}  // namespace
