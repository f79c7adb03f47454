#include "scenes/scene_replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/item_creation.h"
#include "platform/text/bstr.h"
#include "scenes/group_test_support.h"
#include "scenes/presentation.h"
#include "scenes/presentation_file.h"
#include "scenes/scene_use_ref.h"
#include "sources/video_source.h"

namespace {

class SceneReplacementTest : public GroupTest {
protected:
    void TearDown() override {
        use.Assign(nullptr, 0);
        // The device sources' shared engine objects go with their entries.
        dialog.m_preloadedSources.clear();
        GroupTest::TearDown();
    }

    // The scene as "sceneconfig:" reads it.
    CString SceneXml(int number) {
        CString key;
        key.Format(u"sceneconfig:%d", number);
        BSTR value = nullptr;
        EXPECT_EQ(dialog.GetProperty(key.GetString(), &value, 255), S_OK);
        CString text(value != nullptr ? value : u"");
        SysFreeString(value);
        return text;
    }

    static CString Item(const WCHAR* id, const WCHAR* sourceId, SourceKind kind, const WCHAR* text,
                        float left) {
        CString item;
        item.Format(
            u"<item id=\"%s\" srcid=\"%s\" type=\"%d\" item=\"%s\" pos_left=\"%f\" pos_top=\"0\" "
            u"pos_right=\"1\" pos_bottom=\"1\"/>",
            id, sourceId, kind, text, static_cast<double>(left));
        return item;
    }

    SceneUseRef use;  // shows a scene, so that its items run
};

TEST_F(SceneReplacementTest, TheRunningItemAndItsSourceStayWithTheNewPlacement) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* running = AddPlaced(*scene, RectF{0.0f, 0.0f, 0.5f, 0.5f});
    use.Assign(scene.Get(), 0);
    ASSERT_EQ(running->active, 1);
    const ComPtr<CVideoSource> source = running->source;
    running->GetPosRect() = RectF{0.25f, 0.25f, 0.75f, 0.75f};
    const CString moved = SceneXml(0);
    running->GetPosRect() = RectF{0.0f, 0.0f, 0.5f, 0.5f};

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), moved, -1), S_OK);

    ASSERT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(scene->items.front().Get(), running);
    EXPECT_EQ(running->scene, scene.Get());
    EXPECT_EQ(running->source.Get(), source.Get());
    EXPECT_EQ(running->active, 1);
    EXPECT_FLOAT_EQ(running->GetPosRect().left, 0.25f);
    EXPECT_EQ(source->items.size(), 1u) << "the new item that took its place was let go";
}

TEST_F(SceneReplacementTest, ANewItemOfADeviceInUseShowsThatDevicesSource) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const ComPtr<CVideoPlaceConfig> other = NewScene(true);
    CVideoItem* camera = AddItem(*other, u"@device:pnp:CAM1", SOURCE_KIND_CAPTURE_DEVICE);
    const ComPtr<CVideoSource> inUse = camera->source;
    const CString placement =
        u"<placement>" +
        Item(u"{0F0E0D0C-0B0A-0908-0706-050403020100}", u"{11111111-2222-3333-4444-555555555555}",
             SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam1", 0.5f) +
        u"</placement>";

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement, -1), S_OK);

    ASSERT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(scene->items.front()->source.Get(), inUse.Get());
    EXPECT_EQ(inUse->items.size(), 2u);
}

// A source id in use that names another device, or a source that is no device, is not taken:
// the new source gets an id of its own.
TEST_F(SceneReplacementTest, ASourceIdOfAnotherDeviceIsNotTaken) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const ComPtr<CVideoPlaceConfig> other = NewScene(true);
    CVideoItem* camera = AddItem(*other, u"@device:pnp:cam1", SOURCE_KIND_CAPTURE_DEVICE);
    const CString sourceId = Braced(camera->source->srcid);
    const CString placement = u"<placement>" +
                              Item(u"{0F0E0D0C-0B0A-0908-0706-050403020100}", sourceId.GetString(),
                                   SOURCE_KIND_CAPTURE_DEVICE, u"@device:pnp:cam2", 0.5f) +
                              Item(u"{0F0E0D0C-0B0A-0908-0706-050403020101}", sourceId.GetString(),
                                   SOURCE_KIND_MEDIA_FILE, clip.c_str(), 0.5f) +
                              u"</placement>";

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement, -1), S_OK);

    ASSERT_EQ(scene->items.size(), 2u);
    // The two new items named one source id: they show one source, which is not the camera's.
    EXPECT_EQ(scene->items.front()->source.Get(), scene->items.back()->source.Get());
    EXPECT_NE(scene->items.front()->source.Get(), camera->source.Get());
    EXPECT_NE(scene->items.front()->source->srcid, camera->source->srcid);
    EXPECT_EQ(camera->source->item, CString(u"@device:pnp:cam1"));
}

TEST_F(SceneReplacementTest, TextThatIsNoXmlLeavesTheItemsButMakesMissingScenes) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    NewScene(true);
    NewScene(true);
    NewScene(true);

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), u"not <xml", -1), S_OK);
    ASSERT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(scene->items.front().Get(), item);

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(7), u"<placement/>", -1), S_OK);
    EXPECT_EQ(dialog.presentation.placements.size(), 8u);
}

TEST_F(SceneReplacementTest, ANewSceneIdIsAnnounced) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const GUID old = scene->id;
    ASSERT_EQ(
        ReplaceSceneConfiguration(
            dialog, SceneRef(0), u"<placement id=\"{0F0E0D0C-0B0A-0908-0706-050403020100}\"/>", -1),
        S_OK);
    EXPECT_EQ(Braced(scene->id), CString(u"{0F0E0D0C-0B0A-0908-0706-050403020100}"));
    EXPECT_NE(scene->id, old);
}

// The sources in use are indexed in one walk over every item of every scene, however many
// there are: here 10,000 items of an internal scene, three of whose sources a new configuration
// names again.
TEST_F(SceneReplacementTest, SourcesAmongTenThousandItemsInUseAreFoundByTheirIds) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const ComPtr<CVideoPlaceConfig> many = NewScene();
    dialog.presentation.internalScenes[u"many"] = many;
    std::vector<CVideoSource*> sources;
    for (int i = 0; i < 10000; ++i) {
        sources.push_back(AddItem(*many)->source.Get());
    }
    CString placement = u"<placement>";
    for (const std::size_t index : {std::size_t{0}, std::size_t{5000}, std::size_t{9999}}) {
        GUID id{};
        ASSERT_EQ(CoCreateGuid(&id), S_OK);
        placement += Item(Braced(id).GetString(), Braced(sources[index]->srcid).GetString(),
                          SOURCE_KIND_MEDIA_FILE, clip.c_str(), 0.0f);
    }
    placement += u"</placement>";

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement, -1), S_OK);

    ASSERT_EQ(scene->items.size(), 3u);
    EXPECT_EQ(scene->items.front()->source.Get(), sources[0]);
    EXPECT_EQ(scene->items.back()->source.Get(), sources[9999]);
}

// New items that name sources in use, interleaved: each item, wherever it stands, shows the
// source in use its id names, and the sources the configuration made for them are let go.
TEST_F(SceneReplacementTest, InterleavedItemsOfSourcesInUseEachShowTheirSource) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const ComPtr<CVideoPlaceConfig> other = NewScene(true);
    const ComPtr<CVideoSource> first = AddItem(*other)->source;
    const ComPtr<CVideoSource> second = AddItem(*other)->source;
    const CVideoSource* named[] = {first.Get(), second.Get(), second.Get(), first.Get(),
                                   second.Get()};
    CString placement = u"<placement>";
    for (const CVideoSource* source : named) {
        GUID id{};
        ASSERT_EQ(CoCreateGuid(&id), S_OK);
        placement += Item(Braced(id).GetString(), Braced(source->srcid).GetString(),
                          SOURCE_KIND_MEDIA_FILE, clip.c_str(), 0.0f);
    }
    placement += u"</placement>";

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement, -1), S_OK);

    ASSERT_EQ(scene->items.size(), std::size(named));
    std::size_t i = 0;
    for (const ComPtr<CVideoItem>& item : scene->items) {
        EXPECT_EQ(item->source.Get(), named[i]) << "item " << i;
        ++i;
    }
    EXPECT_EQ(first->items.size(), 3u);
    EXPECT_EQ(second->items.size(), 4u);
}

// A configuration that puts many items on one source: the source's list follows the scene's
// items in order through the load, a replacement and the close. (That each item joins and leaves
// the list in constant time is counted in the list's own test; the load itself is mostly the
// reading and writing of the items here.)
TEST_F(SceneReplacementTest, ManyItemsOfOneSourceFollowTheSceneThroughLoadReplaceAndClose) {
    constexpr int kItems = 2000;
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    GUID sourceId{};
    ASSERT_EQ(CoCreateGuid(&sourceId), S_OK);
    const CString source = Braced(sourceId);
    const auto placement = [&] {
        CString text = u"<placement>";
        for (int i = 0; i < kItems; ++i) {
            GUID id{};
            EXPECT_EQ(CoCreateGuid(&id), S_OK);
            text += Item(Braced(id).GetString(), source.GetString(), SOURCE_KIND_MEDIA_FILE,
                         clip.c_str(), 0.0f);
        }
        return text + u"</placement>";
    };
    // The one source the scene's items show, when its list holds exactly them in scene order.
    const auto sharedSource = [&scene]() -> ComPtr<CVideoSource> {
        const ComPtr<CVideoSource> shown = scene->items.front()->source;
        auto listed = shown->items.begin();
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item->source.Get() != shown.Get() || listed == shown->items.end() ||
                *listed != item.Get()) {
                return {};
            }
            ++listed;
        }
        return listed == shown->items.end() ? shown : ComPtr<CVideoSource>();
    };

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement(), -1), S_OK);
    ASSERT_EQ(scene->items.size(), static_cast<std::size_t>(kItems));
    const ComPtr<CVideoSource> loaded = sharedSource();
    ASSERT_TRUE(loaded) << "the loaded items list in scene order on one source";

    const GUID firstBefore = scene->items.front()->id;
    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement(), -1), S_OK);
    ASSERT_EQ(scene->items.size(), static_cast<std::size_t>(kItems));
    EXPECT_FALSE(IsEqualGUID(scene->items.front()->id, firstBefore));
    EXPECT_EQ(sharedSource().Get(), loaded.Get())
        << "the source in use keeps running and lists only the new items, in order";

    ClearPlacementConfigs(dialog.presentation);
    EXPECT_TRUE(loaded->items.empty());
}

// Configurations are read into memory kept from the last one, and the presentation's text is
// written into memory kept from its last text: a small configuration after a large one gives
// the scene its own items alone, and the presentation the text it would have afresh.
TEST_F(SceneReplacementTest, ASmallConfigurationAfterALargeOneLeavesNothingOfIt) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const auto placement = [this](const WCHAR* name, int count) {
        CString text = u"<placement>";
        for (int i = 0; i < count; ++i) {
            GUID id{};
            GUID sourceId{};
            EXPECT_EQ(CoCreateGuid(&id), S_OK);
            EXPECT_EQ(CoCreateGuid(&sourceId), S_OK);
            CString item;
            item.Format(
                u"<item id=\"%s\" srcid=\"%s\" type=\"%d\" item=\"%s\" "
                u"name=\"%s &amp; %d\" pos_left=\"%d\" pos_top=\"0\" pos_right=\"1\" "
                u"pos_bottom=\"1\"/>",
                Braced(id).GetString(), Braced(sourceId).GetString(), SOURCE_KIND_MEDIA_FILE,
                clip.c_str(), name, i, i % 2);
            text += item;
        }
        return text + u"</placement>";
    };
    const CString small = placement(u"sm\u00e9ll", 2);

    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), placement(u"large", 3000), -1), S_OK);
    ASSERT_EQ(scene->items.size(), 3000u);
    ASSERT_NE(dialog.m_settings.m_cachedPresentation.Find(u"large &amp; 2999"), -1);
    ASSERT_EQ(ReplaceSceneConfiguration(dialog, SceneRef(0), small, -1), S_OK);

    ASSERT_EQ(scene->items.size(), 2u);
    int i = 0;
    for (const ComPtr<CVideoItem>& item : scene->items) {
        CString name;
        name.Format(u"sm\u00e9ll & %d", i);
        EXPECT_EQ(item->source->name, name);
        EXPECT_FLOAT_EQ(item->pos_left, static_cast<float>(i % 2));
        ++i;
    }
    const CString written = dialog.m_settings.m_cachedPresentation;
    EXPECT_EQ(written.Find(u"large"), -1);
    dialog.presentation.textMemory = PresentationTextMemory();
    CString afresh;
    ASSERT_EQ(WritePresentationText(dialog.presentation, afresh), S_OK);
    EXPECT_EQ(written, afresh);
}

TEST_F(SceneReplacementTest, RenewingDuplicatesKeepsTheFirstHolder) {
    const ComPtr<CVideoPlaceConfig> a = NewScene(true);
    const ComPtr<CVideoPlaceConfig> b = NewScene(true);
    CVideoItem* first = AddItem(*a);
    CVideoItem* later = AddItem(*b);
    const GUID shared = first->id;
    later->id = shared;

    ASSERT_EQ(RenewDuplicateItemIds(dialog.presentation), S_OK);

    EXPECT_EQ(first->id, shared);
    EXPECT_NE(later->id, shared);
}

// A scene with a group renews what collides with other scenes too, and inside its groups.
TEST_F(SceneReplacementTest, ASceneWithAGroupRenewsIdsOtherScenesHold) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const ComPtr<CVideoPlaceConfig> other = NewScene(true);
    CVideoItem* group = AddGroup(*scene);
    CVideoItem* inner = AddItem(*group->source->nestedScene);
    CVideoItem* outer = AddItem(*scene);
    CVideoItem* elsewhere = AddItem(*other);
    outer->id = elsewhere->id;
    inner->id = group->id;
    const GUID kept = elsewhere->id;
    const GUID groupId = group->id;

    ASSERT_EQ(RenewCollidingItemIds(dialog.presentation, *scene), S_OK);

    EXPECT_EQ(elsewhere->id, kept);
    EXPECT_NE(outer->id, kept);
    EXPECT_EQ(group->id, groupId);
    EXPECT_NE(inner->id, groupId);
}

}  // namespace
