// Popup menus described in XML: the tree read from the text, the native menu built from it, and
// the answers of the executor's menu request.
#include "htmlui/menu_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_dialog_test_support.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_testing.h"

namespace {

TEST(MenuXmlTest, TheTextBecomesATreeOfItems) {
    CMenuXML menu;
    ASSERT_TRUE(
        LoadMenuXml(u"<menu flags='4' x='100' y='-200'>"
                    u"<item id='1' text='Copy'/><item flags='2048'/>"
                    u"<item flags='16' text='More'><item id='18446744073709551615' "
                    u"text='Deep'/><item flags='16'/></item><unknown/></menu>",
                    menu));
    EXPECT_EQ(menu.flags, 4u);
    EXPECT_EQ(menu.x, 100);
    EXPECT_EQ(menu.y, -200);
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].id, 1u);
    EXPECT_EQ(menu.items[0].text, CString(u"Copy"));
    EXPECT_EQ(menu.items[1].flags, static_cast<UINT>(MF_SEPARATOR));
    ASSERT_EQ(menu.items[2].items.size(), 2u);
    EXPECT_EQ(menu.items[2].items[0].id, ~UINT64{0});
    EXPECT_TRUE(menu.items[2].items[1].items.empty());

    ASSERT_TRUE(BuildPopupMenu(menu));
    ASSERT_EQ(GetMenuItemCount(menu.menu.m_hMenu), 3);
    HMENU more = GetSubMenu(menu.menu.m_hMenu, 2);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(GetMenuItemCount(more), 2);
    // An empty sub-menu is still a sub-menu.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(more, 1)), 0);
    // Native commands are numbered; each answers the page's id whole.
    EXPECT_EQ(menu.CommandId(GetMenuItemID(menu.menu.m_hMenu, 0)), 1u);
    EXPECT_EQ(menu.CommandId(GetMenuItemID(more, 0)), ~UINT64{0});
    EXPECT_EQ(menu.CommandId(0), 0u);
    EXPECT_EQ(menu.CommandId(99), 0u);
}

TEST(MenuXmlTest, TextThatIsNoMenuDoesNotLoad) {
    for (const WCHAR* text : {u"", u"<menu>", u"<other/>", u"menu", u"<menu><item></menu>"}) {
        CMenuXML menu;
        EXPECT_FALSE(LoadMenuXml(text, menu)) << Utf16ToUtf8(text);
    }
}

// Each native menu is destroyed once: with its parent once appended, by the builder when it
// could not be; a menu too deep or too long builds nothing and leaves nothing behind.
TEST(MenuXmlTest, DepthAndLengthAreBounded) {
    const auto nested = [](int depth) {
        std::u16string text = u"<menu>";
        for (int i = 0; i < depth; ++i) {
            text += u"<item flags='16'>";
        }
        text += u"<item id='7'/>";
        for (int i = 0; i < depth; ++i) {
            text += u"</item>";
        }
        return text + u"</menu>";
    };
    CMenuXML deepest;
    ASSERT_TRUE(LoadMenuXml(CString(nested(kMaxMenuDepth - 1)), deepest));
    EXPECT_TRUE(BuildPopupMenu(deepest));
    CMenuXML tooDeep;
    ASSERT_TRUE(LoadMenuXml(CString(nested(kMaxMenuDepth)), tooDeep));
    EXPECT_FALSE(BuildPopupMenu(tooDeep));
    EXPECT_EQ(tooDeep.menu.m_hMenu, nullptr);
    EXPECT_FALSE(IsMenu(tooDeep.items[0].menu));

    std::u16string longMenu = u"<menu>";
    for (std::size_t i = 0; i <= kMaxMenuItems; ++i) {
        longMenu += u"<item id='1'/>";
    }
    longMenu += u"</menu>";
    CMenuXML tooLong;
    ASSERT_TRUE(LoadMenuXml(CString(longMenu), tooLong));
    EXPECT_FALSE(BuildPopupMenu(tooLong));
}

// A crafted text of many thousand entries is refused without building them.
TEST(MenuXmlTest, ALargeCraftedMenuIsRefusedCheaply) {
    std::u16string text = u"<menu>";
    for (int i = 0; i < 90000; ++i) {
        text += u"<item flags='16'/>";
    }
    text += u"</menu>";
    CMenuXML menu;
    ASSERT_TRUE(LoadMenuXml(CString(text), menu));
    EXPECT_FALSE(BuildPopupMenu(menu));
}

class PopupMenuRequestTest : public page_dialog_testing::PageDialogTest {};

// The page hears the id of the entry the user chose, whole; 0 when dismissed or for an entry
// without one; null for a text that is no menu.
TEST_F(PopupMenuRequestTest, TheChosenIdIsAnsweredWhole) {
    const std::u16string menu =
        u"<menu flags='256'><item id='9007199254740993' text='A'/><item text='B'/></menu>";
    struct Case {
        UINT scripted;  // the native command chosen: entries are numbered from 1
        std::u16string answer;
    };
    for (const Case& test : std::vector<Case>{{1, u"9007199254740993"}, {2, u"0"}, {0, u"0"}}) {
        haldor::ui::testing::ScriptMenuChoice(test.scripted);
        const auto request = Request(kPopupMenuRequest, 4);
        request->Text2 = SysAllocString(menu.c_str());
        EXPECT_EQ(AnswersOf(*request),
                  std::vector<std::u16string>{u"OnAsyncCallback(4, " + test.answer + u");"});
    }
    EXPECT_FALSE(dialog->IsInUse());
}

// "TrackPopupMenu" needs the main dialog and a text, and answers later with a call id.
TEST_F(PopupMenuRequestTest, ThePageCallQueuesTheMenu) {
    EXPECT_EQ(Call(u"TrackPopupMenu").status, S_FALSE);
    haldor::ui::testing::ScriptMenuChoice(1);
    const std::size_t before = FrameScripts().size();
    const browser_testing::PageCallOutcome queued =
        Call(u"TrackPopupMenu", {browser_testing::PageValue::Text(u"<menu><item id='3'/></menu>")});
    ASSERT_EQ(queued.status, S_OK);
    ASSERT_TRUE(AnsweredTimes(before + 1));
    EXPECT_EQ(FrameScripts().back(),
              u"OnAsyncCallback(" + Utf8ToUtf16(std::to_string(queued.result.number)) + u", 3);");
    dialog->m_mainDialog = nullptr;
    EXPECT_EQ(Call(u"TrackPopupMenu").status, E_UNEXPECTED);
}

}  // namespace
