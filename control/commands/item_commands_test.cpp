// The item commands on a dialog whose items start on the stand-ins: what each adds, where, how
// it is placed and announced, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/commands/command_test_support.h"
#include "control/properties/property_call.h"
#include "platform/base/guid_text.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/media_subtypes.h"

namespace item_commands_test {

constexpr const WCHAR* kItemId = u"{8D3E2A10-5B4C-4F21-9A7E-0C1D2E3F4A5B}";

std::string ItemTestText(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

class ItemCommandsTest : public CommandBodiesTest {};

// Where each adding command puts its item: the view's scene by default, the suffix's view, the
// "v:" view or the "s:" scene.
TEST_F(ItemCommandsTest, DirectAddsGoToTheTargetScene) {
    struct Case {
        const WCHAR* name;
        int scene;
    };
    const Case cases[] = {
        {u"addfile", 1},         {u"addfile:1", 0}, {u"v:1|addfile", 0},
        {u"s:0|addfile", 1 - 1}, {u"addurl", 1},    {u"ADDURL:1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ItemTestText(c.name));
        const std::size_t before = scenes[c.scene]->items.size();
        const std::size_t otherBefore = scenes[1 - c.scene]->items.size();
        ASSERT_EQ(Call(c.name, clip.c_str()), S_OK);
        EXPECT_EQ(scenes[c.scene]->items.size(), before + 1);
        EXPECT_EQ(scenes[1 - c.scene]->items.size(), otherBefore);
    }
}

TEST_F(ItemCommandsTest, TheModifiersPlaceNameAndAnnounceTheItem) {
    const CString name =
        CString(u"e:dropped|z:0|fout:0|showp:0|p:0.1,0.2,0.3,0.4|id:") + kItemId + u"|addfile";
    ASSERT_EQ(Call(name.GetString(), clip.c_str()), S_OK);
    // z 0 is the top of the list: the last entry.
    CVideoItem* item = Item(1, scenes[1]->items.size() - 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Braced(item->id), kItemId);
    const RectF place = item->GetPosRect().Get();
    EXPECT_FLOAT_EQ(place.left, 0.1f);
    EXPECT_FLOAT_EQ(place.top, 0.2f);
    EXPECT_FLOAT_EQ(place.right, 0.3f);
    EXPECT_FLOAT_EQ(place.bottom, 0.4f);
    const std::vector<std::u16string> notices = AddedNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], u"AppOnItemAdded('dropped', '" + std::u16string(kItemId) + u"');");

    // The id is taken now: a second item with it is refused, and the caller hears so.
    EXPECT_EQ(Call(name.GetString(), clip.c_str()), E_INVALIDARG);
    EXPECT_EQ(AddedNotices().size(), 1u);

    // Without "e:" the notice names the call as received, modifiers included.
    ASSERT_EQ(Call(u"v:1|addurl", u"https://example.com/page"), S_OK);
    CVideoItem* page = Item(0, scenes[0]->items.size() - 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->source->name, u"https://example.com/page");
    EXPECT_TRUE(AddedNotices().back().starts_with(u"AppOnItemAdded('v:1|addurl', '"));
}

// Each add command with and without its argument: present texts are added at once, an absent
// one asks through the scene panel (which adds nothing here), and a failed creation is the
// answer.
TEST_F(ItemCommandsTest, ArgumentsChooseBetweenAddingAndAsking) {
    struct Case {
        const WCHAR* name;
        const WCHAR* argument;
        HRESULT result;
        std::size_t added;
    };
    const std::u16string description =
        u"<item type=\"1\" item=\"" + clip + u"\" name=\"described\"/>";
    const Case cases[] = {
        {u"addfile", nullptr, S_OK, 0},
        {u"addurl", nullptr, S_OK, 0},
        {u"addcamera", nullptr, S_OK, 0},
        {u"addcamera", u"100,200", S_OK, 0},
        {u"addgamesource", u"trackactive", S_OK, 0},
        {u"additem", description.c_str(), S_OK, 1},
        {u"additem", nullptr, E_INVALIDARG, 0},
        {u"additem", u"<item", E_FAIL, 0},
        {u"additem", u"<other/>", E_FAIL, 0},
        // A description that names no running game adds nothing.
        {u"addgamesource", u"dev:<src", E_INVALIDARG, 0},
        {u"addgamesource", u"dev:<other/>", E_INVALIDARG, 0},
        {u"addscreen", u"<screen", E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ItemTestText(c.name) + " " +
                     (c.argument ? ItemTestText(c.argument) : "(absent)"));
        const std::size_t before = scenes[1]->items.size();
        EXPECT_EQ(Call(c.name, c.argument), c.result);
        EXPECT_EQ(scenes[1]->items.size(), before + c.added);
    }
    EXPECT_EQ(Item(1, 0)->source->name, u"described");
}

// A page below full trust names a file of this machine: no item shows it, nor is it opened,
// unless the user chose it in a picker; addresses and full trust are not held back.
TEST_F(ItemCommandsTest, BelowFullTrustOnlyFilesTheUserChoseBecomeItems) {
    struct Case {
        const WCHAR* name;
        std::u16string argument;
        UINT level;
        HRESULT result;
        std::size_t added;
    };
    const std::u16string described = u"<item type=\"4\" item=\"" + clip + u"\"/>";
    const Case cases[] = {
        {u"addfile", clip, kTrustBrowser, E_ACCESSDENIED, 0},
        {u"addfile", clip, kTrustScenes, E_ACCESSDENIED, 0},
        {u"addfile", u"file://" + clip, kTrustBrowser, E_ACCESSDENIED, 0},
        {u"addfile", clip + u"*extra", kTrustBrowser, E_ACCESSDENIED, 0},
        {u"addurl", clip, kTrustBrowser, E_ACCESSDENIED, 0},
        {u"additem", described, kTrustBrowser, E_ACCESSDENIED, 0},
        {u"addcollection", clip, kTrustBrowser, E_FAIL, 0},
        {u"addcollection", u"<item type=\"1\" item=\"" + clip + u"\"/>", kTrustBrowser,
         E_ACCESSDENIED, 0},
        {u"addurl", u"https://example.com/page", kTrustBrowser, S_OK, 1},
        {u"addfile", clip, kTrustFull, S_OK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ItemTestText(c.name) + " " + ItemTestText(c.argument) + " at " +
                     std::to_string(c.level));
        const std::size_t before = scenes[1]->items.size();
        EXPECT_EQ(Call(c.name, c.argument.c_str(), c.level), c.result);
        EXPECT_EQ(scenes[1]->items.size(), before + c.added);
    }
    // Chosen by the user in a picker, the file is the page's to show.
    dialog.m_userFileChoices.AddFile(CString(clip));
    for (const WCHAR* name : {u"addfile", u"addcollection"}) {
        SCOPED_TRACE(ItemTestText(name));
        const std::size_t before = scenes[1]->items.size();
        EXPECT_EQ(Call(name, clip.c_str(), kTrustBrowser), S_OK);
        EXPECT_EQ(scenes[1]->items.size(), before + 1);
    }
}

// A capture device item is named as the device list names the device; a device nobody has is
// still added, under a plain name.
TEST_F(ItemCommandsTest, CaptureDevicesAreAddedUnderTheirListedNames) {
    haldor::devices::testing::CatalogueBuilder catalogue;
    catalogue.Camera(u"@device:pnp:cam-one", u"Desk Camera")
        .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333);
    catalogue.Install();
    struct Case {
        const WCHAR* argument;
        const WCHAR* device;
        const WCHAR* name;
    };
    const Case cases[] = {
        {u"dev:@device:pnp:cam-one", u"@device:pnp:cam-one", u"Desk Camera"},
        {u"dev:@device:pnp:nobody-has-this", u"@device:pnp:nobody-has-this", u"video device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ItemTestText(c.argument));
        const std::size_t before = scenes[1]->items.size();
        ASSERT_EQ(Call(u"addcamera", c.argument), S_OK);
        ASSERT_EQ(scenes[1]->items.size(), before + 1);
        CVideoItem* item = Item(1, before);
        EXPECT_EQ(item->source->type, SOURCE_KIND_CAPTURE_DEVICE);
        EXPECT_EQ(item->source->item, c.device);
        EXPECT_EQ(item->source->name, c.name);
    }
}

// A screen description is completed from the window it names; what it gives stays.
TEST_F(ItemCommandsTest, AScreenDescriptionIsCompletedFromItsWindow) {
    ASSERT_EQ(Call(u"addscreen", u"<screen hwnd=\"0\" module=\"kept.exe\" left=\"1\"/>"), S_OK);
    CVideoItem* item = Item(1, 0);
    ASSERT_NE(item, nullptr);
    const CString& text = item->source->item;
    EXPECT_NE(text.Find(u"module=\"kept.exe\""), -1) << ItemTestText(text.str());
    EXPECT_NE(text.Find(u"window=\"\""), -1) << ItemTestText(text.str());
    EXPECT_NE(text.Find(u"class=\"\""), -1) << ItemTestText(text.str());
}

TEST_F(ItemCommandsTest, RemovingByNumberOrId) {
    CVideoItem* first = AddItem(*scenes[1]);
    CVideoItem* second = AddItem(*scenes[1]);
    CVideoItem* onView1 = AddItem(*scenes[0]);
    const CString secondId = Braced(second->id);
    const CString unknownId = u"{11111111-2222-3333-4444-555555555555}";
    struct Case {
        const WCHAR* name;
        const WCHAR* argument;
        HRESULT result;
    };
    const Case refused[] = {
        {u"removesrc", u"x", E_INVALIDARG},   {u"removesrc", u"-1", E_INVALIDARG},
        {u"removesrc", u"2", E_INVALIDARG},   {u"removesrc", u"1x", E_INVALIDARG},
        {u"removesrc:2", u"0", E_INVALIDARG}, {u"removesrc", unknownId.GetString(), S_OK},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(ItemTestText(c.name) + " " + ItemTestText(c.argument));
        EXPECT_EQ(Call(c.name, c.argument), c.result);
    }
    ASSERT_EQ(scenes[1]->items.size(), 2u);
    ASSERT_EQ(scenes[0]->items.size(), 1u);

    ASSERT_EQ(Call(u"removesrc", secondId.GetString()), S_OK);
    ASSERT_EQ(scenes[1]->items.size(), 1u);
    EXPECT_EQ(Item(1, 0), first);
    // The suffix's view chooses the scene.
    ASSERT_EQ(Call(u"removesrc:1", u"0"), S_OK);
    EXPECT_TRUE(scenes[0]->items.empty());
    (void)onView1;
    ASSERT_EQ(Call(u"removesrc", u"0"), S_OK);
    EXPECT_TRUE(scenes[1]->items.empty());
    // Nothing left to remove by number.
    EXPECT_EQ(Call(u"removesrc", u"0"), E_INVALIDARG);
    // An empty argument removes the panel's selection: none here.
    EXPECT_EQ(Call(u"removesrc", u""), S_OK);
}

TEST_F(ItemCommandsTest, GroupingAndUngrouping) {
    CVideoItem* a = AddItem(*scenes[1]);
    CVideoItem* b = AddItem(*scenes[1]);
    const CString members = Braced(a->id) + u"," + Braced(b->id);
    ASSERT_EQ(Call(u"addgroup", members.GetString()), S_OK);
    ASSERT_EQ(scenes[1]->items.size(), 1u);
    CVideoItem* group = Item(1, 0);
    ASSERT_NE(group->GetGroupScene(), nullptr);
    EXPECT_EQ(group->GetGroupScene()->items.size(), 2u);

    // The group alone names no member: nothing moves, and the answer says so.
    EXPECT_EQ(Call(u"removefromgroup", Braced(group->id).GetString()), S_FALSE);
    EXPECT_EQ(Call(u"removefromgroup", (Braced(group->id) + u"," + Braced(a->id)).GetString()),
              S_OK);
    EXPECT_EQ(scenes[1]->items.size(), 2u);
    EXPECT_EQ(Call(u"removefromgroupall", Braced(group->id).GetString()), S_OK);
    EXPECT_EQ(scenes[1]->items.size(), 3u);
    EXPECT_TRUE(group->GetGroupScene()->items.empty());
    EXPECT_EQ(Call(u"removefromgroup", u"{nope}"), E_INVALIDARG);
}

TEST_F(ItemCommandsTest, CollectionsGoToTheFirstViewUnlessAViewOrSceneIsNamed) {
    dialog.m_userFileChoices.AddFile(CString(clip));  // the page may show the user's own file
    const std::u16string item = u"<item type=\"1\" item=\"" + clip + u"\"/>";
    const std::u16string collection = item + item;
    ASSERT_EQ(Call(u"addcollection", collection.c_str(), kTrustBrowser), S_OK);
    EXPECT_EQ(scenes[1]->items.size(), 2u);
    ASSERT_EQ(Call(u"s:0|addcollection", collection.c_str(), kTrustBrowser), S_OK);
    EXPECT_EQ(scenes[0]->items.size(), 2u);
    EXPECT_EQ(Call(u"addcollection", collection.c_str(), kTrustBrowser - 1), E_ACCESSDENIED);
    // A view that shows no scene takes nothing.
    dialog.m_views[1]->m_videoDlg->SetScene(nullptr);
    EXPECT_EQ(Call(u"v:1|addcollection", collection.c_str()), E_FAIL);
    EXPECT_EQ(scenes[0]->items.size(), 2u);
}

// Without the application's item clipboard format there is nothing to paste.
TEST_F(ItemCommandsTest, PastingWithoutAClipboardFormatFails) {
    EXPECT_EQ(Call(u"pastesrc", nullptr), E_FAIL);
    EXPECT_TRUE(scenes[1]->items.empty());
}

}  // namespace item_commands_test
