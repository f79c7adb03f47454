#include "scenes/scene_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node_testing.h"
#include "items/video_item.h"
#include "platform/base/guid_testing.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_test_objects.h"

namespace {

const GUID kSceneId{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

ComPtr<CVideoPlaceConfig> NewScene() {
    ComPtr<CVideoPlaceConfig> scene;
    EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    return scene;
}

CString WritePlacement(CVideoPlaceConfig& scene, bool stats = false) {
    CXMLSerializeNode root(false, 0);
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode placement = root.GetChild(u"placement", NODE_ELEMENT, true);
    if (stats) {
        placement.options[u"stats"] = u"";
    }
    EXPECT_TRUE(placement.ExchangeCounted(&scene));
    return root.GetDocumentXml();
}

bool ReadPlacement(CVideoPlaceConfig& scene, const CString& xml, bool stats = false) {
    CXMLSerializeNode placement = ReadRoot(xml, u"placement");
    if (stats) {
        placement.options[u"stats"] = u"";
    }
    return placement.ExchangeCounted(&scene);
}

TEST(SceneConfigTest, CreatingStoresANewEmptySceneAndReleasesTheOneHeldBefore) {
    const LONG before = CUnknown::ObjectsActive();
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    ASSERT_TRUE(scene);
    EXPECT_EQ(RefCount(scene.Get()), 1u);
    EXPECT_EQ(scene->owner, nullptr);
    EXPECT_TRUE(scene->items.empty());
    EXPECT_TRUE(scene->presets.empty());
    EXPECT_NE(scene->id, GUID_NULL);
    EXPECT_EQ(scene->preset_id, GUID_NULL);
    EXPECT_EQ(scene->preset_trtime, 0);
    EXPECT_TRUE(scene->preset_trfunc.IsEmpty());
    EXPECT_TRUE(scene->trid.IsEmpty());
    EXPECT_EQ(scene->trtime, 0);
    EXPECT_TRUE(scene->name.IsEmpty());
    EXPECT_EQ(scene->defpos, 0);
    EXPECT_EQ(scene->FramesRendered, 0);
    EXPECT_EQ(scene->FramesPresented, 0);

    ComPtr<IXMLSerializable> record;
    EXPECT_EQ(scene.As(&record), S_OK) << "a scene is a counted record";
    EXPECT_EQ(static_cast<void*>(record.Get()), static_cast<IXMLSerializable*>(scene.Get()));
    record.Reset();

    const CVideoPlaceConfig* first = scene.Get();
    const GUID firstId = scene->id;
    ComPtr<CVideoPlaceConfig> kept = scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    EXPECT_NE(scene.Get(), first);
    EXPECT_NE(scene->id, firstId);
    EXPECT_EQ(RefCount(kept.Get()), 1u) << "the old reference was released";
    kept.Reset();
    scene.Reset();
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST(SceneConfigTest, ANameOnlyPlacementReadsTheDefaultsWithAFreshIdEachTime) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene();
    scene->preset_id = kSceneId;
    scene->preset_trtime = 5;
    scene->preset_trfunc = u"easeIn";
    scene->defpos = 3;
    scene->trid = u"fade";
    scene->trtime = 300;
    scene->items.push_back(new CVideoItem(nullptr, nullptr));
    ComPtr<CScenePreset> preset;
    ASSERT_EQ(CreateScenePreset(preset), S_OK);
    scene->presets.push_back(preset);

    ASSERT_TRUE(ReadPlacement(*scene, u"<placement name=\"Scene 1\"/>"));
    EXPECT_EQ(scene->name, u"Scene 1");
    const GUID firstId = scene->id;
    EXPECT_NE(firstId, GUID_NULL);
    EXPECT_EQ(scene->preset_id, GUID_NULL);
    EXPECT_EQ(scene->preset_trtime, 0);
    EXPECT_EQ(scene->preset_trfunc, u"");
    EXPECT_EQ(scene->defpos, 0);
    EXPECT_EQ(scene->trid, u"");
    EXPECT_EQ(scene->trtime, 0);
    EXPECT_TRUE(scene->items.empty());
    EXPECT_TRUE(scene->presets.empty());

    ASSERT_TRUE(ReadPlacement(*scene, u"<placement name=\"Scene 1\"/>"));
    EXPECT_NE(scene->id, firstId) << "every read without id makes a new one";
    ASSERT_TRUE(ReadPlacement(
        *scene, u"<placement id=\"{11111111-2222-3333-4444-555555555555}\" preset_trtime=\"x\"/>"));
    EXPECT_EQ(scene->id, kSceneId);
}

TEST(SceneConfigTest, AttributesAreWrittenInOrderAroundTheItemsAndPresets) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene();
    scene->name = u"Main";
    scene->id = kSceneId;
    scene->trtime = 700;  // kept although no transition is named
    EXPECT_EQ(WritePlacement(*scene),
              u"<placement name=\"Main\" id=\"{11111111-2222-3333-4444-555555555555}\" "
              u"preset_id=\"{00000000-0000-0000-0000-000000000000}\" preset_trtime=\"0\" "
              u"preset_trfunc=\"\" defpos=\"0\" trid=\"\" trtime=\"700\"/>");

    const ComPtr<CVideoPlaceConfig> read = NewScene();
    ASSERT_TRUE(ReadPlacement(*read, WritePlacement(*scene)));
    EXPECT_EQ(read->trtime, 700);
    EXPECT_EQ(read->trid, u"");
}

TEST(SceneConfigTest, StatisticsGoOnlyWithTheStatsOption) {
    struct Case {
        bool stats;
        bool written;
        INT64 readRendered;  // after reading FramesRendered="9" into a scene holding 4
    };
    const std::vector<Case> cases{{false, false, 4}, {true, true, 9}};
    for (const Case& c : cases) {
        const ComPtr<CVideoPlaceConfig> scene = NewScene();
        scene->FramesRendered = 4;
        scene->FramesPresented = 3;
        const CString xml = WritePlacement(*scene, c.stats);
        EXPECT_EQ(xml.Find(u"FramesRendered=\"4\" FramesPresented=\"3\"") >= 0, c.written)
            << Narrow(xml);
        ASSERT_TRUE(ReadPlacement(
            *scene, u"<placement FramesRendered=\"9\" FramesPresented=\"8\"/>", c.stats));
        EXPECT_EQ(scene->FramesRendered, c.readRendered);
    }
}

TEST(SceneConfigTest, ItemsAndPresetsReadBackInOrderIntoNewObjectsPointingAtTheScene) {
    const LONG before = CUnknown::ObjectsActive();
    {
        const ComPtr<CVideoPlaceConfig> scene = NewScene();
        for (INT alpha : {10, 20}) {
            ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
            item->alpha = alpha;
            scene->items.push_back(item);
        }
        ComPtr<CScenePreset> preset;
        ASSERT_EQ(CreateScenePreset(preset), S_OK);
        preset->name = u"Preset 1";
        preset->trtime = 250;
        scene->presets.push_back(preset);
        const CString xml = WritePlacement(*scene);
        const int firstItem = xml.Find(u"<item ");
        const int secondItem = xml.Find(u"<item ", firstItem + 1);
        const int presetChild = xml.Find(u"<preset name=\"Preset 1\"");
        EXPECT_TRUE(firstItem > 0 && firstItem < secondItem && secondItem < presetChild)
            << Narrow(xml);

        const ComPtr<CVideoPlaceConfig> read = NewScene();
        CHaldorDlg dialog;
        read->owner = &dialog;
        ComPtr<CVideoItem> dropped = new CVideoItem(nullptr, nullptr);
        read->items.push_back(dropped);
        dropped->SetSceneConfig(read.Get());
        ASSERT_TRUE(ReadPlacement(*read, xml));
        EXPECT_EQ(dropped->scene, nullptr) << "an item the scene dropped no longer points at it";
        ASSERT_EQ(read->items.size(), 2u);
        EXPECT_EQ(read->items.front()->alpha, 10);
        EXPECT_EQ(read->items.back()->alpha, 20);
        for (const ComPtr<CVideoItem>& item : read->items) {
            EXPECT_EQ(item->scene, read.Get());
            EXPECT_EQ(item->owner, &dialog);
            EXPECT_EQ(item->source->owner, &dialog);
            EXPECT_NE(item, scene->items.front());
        }
        ASSERT_EQ(read->presets.size(), 1u);
        EXPECT_NE(read->presets.front(), preset);
        EXPECT_EQ(read->presets.front()->name, u"Preset 1");
        EXPECT_EQ(read->presets.front()->id, preset->id);
        EXPECT_EQ(read->presets.front()->trtime, 250);
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

TEST(SceneConfigTest, APresetWithoutIdReadsWithTheZeroId) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene();
    ASSERT_TRUE(
        ReadPlacement(*scene, u"<placement><preset name=\"p\" trtime=\"12abc\"/></placement>"));
    ASSERT_EQ(scene->presets.size(), 1u);
    EXPECT_EQ(scene->presets.front()->id, GUID_NULL);
    EXPECT_EQ(scene->presets.front()->trtime, 12);

    ComPtr<CScenePreset> first;
    ComPtr<CScenePreset> second;
    ASSERT_EQ(CreateScenePreset(first), S_OK);
    ASSERT_EQ(CreateScenePreset(second), S_OK);
    EXPECT_NE(first->id, GUID_NULL) << "a new preset has an id of its own";
    EXPECT_NE(first->id, second->id);
}

// A preset read from a presentation takes the stored id; it draws none of its own, and one that
// stores no id names the scene's own layout.
TEST(SceneConfigTest, AReadPresetTakesTheStoredIdAndDrawsNone) {
    ComPtr<CScenePreset> first;
    ComPtr<CScenePreset> second;
    ASSERT_EQ(ReadScenePreset(first), S_OK);
    ASSERT_EQ(ReadScenePreset(second), S_OK);
    guid_testing::FailNextGuids(1);  // a read that drew an id would take this failure
    CXMLSerializeNode element =
        ReadRoot(u"<preset name=\"p\" id=\"{11111111-2222-3333-4444-555555555555}\"/>", u"preset");
    ASSERT_TRUE(element.ExchangeCounted(first.Get()));
    EXPECT_EQ(first->id, kSceneId);
    CXMLSerializeNode bare = ReadRoot(u"<preset name=\"q\"/>", u"preset");
    ASSERT_TRUE(bare.ExchangeCounted(second.Get()));
    EXPECT_EQ(second->id, GUID_NULL);
    GUID drawn = GUID_NULL;
    EXPECT_EQ(CoCreateGuid(&drawn), E_FAIL) << "the failure was still waiting";
    guid_testing::FailNextGuids(0);
}

// `levels` elements nested in a new document, the innermost given back: a scene written there
// stands at the deepest level a document may hold, where it has no room for children.
CXMLSerializeNode DeepestWriteElement(CXMLSerializeNode& root, int levels) {
    EXPECT_EQ(root.NewDocument(), S_OK);
    CXMLSerializeNode element = root;
    for (int level = 0; level < levels; ++level) {
        element = element.GetChild(u"placement", NODE_ELEMENT, false);
    }
    return element;
}

TEST(SceneConfigTest, PresetsThatFailToExchangeMakeTheResultFalseAndChangeNothing) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene();
    scene->name = u"deep";
    scene->trid = u"fade";
    ComPtr<CScenePreset> preset;
    ASSERT_EQ(CreateScenePreset(preset), S_OK);
    preset->name = u"Preset 1";
    scene->presets.push_back(preset);
    const GUID presetId = preset->id;

    CXMLSerializeNode root(false, 0);
    CXMLSerializeNode deepest = DeepestWriteElement(root, haldor::xml::kMaxXmlDepth);
    ASSERT_TRUE(deepest.node);
    EXPECT_FALSE(deepest.ExchangeCounted(scene.Get())) << "the preset element cannot be made";
    EXPECT_EQ(deepest.CountChildren(u"preset"), 0);
    const CString xml = deepest.GetXml();
    EXPECT_EQ(xml.Find(u"<placement name=\"deep\" id="), 0) << Narrow(xml);
    EXPECT_NE(xml.Find(u" trid=\"fade\" trtime=\"0\"/>"), -1)
        << "the attributes after the list are written all the same: " << Narrow(xml);
    ASSERT_EQ(scene->presets.size(), 1u);
    EXPECT_EQ(scene->presets.front(), preset);
    EXPECT_EQ(preset->id, presetId);
    EXPECT_EQ(preset->name, u"Preset 1");

    // One level up there is room, and the same scene writes whole.
    CXMLSerializeNode roomy = DeepestWriteElement(root, haldor::xml::kMaxXmlDepth - 1);
    EXPECT_TRUE(roomy.ExchangeCounted(scene.Get()));
    EXPECT_EQ(roomy.CountChildren(u"preset"), 1);
}

TEST(SceneConfigTest, AFailingItemMakesTheResultFalseButTheAttributesAfterItAreRead) {
    const ComPtr<CVideoPlaceConfig> scene = NewScene();
    // A group item without its "placement" child fails; the item after it is still made.
    ASSERT_FALSE(ReadPlacement(*scene,
                               u"<placement name=\"s\" trid=\"fade\" trtime=\"20\">"
                               u"<item alpha=\"7\" type=\"12\"/><item alpha=\"9\"/>"
                               u"<preset name=\"p\"/></placement>"));
    ASSERT_EQ(scene->items.size(), 2u);
    EXPECT_EQ(scene->items.front()->alpha, 7) << "the failing item's settings are read in full";
    EXPECT_EQ(scene->items.back()->alpha, 255) << "items after the failure keep initial values";
    EXPECT_EQ(scene->presets.size(), 1u);
    EXPECT_EQ(scene->trid, u"fade");
    EXPECT_EQ(scene->trtime, 20);
}

}  // namespace
