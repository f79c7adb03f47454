#include "items/item_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "engines/browser/browser_component_testing.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_testing.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "records/effect_lists.h"
#include "scenes/video_thread.h"

namespace {

constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
const GUID kItemPropertyPreset{0xA, 0x1, 0x1, {1, 1, 1, 1, 1, 1, 1, 1}};

std::u16string Text(const CString& text) {
    return std::u16string(text.GetString());
}

// A dialog whose presentation lists scenes of items; items have their own sources (type 0, no
// text) and no engine, so that sets run their follow-ups without anything to draw.
class ItemPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::ui::testing::ResetClipboard();
        dialog.m_itemClipboardFormat = RegisterClipboardFormatW(u"ZorvicVideoItem");
    }
    void TearDown() override { haldor::ui::testing::ResetClipboard(); }

    CVideoPlaceConfig& ListedScene(int itemCount) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        dialog.presentation.placements.push_back(scene);
        for (int index = 0; index < itemCount; ++index) {
            AddItem(*scene);
        }
        return *scene;
    }
    static CVideoItem* AddItem(CVideoPlaceConfig& scene) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene.items.push_back(item);
        item->SetSceneConfig(&scene);
        return item.Get();
    }
    static CVideoItem* Nth(CVideoPlaceConfig& scene, int position) {
        return ListNthEntry(scene.items, position)->Get();
    }
    static std::u16string Get(CVideoItem* item, const WCHAR* name, UINT origin = 255) {
        CString value(u"untouched");
        EXPECT_EQ(AccessItemProperty(item, name, value, true, origin), S_OK) << Narrow(name);
        return Text(value);
    }
    static HRESULT Set(CVideoItem* item, const WCHAR* name, const WCHAR* value, UINT origin = 255) {
        return SetItemProperty(item, name, value, origin);
    }

    CHaldorDlg dialog;
};

// Whole names and "prop:" names are told apart exactly; the source hears a name first.
TEST_F(ItemPropertyTest, NamesRouteByTheirWholeTextAndPrefixWithCase) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    const struct {
        const WCHAR* name;
        bool get;
        HRESULT result;
    } cases[] = {
        {u"pos", true, kNotFound},
        {u"prop:pos", true, S_OK},
        {u"prop:Pos", true, kNotFound},
        {u"config", true, S_OK},
        {u"Config", true, kNotFound},
        {u"prop:config", true, kNotFound},
        {u"prop:key_foo", true, kNotFound},
        {u"prop:key_chromakey", true, S_OK},
        // A source setting answers under its exact name only, not as stored or in another case.
        {u"prop:OpWhenFinished", true, S_OK},
        {u"prop:OpWhenFinished", false, S_OK},
        {u"prop:opwhenfinished", true, kNotFound},
        {u"OpWhenFinished", true, kNotFound},
        {u"prop:opfin", false, kNotFound},
        {u"prop:", true, kNotFound},
        {u"", true, kNotFound},
        {u"remove", true, E_INVALIDARG},
        {u"config", false, E_INVALIDARG},
        {u"prop:viewid", false, E_INVALIDARG},
        {u"prop:resolution", false, E_INVALIDARG},
        {u"groupitemlist", false, E_INVALIDARG},
        // The source's names come first: "refresh" reloads it and is set-only.
        {u"refresh", true, E_INVALIDARG},
        {u"refresh", false, S_OK},
    };
    for (const auto& c : cases) {
        CString value;
        EXPECT_EQ(AccessItemProperty(item, c.name, value, c.get, 255), c.result)
            << Narrow(c.name) << (c.get ? " get" : " set");
    }
    CString value;
    EXPECT_EQ(AccessItemProperty(nullptr, u"prop:pos", value, true, 255), E_UNEXPECTED);
    EXPECT_EQ(DispatchItemProperty(nullptr, u"prop:pos", value, true, 255), E_UNEXPECTED);
    EXPECT_EQ(AccessItemPropertyNotify(nullptr, u"prop:pos", value, true, 255), E_UNEXPECTED);
}

// The item names check no trust level: every caller gets the same answers.
TEST_F(ItemPropertyTest, TrustLevelsChangeNoAnswer) {
    const struct {
        const WCHAR* name;
        const WCHAR* value;
        bool get;
        HRESULT result;
    } cases[] = {
        {u"prop:alpha", u"128", false, S_OK},    {u"prop:alpha", nullptr, true, S_OK},
        {u"prop:zorder", u"0", false, S_FALSE},  {u"copy", nullptr, true, S_OK},
        {u"prop:OverlayURL", u"x", false, S_OK}, {u"prop:lockmove", u"1", false, S_OK},
        {u"prop:type", u"4", false, S_OK},       {u"NewDialog", u"page", false, S_OK},
        {u"prop:visible", u"0", false, S_OK},    {u"remove", nullptr, false, S_OK},
    };
    for (const UINT origin : {10u, 20u, 255u}) {
        CVideoPlaceConfig& scene = ListedScene(1);
        CVideoItem* item = Nth(scene, 0);
        const ComPtr<CVideoItem> held(item);
        for (const auto& c : cases) {
            CString value(c.value != nullptr ? c.value : u"");
            EXPECT_EQ(AccessItemProperty(item, c.name, value, c.get, origin), c.result)
                << Narrow(c.name) << " at " << origin;
        }
        EXPECT_TRUE(scene.items.empty()) << "removed at " << origin;
    }
}

// One announcement per successful set, values escaped, none for a get or a failed set.
TEST_F(ItemPropertyTest, EverySuccessfulSetIsAnnouncedOnceWithOldAndNewValue) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    OpenPage page;
    ASSERT_EQ(item->AddHandler(page.sink.Get(), nullptr, u""), S_OK);
    CString id;
    GuidToString(id, item->id);

    ASSERT_EQ(Set(item, u"prop:alpha", u"128"), S_OK);
    ASSERT_EQ(Set(item, u"prop:alpha", u"128"), S_OK);
    Get(item, u"prop:alpha");
    EXPECT_EQ(Set(item, u"prop:pos", u"0,0,1"), E_INVALIDARG);
    ASSERT_EQ(page.browser->runs.size(), 2u);
    EXPECT_EQ(page.browser->runs[0].script,
              u"OnEvent('itempropchange', '" + Text(id) + u"', 'prop:alpha', '255', '128');");
    EXPECT_EQ(page.browser->runs[1].script,
              u"OnEvent('itempropchange', '" + Text(id) + u"', 'prop:alpha', '128', '128');");
}

// Texts from callers never leave their script literal, in any of the three scripts items send.
TEST_F(ItemPropertyTest, AnnouncedNamesAndValuesAreEscaped) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    OpenPage page;
    ASSERT_EQ(item->AddHandler(page.sink.Get(), nullptr, u""), S_OK);
    const struct {
        const WCHAR* raw;
        const WCHAR* escaped;
    } cases[] = {
        {u"it's", u"it\\'s"},
        {u"back\\slash", u"back\\\\slash"},
        {u"two\r\nlines", u"two\\r\\nlines"},
        {u"</script><script>x()</script>", u"</script><script>x()</script>"},
        {u"');alert(1);('", u"\\');alert(1);(\\'"},
    };
    for (const auto& c : cases) {
        page.browser->runs.clear();
        ASSERT_EQ(Set(item, u"prop:transitionid", c.raw), S_OK);
        ASSERT_EQ(page.browser->runs.size(), 1u);
        const std::u16string& script = page.browser->runs[0].script;
        EXPECT_TRUE(script.ends_with(u"', '" + std::u16string(c.escaped) + u"');"))
            << Narrow(CString(c.raw));
        EXPECT_EQ(Get(item, u"prop:transitionid"), c.raw) << "stored as given";
        // A name from the caller is escaped too.
        page.browser->runs.clear();
        { ItemPropChangeGuard guard(item, (u"prop:" + std::u16string(c.raw)).c_str()); }
        ASSERT_EQ(page.browser->runs.size(), 1u);
        EXPECT_NE(page.browser->runs[0].script.find(u"'prop:" + std::u16string(c.escaped) + u"'"),
                  std::u16string::npos)
            << Narrow(CString(c.raw));
    }
}

TEST_F(ItemPropertyTest, AGuardAnnouncesOnlyWhileSomeoneListens) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    OpenPage page;
    { ItemPropChangeGuard unheard(item, u"prop:rotate_x"); }
    ASSERT_EQ(item->AddHandler(page.sink.Get(), nullptr, u""), S_OK);
    {
        ItemPropChangeGuard guard(item, u"prop:rotate_x");
        item->rotate_x = 45;
        EXPECT_TRUE(page.browser->runs.empty()) << "announced once the edit ends";
    }
    ASSERT_EQ(page.browser->runs.size(), 1u);
    EXPECT_TRUE(page.browser->runs[0].script.ends_with(u"'prop:rotate_x', '0', '45');"));
    { ItemPropChangeGuard nothing(nullptr, u"prop:rotate_x"); }
    EXPECT_EQ(page.browser->runs.size(), 1u);
}

TEST_F(ItemPropertyTest, ZOrderMovesWithinTheSceneOnly) {
    const struct {
        int from;
        const WCHAR* value;
        HRESULT result;
        std::vector<int> order;  // the old positions in the new order
    } cases[] = {
        {3, u"+", S_FALSE, {0, 1, 2, 3}},  {0, u"-", S_FALSE, {0, 1, 2, 3}},
        {0, u"0", S_FALSE, {0, 1, 2, 3}},  {0, u"2", S_OK, {1, 2, 0, 3}},
        {3, u"0", S_OK, {3, 0, 1, 2}},     {1, u"+", S_OK, {0, 2, 1, 3}},
        {2, u"-", S_OK, {0, 2, 1, 3}},     {0, u"4", S_FALSE, {0, 1, 2, 3}},
        {0, u"-1", S_FALSE, {0, 1, 2, 3}}, {2, u"", S_OK, {2, 0, 1, 3}},
    };
    for (const auto& c : cases) {
        CVideoPlaceConfig& scene = ListedScene(4);
        std::vector<CVideoItem*> before;
        for (const ComPtr<CVideoItem>& item : scene.items) {
            before.push_back(item.Get());
        }
        EXPECT_EQ(Set(before[static_cast<size_t>(c.from)], u"prop:zorder", c.value), c.result)
            << c.from << " " << Narrow(c.value);
        std::vector<int> order;
        for (const ComPtr<CVideoItem>& item : scene.items) {
            order.push_back(static_cast<int>(std::find(before.begin(), before.end(), item.Get()) -
                                             before.begin()));
        }
        EXPECT_EQ(order, c.order) << c.from << " " << Narrow(c.value);
    }
    ComPtr<CVideoItem> loose;
    ASSERT_EQ(CreateVideoItem(loose), S_OK);
    CString value(u"kept");
    EXPECT_EQ(AccessItemProperty(loose.Get(), u"prop:zorder", value, true, 255), S_FALSE);
    EXPECT_EQ(value, CString(u"kept"));
}

TEST_F(ItemPropertyTest, SceneNamesWhereTheItemsSceneStands) {
    ListedScene(1);
    ListedScene(1);
    CVideoItem* third = Nth(ListedScene(1), 0);
    EXPECT_EQ(Get(third, u"prop:scene"), u"2");
    ComPtr<CVideoPlaceConfig> internal;
    ASSERT_EQ(CreateVideoPlaceConfig(internal), S_OK);
    internal->SetOwnerDialog(&dialog);
    dialog.presentation.internalScenes[CString(u"mine")] = internal;
    EXPECT_EQ(Get(AddItem(*internal), u"prop:scene"), u"imine");
    ComPtr<CVideoPlaceConfig> nested;
    ASSERT_EQ(CreateVideoPlaceConfig(nested), S_OK);
    nested->SetOwnerDialog(&dialog);
    EXPECT_EQ(Get(AddItem(*nested), u"prop:scene"), u"-1");
}

TEST_F(ItemPropertyTest, CopiesComposeTheClipboardAndKeepTheStoredZRotation) {
    CVideoPlaceConfig& scene = ListedScene(1);
    CVideoItem* item = Nth(scene, 0);
    item->rotate_z = 10;
    scene.preset_id = kItemPropertyPreset;
    item->GetRotateZ() = 90;  // linked: lands in the preset
    item->GetAlpha() = 77;
    ASSERT_EQ(item->rotate_z, 10);

    const std::u16string xml = Get(item, u"copy");
    EXPECT_NE(xml.find(u"<item "), std::u16string::npos) << Narrow(CString(xml));
    EXPECT_NE(xml.find(u"rotate_z=\"10\""), std::u16string::npos) << Narrow(CString(xml));
    EXPECT_NE(xml.find(u"alpha=\"77\""), std::u16string::npos) << "effective values";

    const struct {
        const WCHAR* name;
        std::u16string expected;
    } cases[] = {
        {u"copy", xml},
        {u"copy+", u"T" + xml},
        {u"+copy", xml + u"T"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(dialog.CopyTextToClipboardDefault(u"T"), S_OK);
        ASSERT_EQ(Set(item, c.name, u""), S_OK);
        EXPECT_EQ(Text(dialog.GetClipboardTextDefault()), c.expected) << Narrow(c.name);
    }
}

// The duplicate of a group item shares its nested scene while it is written; letting it go leaves
// the group's scene where it was.
TEST_F(ItemPropertyTest, ACopiedGroupKeepsItsNestedSceneRegistered) {
    CVideoPlaceConfig& scene = ListedScene(0);
    CVideoItem* group = AddItem(scene);
    ComPtr<CVideoPlaceConfig> nested;
    ASSERT_EQ(CreateVideoPlaceConfig(nested), S_OK);
    AddItem(*nested);
    group->source->type = SOURCE_KIND_GROUP;
    group->source->nestedScene = nested;
    group->PropagateOwnerToSource();
    ASSERT_EQ(dialog.presentation.nestedScenes.size(), 1u);

    const std::u16string xml = Get(group, u"copy");
    EXPECT_NE(xml.find(u"<placement"), std::u16string::npos) << "the nested items go along";
    ASSERT_EQ(dialog.presentation.nestedScenes.size(), 1u);
    EXPECT_EQ(dialog.presentation.nestedScenes[0].Get(), nested.Get());
    EXPECT_EQ(group->source->nestedScene.Get(), nested.Get());
    EXPECT_EQ(nested->items.size(), 1u);
    EXPECT_EQ(Get(Nth(*nested, 0), u"groupitemlist"), Text(group->source->ItemList()));
}

TEST_F(ItemPropertyTest, TypeChangesTheKindAndOptionallyTheText) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    item->source->item = u"old.png";
    const struct {
        const WCHAR* value;
        const WCHAR* kind;
        const WCHAR* text;
    } cases[] = {
        {u"4", u"4", u"old.png"},
        {u"4,new.png", u"4", u"new.png"},
        {u"4,", u"4", u"new.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Set(item, u"prop:type", c.value), S_OK);
        EXPECT_EQ(Get(item, u"prop:type"), c.kind) << Narrow(c.value);
        EXPECT_EQ(Get(item, u"prop:item"), c.text) << Narrow(c.value);
    }
}

TEST_F(ItemPropertyTest, AnIdThatNamesAnotherItemIsRefused) {
    CVideoPlaceConfig& scene = ListedScene(2);
    CVideoItem* first = Nth(scene, 0);
    CVideoItem* second = Nth(scene, 1);
    CString taken;
    GuidToString(taken, second->id);
    const GUID before = first->id;
    EXPECT_EQ(Set(first, u"prop:id", taken.GetString()), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(first->id, before);
    EXPECT_EQ(Set(first, u"prop:id", u"not a guid"), E_INVALIDARG);
    EXPECT_EQ(first->id, before);
    const std::u16string fresh = u"{0A0B0C0D-1111-2222-3333-444455556666}";
    EXPECT_EQ(Set(first, u"prop:id", fresh.c_str()), S_OK);
    EXPECT_EQ(Get(first, u"prop:id"), fresh);
    EXPECT_EQ(Set(first, u"prop:id", fresh.c_str()), S_OK) << "its own id again";
}

TEST_F(ItemPropertyTest, ActiveIsReadOnlyWhateverIsWritten) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    item->active = 1;
    CString value(u"0");
    EXPECT_EQ(AccessItemProperty(item, u"prop:active", value, false, 255), S_OK);
    EXPECT_EQ(value, CString(u"1"));
    EXPECT_EQ(item->active, 1);
}

TEST_F(ItemPropertyTest, GlobalSourceSplitsAFileButNotADevice) {
    CVideoPlaceConfig& scene = ListedScene(1);
    CVideoItem* first = Nth(scene, 0);
    first->source->type = SOURCE_KIND_MEDIA_FILE;
    first->source->item = u"clip.mp4";
    first->source->AttachItem(first);
    CVideoItem* second = AddItem(scene);
    ASSERT_EQ(second->AttachSource(first->source.Get()), S_OK);
    ASSERT_EQ(first->source.Get(), second->source.Get());
    EXPECT_EQ(Get(first, u"prop:globalsrc"), u"1");
    EXPECT_EQ(Set(first, u"prop:globalsrc", u"1"), S_OK);
    EXPECT_EQ(first->source.Get(), second->source.Get());

    const GUID oldId = first->source->srcid;
    EXPECT_EQ(Set(first, u"prop:globalsrc", u"0"), S_OK);
    EXPECT_NE(first->source.Get(), second->source.Get());
    EXPECT_NE(first->source->srcid, oldId);
    EXPECT_EQ(Text(first->source->item), u"clip.mp4");
    EXPECT_EQ(Get(first, u"prop:globalsrc"), u"0");

    second->source->type = SOURCE_KIND_CAPTURE_DEVICE;
    second->source->item = u"@device:camera";
    EXPECT_EQ(Get(second, u"prop:globalsrc"), u"1");
    EXPECT_EQ(Set(second, u"prop:globalsrc", u"0"), E_FAIL);
}

TEST_F(ItemPropertyTest, PlacementAndAppearanceValuesReadBackAsStored) {
    const struct {
        const WCHAR* name;
        const WCHAR* value;
        HRESULT result;
        const WCHAR* readBack;  // null: the set failed and the value is the default
    } cases[] = {
        {u"prop:pos", u"0.1,0.2,0.3,0.4", S_OK,
         u"1.000000015e-01,2.000000030e-01,3.000000119e-01,4.000000060e-01"},
        {u"prop:pos", u"0.1,0.2,0.3,0.4,9", S_OK,
         u"1.000000015e-01,2.000000030e-01,3.000000119e-01,4.000000060e-01"},
        {u"prop:pos", u"0.1,0.2,0.3", E_INVALIDARG,
         u"0.000000000e+00,0.000000000e+00,1.000000000e+00,1.000000000e+00"},
        {u"prop:crop", u"0.1,0,0.1,0", S_OK,
         u"1.000000015e-01,0.000000000e+00,1.000000015e-01,0.000000000e+00"},
        {u"prop:crop", u"0.1,0,0.1", E_INVALIDARG,
         u"0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00"},
        {u"prop:pos_bounds", u"1,,3,4", S_OK,
         u"1.000000000e+00,0.000000000e+00,3.000000000e+00,4.000000000e+00"},
        {u"prop:pos_bounds", u"1,2,3", E_INVALIDARG,
         u"0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00"},
        {u"prop:size_bounds", u"2,5", S_OK, u"2.000000000e+00,5.000000000e+00"},
        {u"prop:size_bounds", u"2", E_INVALIDARG, u"0.000000000e+00,0.000000000e+00"},
        {u"prop:border", u"-16777216", S_OK, u"4278190080"},
        {u"prop:border", u"4278190080", S_OK, u"4278190080"},
        {u"prop:key_chromakey", u"5", S_OK, u"1"},
        {u"prop:keep_ar", u"0", S_OK, u"0"},
        {u"prop:offset_x", u"0.25", S_OK, u"2.500000000e-01"},
        {u"prop:alpha", u"128", S_OK, u"128"},
        // Integers are kept to what the render maths is made for.
        {u"prop:alpha", u"300", S_OK, u"255"},
        {u"prop:alpha", u"-4", S_OK, u"0"},
        {u"prop:cc_brightness", u"1000", S_OK, u"100"},
        {u"prop:cc_hue", u"270", S_OK, u"270"},
        {u"prop:cc_hue", u"-999", S_OK, u"-360"},
        // The render update turns a tilt into -180..179: unclamped, the largest integer would
        // overflow there.
        {u"prop:rotate_x", u"2147483647", S_OK, u"0"},
        {u"prop:rotate_y", u"190", S_OK, u"-170"},
        {u"prop:key_colorrgb", u"33554431", S_OK, u"16777215"},
        {u"prop:key_colorrgb", u"-1", S_OK, u"0"},
        {u"prop:transitiontime", u"-5", S_OK, u"0"},
        {u"prop:key_chromarang", u"abc", S_OK, u"0"},
        {u"prop:pan_config", u"R:2&la:1&fi:0.5", S_OK,
         u"R:2.000000000e+00&la:1.000000000e+00&fi:5.000000000e-01"},
        {u"prop:OverlayConfig", u"a'b", S_OK, u"a'b"},
        {u"prop:lockmove", u"7", S_OK, u"1"},
    };
    for (const auto& c : cases) {
        CVideoItem* item = Nth(ListedScene(1), 0);
        EXPECT_EQ(Set(item, c.name, c.value), c.result) << Narrow(c.name) << "=" << Narrow(c.value);
        EXPECT_EQ(Get(item, c.name), c.readBack) << Narrow(c.name) << "=" << Narrow(c.value);
    }
}

TEST_F(ItemPropertyTest, ALinkedOpacityIsWrittenToTheActivePreset) {
    CVideoPlaceConfig& scene = ListedScene(1);
    CVideoItem* item = Nth(scene, 0);
    scene.preset_id = kItemPropertyPreset;
    ASSERT_EQ(Set(item, u"prop:alpha", u"128"), S_OK);
    EXPECT_EQ(item->alpha, 255) << "the item's own value stays";
    EXPECT_EQ(Get(item, u"prop:alpha"), u"128");
    ASSERT_EQ(Set(item, u"prop:alpha_an", u"0"), S_OK);
    EXPECT_EQ(Get(item, u"prop:alpha"), u"255");
}

TEST_F(ItemPropertyTest, PinnedKeysReachTheSourcesOtherItems) {
    CVideoPlaceConfig& scene = ListedScene(1);
    CVideoItem* first = Nth(scene, 0);
    CVideoItem* second = AddItem(scene);
    ASSERT_EQ(second->AttachSource(first->source.Get()), S_OK);
    EXPECT_EQ(Set(first, u"prop:key_chromahue", u"40"), S_OK);
    EXPECT_EQ(second->key_chromahue, 0) << "not pinned yet";
    ASSERT_EQ(Set(first, u"prop:key_pin", u"1"), S_OK);
    EXPECT_EQ(Get(second, u"prop:key_pin"), u"1") << "the pin is the source's";
    EXPECT_EQ(Set(first, u"prop:key_chromasat", u"60"), S_OK);
    EXPECT_EQ(second->key_chromahue, 40);
    EXPECT_EQ(second->key_chromasat, 60);
}

TEST_F(ItemPropertyTest, HidingWithoutATransitionHidesAtOnce) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    item->transitiontime = 0;
    ASSERT_EQ(Set(item, u"prop:visible", u"0"), S_OK);
    EXPECT_EQ(Get(item, u"prop:visible"), u"0");
    EXPECT_EQ(item->itemTransitionRunning, 0);
    EXPECT_TRUE(dialog.m_animatedItems.empty());
    ASSERT_EQ(Set(item, u"prop:visible", u"5"), S_OK);
    EXPECT_EQ(Get(item, u"prop:visible"), u"1");
}

TEST_F(ItemPropertyTest, EffectsKeepTheirListOnBadXml) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    const WCHAR* list =
        u"<effects><effect id=\"blur\" cfg=\"1\"><resource file=\"a.png\"/></effect></effects>";
    ASSERT_EQ(Set(item, u"prop:effects", list), S_OK);
    ASSERT_EQ(item->effects.effects.size(), 1u);
    EXPECT_EQ(Set(item, u"prop:effects", u"<effects><effect"), E_INVALIDARG);
    EXPECT_EQ(Set(item, u"prop:effects", u"<other/>"), E_INVALIDARG);
    ASSERT_EQ(item->effects.effects.size(), 1u);
    EXPECT_EQ(Text(item->effects.effects.front().cfg), u"1");
    const std::u16string read = Get(item, u"prop:effects");
    EXPECT_NE(read.find(u"<effect id=\"blur\" cfg=\"1\">"), std::u16string::npos)
        << Narrow(CString(read));
}

// The engine's reference clock, at a time the test sets.
class SetTimeClock final : public ComObject<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* time) override {
        *time = now;
        return S_OK;
    }
    REFERENCE_TIME now = 0;
};

// An item with a transition of its own that the engine knows fades instead of switching: hiding
// runs from 1 down, showing again part-way turns the running fade round from where it stands,
// and a set that changes nothing, or a transition the engine does not know, switches at once.
TEST_F(ItemPropertyTest, AnItemWithARegisteredTransitionFades) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    const ComPtr<SetTimeClock> clock(new SetTimeClock);
    clock->now = 5000000;
    dialog.m_videoThread->m_clock = clock;
    CJXEffectTransition fade;
    fade.id = u"fade";
    fade.engine_object = ComPtr<IUnknown>(new ComObject<IUnknown>);
    dialog.m_transitionsList.entries[u"fade"] = fade;
    dialog.m_transitionsList.entries[u"unknown"] = CJXEffectTransition{};
    item->transitionid = u"fade";
    item->transitiontime = 300;
    const auto animated = [&] {
        return std::count(dialog.m_animatedItems.begin(), dialog.m_animatedItems.end(),
                          ComPtr<CVideoItem>(item));
    };

    ASSERT_EQ(Set(item, u"prop:visible", u"0"), S_OK);
    EXPECT_EQ(Get(item, u"prop:visible"), u"0");
    EXPECT_EQ(item->itemTransitionRunning, 1);
    EXPECT_EQ(item->fadeDirection, -1);
    EXPECT_EQ(item->fadeValue, 1.0f);
    EXPECT_EQ(item->fadeStart, 5000000);
    EXPECT_EQ(animated(), 1);

    // Half-way down the item is shown again: the fade turns at 0.5, still listed once.
    item->AdvanceFade(5000000 + 150 * 10000);
    EXPECT_FLOAT_EQ(item->fadeValue, 0.5f);
    clock->now = 6500000;
    ASSERT_EQ(Set(item, u"prop:visible", u"1"), S_OK);
    EXPECT_EQ(item->itemTransitionRunning, 1);
    EXPECT_EQ(item->fadeDirection, 1);
    EXPECT_FLOAT_EQ(item->fadeStartValue, 0.5f);
    EXPECT_EQ(item->fadeStart, 6500000);
    EXPECT_EQ(animated(), 1);

    // The same value again animates nothing: the fade stops and the item leaves the list.
    ASSERT_EQ(Set(item, u"prop:visible", u"1"), S_OK);
    EXPECT_EQ(item->itemTransitionRunning, 0);
    EXPECT_EQ(animated(), 0);

    for (const WCHAR* id : {u"unknown", u"none"}) {
        item->transitionid = id;
        ASSERT_EQ(Set(item, u"prop:visible", u"0"), S_OK);
        EXPECT_EQ(item->itemTransitionRunning, 0) << Narrow(id);
        EXPECT_EQ(animated(), 0) << Narrow(id);
        ASSERT_EQ(Set(item, u"prop:visible", u"1"), S_OK);
    }

    // Without the engine's clock nothing can run: the item switches.
    item->transitionid = u"fade";
    dialog.m_videoThread->m_clock.Reset();
    ASSERT_EQ(Set(item, u"prop:visible", u"0"), S_OK);
    EXPECT_EQ(item->itemTransitionRunning, 0);
    EXPECT_EQ(animated(), 0);
    dialog.m_transitionsList.entries.clear();
}

// A page's dialog runs at no more than the level of whoever asked for it.
TEST_F(ItemPropertyTest, ItemDialogsAreQueuedAtTheCallersLevel) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    ASSERT_NE(window, nullptr);
    dialog.m_uiEvents.BindWindow(window);
    for (const UINT origin : {10u, 255u}) {
        ASSERT_EQ(Set(item, u"NewAutoDialog", u"page.html", origin), S_OK);
        const ComPtr<CUIEvent> queued = dialog.m_uiEvents.PopUIEvent();
        ASSERT_TRUE(queued);
        auto* event = static_cast<CHaldorDlgUIEvent*>(queued.Get());
        EXPECT_EQ(event->Code, CHaldorDlgUIEvent::kOpenHtmlDialog);
        EXPECT_EQ(event->m_value, 1);
        EXPECT_EQ(Text(event->m_text1), u"page.html");
        EXPECT_EQ(event->m_item.Get(), item);
        EXPECT_EQ(event->m_trustLevel, origin);
    }
    dialog.m_uiEvents.UnbindWindow();
    MSG left{};
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
}

// The dialog a "NewDialog" opens serves its page no more than the asker's level allows: a stored
// page only full trust reads is refused to the dialog a page at level 10 or 20 opened.
TEST_F(ItemPropertyTest, AnItemDialogRunsAtNoMoreThanItsAskersLevel) {
    browser_testing::ResetHooks();
    ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    RegisterHtmlDialogTemplate();
    CVideoItem* item = Nth(ListedScene(1), 0);
    ASSERT_EQ(dialog.SetProperty(u"html:settings", u"<p>kept</p>", 255), S_OK);
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    dialog.m_uiEvents.BindWindow(window);
    const struct {
        UINT origin;
        bool served;
    } cases[] = {{10, false}, {20, false}, {255, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        ASSERT_EQ(Set(item, u"NewDialog", u"page.html", c.origin), S_OK);
        const ComPtr<CUIEvent> queued = dialog.m_uiEvents.PopUIEvent();
        ASSERT_TRUE(queued);
        bool ran = false;
        haldor::mfc::testing::ScriptModalStep([&](CDialog& opened) {
            auto& page = static_cast<CControlHtmlDlg&>(opened);
            ran = true;
            EXPECT_EQ(page.m_trustCeiling, c.origin);
            EXPECT_EQ(page.m_attachedItems[0].GetItem().Get(), item);
            page.m_mainDialog = &dialog;
            CString type;
            CString content;
            const HRESULT served = page.OnResourceRequest(u"html:settings", type, content);
            EXPECT_EQ(SUCCEEDED(served), c.served) << std::hex << served;
            EXPECT_EQ(Text(content), c.served ? u"<p>kept</p>" : u"");
            page.EndDialog(IDOK);
        });
        EXPECT_EQ(static_cast<CHaldorDlgUIEvent*>(queued.Get())->Run(), S_OK);
        EXPECT_TRUE(ran);
    }
    haldor::mfc::testing::ClearModalSteps();
    dialog.m_uiEvents.UnbindWindow();
    MSG left{};
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
    browser_testing::ResetHooks();
    com_testing::ResetComClassTable();
}

TEST_F(ItemPropertyTest, OnlyTheListedRefreshNamesAreRefreshNames) {
    for (const WCHAR* name : {u"refresh", u"prop:item", u"prop:SwfWrapper", u"prop:sounddev"}) {
        EXPECT_TRUE(IsRefreshPropertyName(name)) << Narrow(name);
    }
    for (const WCHAR* name : {u"Refresh", u"item", u"prop:items", u"", u"prop:swfwrapper"}) {
        EXPECT_FALSE(IsRefreshPropertyName(name)) << Narrow(name);
    }
    EXPECT_FALSE(IsRefreshPropertyName(nullptr));
}

// Values from callers are read in one pass, however long.
TEST_F(ItemPropertyTest, AHugeRectangleTextIsReadInOnePass) {
    CVideoItem* item = Nth(ListedScene(1), 0);
    std::u16string value = u"0.5,0.5,0.75,0.75";
    value += std::u16string(4 << 20, u',');
    EXPECT_EQ(Set(item, u"prop:pos", value.c_str()), S_OK);
    EXPECT_EQ(Set(item, u"prop:pos_bounds", std::u16string(4 << 20, u'7').c_str()), E_INVALIDARG);
}

}  // namespace
