#include "items/video_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "items/script_sink_test_support.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_test_objects.h"
#include "scenes/video_dlg.h"

namespace {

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

class VideoItemTest : public ::testing::Test {
protected:
    // Each view leaves the list before it goes, as the dialog lets its views go: a view's page
    // window asks the dialog's views on its way out and must not find one already destroyed.
    void ReleaseViews() {
        while (!dialog.m_views.empty()) {
            const std::unique_ptr<CHaldorView> view = std::move(dialog.m_views.back());
            dialog.m_views.pop_back();
        }
    }

    CHaldorDlg dialog;
    CHaldorDlg otherDialog;
    CHaldorDlg* const kDialog = &dialog;
    CHaldorDlg* const kOtherDialog = &otherDialog;
};

TEST_F(VideoItemTest, ANewItemHoldsASourceOfItsOwnWithItsNestedScene) {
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

TEST_F(VideoItemTest, TheScenesOwnerIsHandedOnToTheItemAndItsSource) {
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

TEST_F(VideoItemTest, TheOwnerIsTakenFromTheSceneOnlyWhenTheSceneHasOne) {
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

TEST_F(VideoItemTest, ReleasingTheTopSceneFreesAGroupTreeThreeLevelsDeep) {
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
        // The top scene; per level two items, each with a source, its nested scene and its sync
        // group, and a preset; one more item in the innermost group.
        EXPECT_EQ(CUnknown::ObjectsActive(), before + 1 + 3 * 9 + 4);
        EXPECT_EQ(RefCount(innermost), 1u) << "only its scene holds an item";
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST_F(VideoItemTest, AnItemThatOutlivesItsSceneNoLongerPointsAtIt) {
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

TEST_F(VideoItemTest, ScenesExchangeTheirItemsThroughTheSettingsRecord) {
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

TEST_F(VideoItemTest, AnItemElementReadsBackIntoANewItemWithItsSourceAndPresets) {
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

TEST_F(VideoItemTest, AnItemWithoutSourceWritesAndReadsOnlyItsOwnParts) {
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

// The source reads the file-playback text after the item's own fields; its show position still
// wins over the item's attribute, and only the text of the element being read counts: one an
// earlier read found is not taken again. Without a source the item reads the text itself.
TEST_F(VideoItemTest, TheShowPositionOfTheSourcesFileTextWinsOverTheItemsAttribute) {
    struct Case {
        const char16_t* element;
        INT showPosition;
        INT64 inPoint;
    };
    const Case cases[] = {
        {u"<item ShowPosition=\"0\" type=\"1\" File=\"in:7|shwpos:1|out:9\"/>", 1, 7},
        {u"<item ShowPosition=\"4\" type=\"1\"/>", 4, 0},
        {u"<item ShowPosition=\"4\" File=\"in:3\"/>", 4, 3},
        {u"<item ShowPosition=\"4\" File=\"shwpos:1|shwpos:2x\"/>", 2, 0},
    };
    const ComPtr<CVideoItem> item = NewItem();
    for (const Case& c : cases) {
        ASSERT_TRUE(ReadItem(*item, c.element)) << Narrow(c.element);
        EXPECT_EQ(item->ShowPosition, c.showPosition) << Narrow(c.element);
        EXPECT_EQ(item->source->InPoint, c.inPoint) << Narrow(c.element);
    }

    const ComPtr<CVideoItem> sourceless = NewItem();
    sourceless->source.Reset();
    ReadItem(*sourceless, u"<item ShowPosition=\"0\" File=\"shwpos:1\"/>");
    EXPECT_EQ(sourceless->ShowPosition, 1);
}

TEST_F(VideoItemTest, AGroupElementWithoutItsPlacementLoadsEverySettingButFails) {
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

TEST_F(VideoItemTest, AWrapperWithoutNodeFailsAndLeavesTheSourceAlone) {
    const ComPtr<CVideoItem> item = NewItem();
    item->source->name = u"kept";
    CXMLSerializeNode nodeless(true, 0);
    EXPECT_FALSE(item->ExchangeXml(nodeless));
    EXPECT_EQ(item->source->name, u"kept");
}

// ---- Object ids, creation and destruction ----

TEST_F(VideoItemTest, EveryItemGetsTwoObjectIdsOfItsOwn) {
    const ComPtr<CVideoItem> first = NewItem();
    const ComPtr<CVideoItem> second = NewItem();
    std::vector<CString> ids{first->GetItemObjectId(), first->GetOverlayObjectId(),
                             second->GetItemObjectId(), second->GetOverlayObjectId()};
    unsigned long long previous = 0;
    for (const CString& objectId : ids) {
        // "obj-{GUID}-N" with N counting up across the process.
        ASSERT_EQ(objectId.Left(5), u"obj-{") << Narrow(objectId);
        GUID guid = GUID_NULL;
        EXPECT_EQ(IIDFromString(CString(objectId.Mid(4, 38)).GetString(), &guid), S_OK)
            << Narrow(objectId);
        EXPECT_NE(guid, GUID_NULL);
        ASSERT_EQ(objectId.GetAt(42), u'-') << Narrow(objectId);
        const unsigned long long number = std::stoull(Narrow(objectId.Mid(43)));
        EXPECT_GT(number, previous) << Narrow(objectId);
        previous = number;
    }
    EXPECT_NE(ids[0].Mid(4, 38), ids[1].Mid(4, 38)) << "each id has a GUID of its own";
}

HRESULT FailingSource(ComPtr<CVideoSource>& source) {
    source.Reset();
    return E_ACCESSDENIED;
}

TEST_F(VideoItemTest, CreateVideoItemHandsOutNoItemWhenItsSourceFails) {
    const LONG before = CUnknown::ObjectsActive();
    {
        ComPtr<CVideoItem> item = NewItem();
        EXPECT_EQ(CreateVideoItem(item, FailingSource), E_ACCESSDENIED);
        EXPECT_FALSE(item) << "the failed item is freed, and the old one released";
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);

    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    ASSERT_TRUE(item);
    EXPECT_EQ(RefCount(item.Get()), 1u);
    EXPECT_TRUE(item->source);
}

TEST_F(VideoItemTest, APageHearsOfTheItemsEndOnceBeforeItLetsGoOfItsSource) {
    OpenPage page;
    ComPtr<CVideoItem> item = NewItem();
    const ComPtr<CVideoSource> source = item->source;  // the test's own hold
    CString expected;
    CString guidText;
    GuidToString(guidText, item->id);
    expected.Format(u"OnEvent('itemdestroyed', '%s');", guidText.GetString());
    std::vector<ULONG> sourceRefs;
    page.browser->onScript = [&](const ScriptRun&) {
        sourceRefs.push_back(RefCount(source.Get()));
    };
    item->AddHandler(page.sink.Get(), nullptr, u"");
    item->AddHandler(page.sink.Get(), nullptr, u"itempropchange");  // another name: not told

    item.Reset();
    ASSERT_EQ(page.browser->runs.size(), 1u);
    EXPECT_EQ(page.browser->runs[0].script, std::u16string(expected.GetString()));
    EXPECT_EQ(sourceRefs, std::vector<ULONG>{2u}) << "the item still held its source";
    EXPECT_EQ(RefCount(source.Get()), 1u);
    EXPECT_EQ(RefCount(page.sink.Get()), 1u) << "the registrations are gone";
}

TEST_F(VideoItemTest, AnItemNobodyListensToRunsNoScriptAsItGoes) {
    OpenPage closed;
    ComPtr<CVideoItem> listenedOnceItem = NewItem();
    listenedOnceItem->AddHandler(closed.sink.Get(), nullptr, u"");
    closed.Close();  // a page that went is not told
    listenedOnceItem.Reset();
    EXPECT_TRUE(closed.browser->runs.empty());
    EXPECT_EQ(RefCount(closed.sink.Get()), 1u);

    OpenPage other;
    ComPtr<CVideoItem> unheard = NewItem();
    unheard->AddHandler(other.sink.Get(), nullptr, u"meters-update");  // not the item's name
    unheard.Reset();
    EXPECT_TRUE(other.browser->runs.empty());
}

// ---- Frame callbacks ----

class RecordingFrameCallback final : public ComObject<IVideoItemFrameCallback> {
public:
    explicit RecordingFrameCallback(HRESULT answer) : m_answer(answer) {}
    HRESULT OnItemFrame(const CString& placement, CVideoItem* item) override {
        calls.emplace_back(placement, item);
        return m_answer;
    }
    std::vector<std::pair<CString, CVideoItem*>> calls;

private:
    HRESULT m_answer;
};

TEST_F(VideoItemTest, AFrameCallbackThatDisconnectedIsDroppedOthersStay) {
    const ComPtr<CVideoItem> item = NewItem();
    const ComPtr<RecordingFrameCallback> gone = new RecordingFrameCallback(RPC_E_DISCONNECTED);
    const ComPtr<RecordingFrameCallback> failing = new RecordingFrameCallback(E_FAIL);
    const ComPtr<RecordingFrameCallback> working = new RecordingFrameCallback(S_OK);
    item->frameCallbacks = {gone, failing, working};
    item->placementText = u"<object id=\"x\"/>";

    EXPECT_EQ(item->DispatchFrameCallbacks(), S_OK);
    EXPECT_EQ(item->DispatchFrameCallbacks(), S_OK);
    EXPECT_EQ(gone->calls.size(), 1u);
    EXPECT_EQ(RefCount(gone.Get()), 1u) << "released by the item";
    EXPECT_EQ(failing->calls.size(), 2u) << "a plain failure keeps the callback";
    ASSERT_EQ(working->calls.size(), 2u);
    EXPECT_EQ(working->calls[0].first, u"<object id=\"x\"/>");
    EXPECT_EQ(working->calls[0].second, item.Get());
    EXPECT_EQ(item->frameCallbacks.size(), 2u);
}

// ---- The owner's chain ----

TEST_F(VideoItemTest, TheOwnerReachesGroupsAtAnyDepthAndListsTheirScenes) {
    const ComPtr<CVideoPlaceConfig> top = NewScene(nullptr);
    CVideoItem* outerGroup = AddItem(*top);
    outerGroup->source->type = SOURCE_KIND_GROUP;
    CVideoItem* innerGroup = AddItem(*outerGroup->source->nestedScene.Get());
    innerGroup->source->type = SOURCE_KIND_GROUP;
    CVideoItem* leaf = AddItem(*innerGroup->source->nestedScene.Get());
    CVideoItem* plain = AddItem(*top);
    dialog.presentation.RegisterNestedScene(plain->source->nestedScene.Get());  // stale entry

    top->SetOwnerDialog(kDialog);
    EXPECT_EQ(top->owner, kDialog);
    for (CVideoItem* item : {outerGroup, innerGroup, leaf, plain}) {
        EXPECT_EQ(item->owner, kDialog);
        EXPECT_EQ(item->source->owner, kDialog);
        EXPECT_EQ(item->source->nestedScene->owner, kDialog);
    }
    EXPECT_EQ(leaf->scene, innerGroup->source->nestedScene.Get());
    std::vector<CVideoPlaceConfig*> listed;
    for (const ComPtr<CVideoPlaceConfig>& nested : dialog.presentation.nestedScenes) {
        listed.push_back(nested.Get());
    }
    std::vector<CVideoPlaceConfig*> groups{outerGroup->source->nestedScene.Get(),
                                           innerGroup->source->nestedScene.Get()};
    std::sort(listed.begin(), listed.end());
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(listed, groups) << "groups listed once each, the plain source's scene unlisted";

    top->SetOwnerDialog(nullptr);
    EXPECT_EQ(top->owner, kDialog) << "no dialog changes nothing";
    dialog.presentation.nestedScenes.clear();
}

TEST_F(VideoItemTest, TheRenderLockAndOutputSizeAreTheOwners) {
    const ComPtr<CVideoItem> item = NewItem();
    INT width = -1;
    INT height = -1;
    item->GetOutputSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(item->GetRenderLock(), nullptr);

    const ComPtr<CVideoPlaceConfig> scene = NewScene(kDialog);
    scene->items.push_back(item);
    item->SetSceneConfig(scene.Get());
    item->GetOutputSize(width, height);
    EXPECT_EQ(width, static_cast<INT>(dialog.OutputWidth()));
    EXPECT_EQ(height, static_cast<INT>(dialog.OutputHeight()));
    EXPECT_EQ(item->GetRenderLock(), &dialog.m_renderLock);
}

TEST_F(VideoItemTest, TheShowingViewIsTheFirstActiveViewOfTheSceneOrItsGroup) {
    const ComPtr<CVideoPlaceConfig> top = NewScene(nullptr);
    CVideoItem* group = AddItem(*top);
    group->source->type = SOURCE_KIND_GROUP;
    CVideoItem* inGroup = AddItem(*group->source->nestedScene.Get());
    const ComPtr<CVideoPlaceConfig> elsewhere = NewScene(nullptr);
    CVideoItem* other = AddItem(*elsewhere);
    top->SetOwnerDialog(kDialog);
    elsewhere->SetOwnerDialog(kDialog);

    struct ViewSetup {
        BOOL active;
        CVideoPlaceConfig* scene;
    };
    const std::vector<ViewSetup> views{
        {0, top.Get()}, {1, nullptr}, {1, top.Get()}, {1, top.Get()}};
    for (const ViewSetup& setup : views) {
        auto view = std::make_unique<CHaldorView>();
        view->m_active = setup.active;
        view->Bind(&dialog, static_cast<INT>(dialog.m_views.size()));
        view->m_videoDlg->SetScene(setup.scene);
        dialog.m_views.push_back(std::move(view));
    }
    EXPECT_EQ(group->FindShowingView(), dialog.m_views[2].get()) << "inactive views are passed";
    EXPECT_EQ(inGroup->FindShowingView(), dialog.m_views[2].get()) << "one level down";
    EXPECT_EQ(other->FindShowingView(), nullptr);

    const ComPtr<CVideoItem> sceneless = NewItem();
    EXPECT_EQ(sceneless->FindShowingView(), nullptr);
    ReleaseViews();
}

TEST_F(VideoItemTest, TheCurrentSceneIsTheFirstViewsSceneOrAGroupInIt) {
    const ComPtr<CVideoPlaceConfig> top = NewScene(nullptr);
    CVideoItem* group = AddItem(*top);
    group->source->type = SOURCE_KIND_GROUP;
    CVideoItem* inGroup = AddItem(*group->source->nestedScene.Get());
    CVideoItem* deeper = nullptr;
    {
        CVideoItem* innerGroup = AddItem(*group->source->nestedScene.Get());
        innerGroup->source->type = SOURCE_KIND_GROUP;
        deeper = AddItem(*innerGroup->source->nestedScene.Get());
    }
    const ComPtr<CVideoPlaceConfig> elsewhere = NewScene(nullptr);
    CVideoItem* other = AddItem(*elsewhere);
    top->SetOwnerDialog(kDialog);
    elsewhere->SetOwnerDialog(kDialog);
    EXPECT_FALSE(group->IsInCurrentScene()) << "no view";

    // The first view counts whether it renders or not; the second view never does.
    auto first = std::make_unique<CHaldorView>();
    first->Bind(&dialog, 0);
    first->m_videoDlg->SetScene(top.Get());
    dialog.m_views.push_back(std::move(first));
    auto second = std::make_unique<CHaldorView>();
    second->m_active = 1;
    second->Bind(&dialog, 1);
    second->m_videoDlg->SetScene(elsewhere.Get());
    dialog.m_views.push_back(std::move(second));

    EXPECT_TRUE(group->IsInCurrentScene());
    EXPECT_TRUE(inGroup->IsInCurrentScene()) << "through one group item";
    EXPECT_FALSE(deeper->IsInCurrentScene()) << "one level only";
    EXPECT_FALSE(other->IsInCurrentScene());
    ReleaseViews();
}

// ---- Children ----

TEST_F(VideoItemTest, ReleasingRenderObjectsDropsChildrenAndMask) {
    const LONG before = CUnknown::ObjectsActive();
    {
        const ComPtr<CVideoItem> item = NewItem();
        item->childItems = {NewItem(), NewItem()};
        item->activeChildIndex = 2;
        item->maskItem = NewItem();
        item->lastTextSent = u"<object/>";
        item->ReleaseRenderObjects();
        EXPECT_TRUE(item->childItems.empty());
        EXPECT_EQ(item->activeChildIndex, 0);
        EXPECT_FALSE(item->maskItem);
        EXPECT_TRUE(item->lastTextSent.IsEmpty());
        EXPECT_EQ(CUnknown::ObjectsActive(), before + 4)
            << "the item, its source, scene and sync group";
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

}  // namespace
