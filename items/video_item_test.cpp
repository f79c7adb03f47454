#include "items/video_item.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_test_objects.h"

namespace {

// The dialog is only handed on here, never used, so any distinct addresses stand for dialogs.
alignas(8) char dialogs[2];
CHaldorDlg* const kDialog = reinterpret_cast<CHaldorDlg*>(&dialogs[0]);
CHaldorDlg* const kOtherDialog = reinterpret_cast<CHaldorDlg*>(&dialogs[1]);

ComPtr<CVideoItem> NewItem() {
    HRESULT status = S_FALSE;
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, &status);
    EXPECT_EQ(status, S_FALSE) << "success leaves the status as it was";
    return item;
}

ComPtr<CVideoPlaceConfig> NewScene(CHaldorDlg* owner) {
    ComPtr<CVideoPlaceConfig> scene;
    EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    scene->owner = owner;
    return scene;
}

// Puts a new item into `scene` as a scene that read it would.
CVideoItem* AddItem(CVideoPlaceConfig& scene) {
    ComPtr<CVideoItem> item = NewItem();
    scene.items.push_back(item);
    item->SetSceneConfig(&scene);
    return item.Get();
}

TEST(VideoItemTest, ANewItemHoldsASourceOfItsOwnWithItsNestedScene) {
    const ComPtr<CVideoItem> item = NewItem();
    const ComPtr<CVideoItem> other = NewItem();
    ASSERT_TRUE(item->source);
    ASSERT_TRUE(other->source);
    EXPECT_NE(item->source, other->source);
    EXPECT_EQ(RefCount(item->source.Get()), 1u) << "only the item holds it";
    ASSERT_TRUE(item->source->nestedScene);
    EXPECT_EQ(RefCount(item->source->nestedScene.Get()), 1u);
    EXPECT_NE(item->source->nestedScene, other->source->nestedScene);

    EXPECT_NE(item->id, GUID_NULL);
    EXPECT_NE(item->id, other->id);
    EXPECT_EQ(item->alpha, 255) << "settings start at their initial values";
    EXPECT_TRUE(item->presets.empty());
    EXPECT_EQ(item->scene, nullptr);
    EXPECT_EQ(item->owner, nullptr);
    EXPECT_EQ(item->source->owner, nullptr);

    const ComPtr<CVideoItem> withoutStatus = new CVideoItem(nullptr, nullptr);
    EXPECT_TRUE(withoutStatus->source);
}

TEST(VideoItemTest, TheScenesOwnerIsHandedOnToTheItemAndItsSource) {
    const ComPtr<CVideoPlaceConfig> owned = NewScene(kDialog);
    const ComPtr<CVideoPlaceConfig> ownerless = NewScene(nullptr);
    const ComPtr<CVideoPlaceConfig> otherOwned = NewScene(kOtherDialog);
    struct Step {
        CVideoPlaceConfig* scene;
        CHaldorDlg* owner;  // of the item and its source afterwards
    };
    const std::vector<Step> steps{
        {ownerless.Get(), nullptr},       {owned.Get(), kDialog},
        {ownerless.Get(), kDialog},  // only the scene is recorded
        {otherOwned.Get(), kOtherDialog}, {nullptr, kOtherDialog},
    };
    const ComPtr<CVideoItem> item = NewItem();
    for (const Step& step : steps) {
        item->SetSceneConfig(step.scene);
        EXPECT_EQ(item->scene, step.scene);
        EXPECT_EQ(item->owner, step.owner);
        EXPECT_EQ(item->source->owner, step.owner);
    }
}

TEST(VideoItemTest, TheOwnerIsTakenFromTheSceneOnlyWhenTheSceneHasOne) {
    const ComPtr<CVideoItem> item = NewItem();
    item->SetOwnerFromScene();
    EXPECT_EQ(item->owner, nullptr) << "no scene";

    const ComPtr<CVideoPlaceConfig> scene = NewScene(nullptr);
    item->SetSceneConfig(scene.Get());
    item->SetOwnerFromScene();
    EXPECT_EQ(item->owner, nullptr) << "a scene without owner";

    scene->owner = kDialog;
    item->SetOwnerFromScene();
    EXPECT_EQ(item->owner, kDialog);
    EXPECT_EQ(item->source->owner, kDialog);

    item->source.Reset();
    scene->owner = kOtherDialog;
    item->SetOwnerFromScene();
    EXPECT_EQ(item->owner, kOtherDialog) << "an item without source takes the owner alone";
}

TEST(VideoItemTest, ReleasingTheTopSceneFreesAGroupTreeThreeLevelsDeep) {
    const LONG before = CUnknown::ObjectsActive();
    CVideoItem* innermost = nullptr;
    {
        ComPtr<CVideoPlaceConfig> top = NewScene(kDialog);
        CVideoPlaceConfig* scene = top.Get();
        for (int level = 0; level < 3; ++level) {
            AddItem(*scene);  // a plain item beside the group
            CVideoItem* group = AddItem(*scene);
            ComPtr<CVideoItemPreset> preset;
            ASSERT_EQ(CreateVideoItemPreset(preset), S_OK);
            group->presets.push_back(preset);
            scene = group->source->nestedScene.Get();
            innermost = group;
        }
        AddItem(*scene);
        // The top scene; per level two items, each with a source and its nested scene, and a
        // preset; one more item in the innermost group.
        EXPECT_EQ(CUnknown::ObjectsActive(), before + 1 + 3 * 7 + 3);
        EXPECT_EQ(RefCount(innermost), 1u) << "only its scene holds an item";
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST(VideoItemTest, AnItemThatOutlivesItsSceneNoLongerPointsAtIt) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(kDialog);
    const ComPtr<CVideoItem> kept(AddItem(*scene));
    ComPtr<CVideoPlaceConfig> otherScene = NewScene(nullptr);
    const ComPtr<CVideoItem> moved(AddItem(*scene));
    moved->SetSceneConfig(otherScene.Get());  // still listed in the first scene

    scene.Reset();
    EXPECT_EQ(kept->scene, nullptr);
    EXPECT_EQ(kept->owner, kDialog) << "the dialog outlives its scenes";
    EXPECT_EQ(moved->scene, otherScene.Get()) << "a pointer to another scene stays";
}

TEST(VideoItemTest, ScenesExchangeTheirItemsThroughTheSettingsRecord) {
    const LONG before = CUnknown::ObjectsActive();
    {
        const ComPtr<CVideoPlaceConfig> scene = NewScene(nullptr);
        AddItem(*scene)->alpha = 10;
        AddItem(*scene)->pos_right = 0.5f;
        CXMLSerializeNode w = WriteRoot(u"placement");
        ASSERT_TRUE(w.ExchangeCountedList(u"item", scene->items, [](ComPtr<CVideoItem>&) {
            return E_UNEXPECTED;  // writing makes nothing
        }));

        std::list<ComPtr<CVideoItem>> read;
        CXMLSerializeNode r = ReadRoot(w.GetDocumentXml(), u"placement");
        ASSERT_TRUE(r.ExchangeCountedList(u"item", read, [](ComPtr<CVideoItem>& item) {
            HRESULT status = S_OK;
            item = new CVideoItem(nullptr, &status);
            return status;
        }));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read.front()->alpha, 10);
        EXPECT_EQ(read.front()->id, scene->items.front()->id);
        EXPECT_EQ(read.back()->pos_right, 0.5f);
        EXPECT_NE(read.back()->source, scene->items.back()->source);
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

}  // namespace
