// The preview's keys, typed as a user types them: nudging, sizing, delete and the hotkey events
// a page gets when it decides, and keys for a page item that takes typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/script_sink_test_support.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/keyboard_layout.h"
#include "scenes/preview_editing_test_support.h"

namespace {

using haldor::scenes::testing::ExpectRect;
using haldor::scenes::testing::PreviewEditingTest;

class PreviewKeysTest : public PreviewEditingTest {
protected:
    // Presses `key` with the modifier keys held.
    void Chord(std::initializer_list<BYTE> modifiers, BYTE key) {
        for (const BYTE modifier : modifiers) {
            Key(modifier, true);
        }
        Press(key);
        for (const BYTE modifier : modifiers) {
            Key(modifier, false);
        }
    }
    void SelectOnly(CVideoItem& item) { window->m_selection = {ComPtr<CVideoItem>(&item)}; }
};

TEST_F(PreviewKeysTest, ArrowsNudgeByOneOrTenPixelsAndKeepTheCentreOnTheCanvas) {
    struct Case {
        const char* what;
        RectF start;
        std::initializer_list<BYTE> modifiers;
        BYTE key;
        RectF expected;
    };
    const Case cases[] = {
        {"Shift+Right: one pixel",
         {0.2f, 0.2f, 0.6f, 0.6f},
         {VK_SHIFT},
         VK_RIGHT,
         {0.205f, 0.2f, 0.605f, 0.6f}},
        {"Right: ten pixels", {0.2f, 0.2f, 0.6f, 0.6f}, {}, VK_RIGHT, {0.25f, 0.2f, 0.65f, 0.6f}},
        {"Up: ten pixels of the height",
         {0.2f, 0.2f, 0.6f, 0.6f},
         {},
         VK_UP,
         {0.2f, 0.1f, 0.6f, 0.5f}},
        {"Alt+Left: nothing",
         {0.2f, 0.2f, 0.6f, 0.6f},
         {VK_MENU},
         VK_LEFT,
         {0.2f, 0.2f, 0.6f, 0.6f}},
        {"the centre on the right border",
         {0.9f, 0.2f, 1.1f, 0.6f},
         {},
         VK_RIGHT,
         {0.9f, 0.2f, 1.1f, 0.6f}},
        {"only up to the border",
         {0.88f, 0.2f, 1.08f, 0.6f},
         {},
         VK_RIGHT,
         {0.9f, 0.2f, 1.1f, 0.6f}},
    };
    for (const Case& test : cases) {
        CVideoItem& item = Place(test.start);
        SelectOnly(item);
        Chord(test.modifiers, test.key);
        ExpectRect(item.GetPosRect().Get(), test.expected, test.what);
        item.visible = 0;
    }
}

TEST_F(PreviewKeysTest, ALockedItemInTheSelectionBlocksTheNudge) {
    CVideoItem& free = Place(RectF{0.2f, 0.2f, 0.4f, 0.4f});
    CVideoItem& locked = Place(RectF{0.5f, 0.2f, 0.7f, 0.4f});
    locked.lockmove = 1;
    window->m_selection = {ComPtr<CVideoItem>(&free), ComPtr<CVideoItem>(&locked)};
    Press(VK_RIGHT);
    ExpectRect(free.GetPosRect().Get(), RectF{0.2f, 0.2f, 0.4f, 0.4f});
}

TEST_F(PreviewKeysTest, DigitsSizeTheItemToAFractionOfTheCanvasKeepingItsCorner) {
    CVideoItem& item = Place(RectF{0.2f, 0.3f, 0.4f, 0.5f});
    SelectOnly(item);
    Press('2');
    ExpectRect(item.GetPosRect().Get(), RectF{0.2f, 0.3f, 0.7f, 0.8f}, "half");
    Press(VK_OEM_3);
    ExpectRect(item.GetPosRect().Get(), RectF{0.0f, 0.0f, 1.0f, 1.0f}, "the whole canvas");
    item.lockmove = 1;
    Press('4');
    ExpectRect(item.GetPosRect().Get(), RectF{0.0f, 0.0f, 1.0f, 1.0f}, "a locked item keeps");
}

TEST_F(PreviewKeysTest, DeleteRemovesTheSelectedItemsAndSavesNothingElse) {
    CVideoItem& gone = Place(RectF{0.2f, 0.2f, 0.4f, 0.4f});
    CVideoItem& kept = Place(RectF{0.5f, 0.2f, 0.7f, 0.4f});
    const ComPtr<CVideoItem> held(&gone);
    SelectOnly(gone);
    Press(VK_DELETE);
    ASSERT_EQ(scene->items.size(), 1u);
    EXPECT_EQ(scene->items.front().Get(), &kept);
    EXPECT_TRUE(window->m_selection.empty());
}

TEST_F(PreviewKeysTest, WithoutViewHotkeysThePageIsToldAndNothingChanges) {
    dialog.m_settings.m_viewHotKeys = 0;
    CVideoItem& a = Place(RectF{0.2f, 0.2f, 0.4f, 0.4f});
    CVideoItem& b = Place(RectF{0.5f, 0.25f, 0.75f, 0.5f});
    window->m_selection = {ComPtr<CVideoItem>(&a), ComPtr<CVideoItem>(&b)};
    Press(VK_DELETE);
    Press(VK_RIGHT);
    Chord({VK_CONTROL}, 'C');
    SelectOnly(b);
    Press('2');
    EXPECT_EQ(scene->items.size(), 2u);
    ExpectRect(b.GetPosRect().Get(), RectF{0.5f, 0.25f, 0.75f, 0.5f});
    const std::u16string tail = u"', '');";
    EXPECT_EQ(Events(u"OnHotkeyEvent"),
              (std::vector<std::u16string>{
                  u"'view:0,hotkey:delete,id:" + Id(a.id) + tail,
                  u"'view:0,hotkey:delete,id:" + Id(b.id) + tail,
                  u"'view:0,hotkey:move,id:" + Id(a.id) +
                      u",dir:right,newpos:2.500000000e-01,2.000000030e-01,4.499999881e-01,"
                      u"4.000000060e-01" +
                      tail,
                  u"'view:0,hotkey:move,id:" + Id(b.id) +
                      u",dir:right,newpos:5.500000119e-01,2.500000000e-01,8.000000119e-01,"
                      u"5.000000000e-01" +
                      tail,
                  u"'view:0,hotkey:copy" + tail,
                  u"'view:0,hotkey:size,id:" + Id(b.id) +
                      u",scale:2,newpos:5.000000000e-01,2.500000000e-01,1.000000000e+00,"
                      u"7.500000000e-01" +
                      tail,
              }));
}

TEST_F(PreviewKeysTest, KeysTypedIntoAPageItemAreNotAlsoPreviewCommandsButEscapeIs) {
    CVideoItem& item = Place(RectF{0.2f, 0.2f, 0.6f, 0.6f});
    item.source->type = SOURCE_KIND_WEB_PAGE;
    ComPtr<RecordingBrowser> page(new RecordingBrowser);
    item.source->browser = page;
    SelectOnly(item);
    Press(VK_DELETE);
    Press(VK_RIGHT);
    Press('2');
    haldor::ui::testing::InjectCharacter(u'x');
    Pump();
    EXPECT_EQ(scene->items.size(), 1u) << "Delete went to the page";
    ExpectRect(item.GetPosRect().Get(), RectF{0.2f, 0.2f, 0.6f, 0.6f});
    EXPECT_EQ(page->InputsOf(WM_KEYDOWN).size(), 3u);
    EXPECT_EQ(page->InputsOf(WM_KEYUP).size(), 3u);
    ASSERT_FALSE(page->InputsOf(WM_CHAR).empty());
    EXPECT_EQ(page->InputsOf(WM_CHAR).back().wParam, WPARAM{u'x'});
    Press(VK_ESCAPE);
    EXPECT_TRUE(window->m_selection.empty()) << "Escape still leaves the selection";
}

TEST_F(PreviewKeysTest, CtrlCCopiesTheSelectionFromTheLowestInTheStackUp) {
    haldor::ui::testing::ResetClipboard();
    dialog.m_itemClipboardFormat = RegisterClipboardFormatW(u"ZorvicVideoItem");
    CVideoItem& a = Place(RectF{0.1f, 0.1f, 0.3f, 0.3f});
    CVideoItem& b = Place(RectF{0.4f, 0.1f, 0.6f, 0.3f});
    CVideoItem& c = Place(RectF{0.7f, 0.1f, 0.9f, 0.3f});
    a.zorder = 2;
    b.zorder = 0;
    c.zorder = 1;
    window->m_selection = {ComPtr<CVideoItem>(&a), ComPtr<CVideoItem>(&b), ComPtr<CVideoItem>(&c)};
    Chord({VK_CONTROL}, 'C');
    const std::u16string copied = dialog.GetClipboardTextDefault().GetString();
    const size_t first = copied.find(u"zorder=\"0\"");
    const size_t second = copied.find(u"zorder=\"1\"");
    const size_t third = copied.find(u"zorder=\"2\"");
    ASSERT_NE(third, std::u16string::npos) << haldor::scenes::testing::Narrow(copied);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(Selection(), (std::vector<CVideoItem*>{&a, &b, &c}))
        << "the selection keeps its order";
}

TEST_F(PreviewKeysTest, ThePreviewAsksForEveryKey) {
    EXPECT_EQ(SendMessageW(window->GetSafeHwnd(), WM_GETDLGCODE, 0, 0), 0x85);
}

}  // namespace
