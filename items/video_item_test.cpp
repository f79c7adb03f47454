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

// ---- The item element ----

CString WriteItem(CVideoItem& item, int mode) {
    CXMLSerializeNode root(false, mode);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode element = root.GetChild(u"item", NODE_ELEMENT, true);
    EXPECT_TRUE(element.ExchangeObject(item));
    return root.GetDocumentXml();
}

bool ReadItem(CVideoItem& item, const CString& xml) {
    CXMLSerializeNode element = ReadRoot(xml, u"item");
    return element.ExchangeObject(item);
}

ComPtr<CVideoItemPreset> NewPreset(INT alpha) {
    ComPtr<CVideoItemPreset> preset;
    EXPECT_EQ(CreateVideoItemPreset(preset), S_OK);
    preset->alpha = alpha;
    return preset;
}

TEST(VideoItemTest, AnItemElementReadsBackIntoANewItemWithItsSourceAndPresets) {
    const ComPtr<CVideoItem> item = NewItem();
    item->alpha = 12;
    item->source->name = u"clip";
    item->source->type = SOURCE_KIND_MEDIA_FILE;
    item->source->InPoint = 5000;
    item->presets.push_back(NewPreset(1));
    item->presets.push_back(NewPreset(2));
    for (int mode : {0, 1}) {
        const CString xml = WriteItem(*item, mode);
        const ComPtr<CVideoItem> read = NewItem();
        read->presets.push_back(NewPreset(99));
        const CVideoSource* ownSource = read->source.Get();
        ASSERT_TRUE(ReadItem(*read, xml)) << Narrow(xml);
        EXPECT_EQ(read->id, item->id);
        EXPECT_EQ(read->alpha, 12);
        EXPECT_EQ(read->source.Get(), ownSource) << "the item's own source is filled";
        EXPECT_EQ(read->source->name, u"clip");
        EXPECT_EQ(read->source->srcid, item->source->srcid);
        EXPECT_EQ(read->source->InPoint, 5000);
        ASSERT_EQ(read->presets.size(), 2u);
        EXPECT_EQ(read->presets.front()->alpha, 1);
        EXPECT_EQ(read->presets.back()->alpha, 2);
        EXPECT_EQ(read->presets.back()->id, item->presets.back()->id);
        EXPECT_EQ(WriteItem(*read, mode), xml);
    }
    // Packed mode writes the packed groups of both parts on the one element.
    const CString packed = WriteItem(*item, 1);
    EXPECT_GE(packed.Find(u" pos=\""), 0) << Narrow(packed);
    EXPECT_GE(packed.Find(u" File=\""), 0) << Narrow(packed);
    EXPECT_LT(packed.Find(u" pos_left="), 0) << Narrow(packed);
    EXPECT_LT(packed.Find(u" InPoint="), 0) << Narrow(packed);
}

TEST(VideoItemTest, AnItemWithoutSourceWritesAndReadsOnlyItsOwnParts) {
    const ComPtr<CVideoItem> item = NewItem();
    item->source.Reset();
    item->presets.push_back(NewPreset(3));
    const CString xml = WriteItem(*item, 0);
    EXPECT_LT(xml.Find(u"srcid="), 0) << Narrow(xml);
    EXPECT_GE(xml.Find(u"<preset "), 0) << Narrow(xml);

    EXPECT_TRUE(ReadItem(*item, u"<item alpha=\"4\" srcid=\"{1}\" type=\"12\"/>"));
    EXPECT_EQ(item->alpha, 4);
    EXPECT_FALSE(item->source);
    EXPECT_TRUE(item->presets.empty()) << "no preset children drop the old presets";
}

TEST(VideoItemTest, AGroupElementWithoutItsPlacementLoadsEverySettingButFails) {
    const ComPtr<CVideoItem> item = NewItem();
    EXPECT_FALSE(ReadItem(*item,
                          u"<item alpha=\"6\" type=\"12\" name=\"group\">"
                          u"<preset alpha=\"8\"/></item>"));
    EXPECT_EQ(item->alpha, 6);
    EXPECT_EQ(item->source->type, SOURCE_KIND_GROUP);
    EXPECT_EQ(item->source->name, u"group");
    ASSERT_EQ(item->presets.size(), 1u);
    EXPECT_EQ(item->presets.front()->alpha, 8);
}

TEST(VideoItemTest, AWrapperWithoutNodeFailsAndLeavesTheSourceAlone) {
    const ComPtr<CVideoItem> item = NewItem();
    item->source->name = u"kept";
    CXMLSerializeNode nodeless(true, 0);
    EXPECT_FALSE(item->ExchangeXml(nodeless));
    EXPECT_EQ(item->source->name, u"kept");
}

}  // namespace
