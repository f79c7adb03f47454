// The dialog's clipboard texts: the format they travel in, the fallback to plain text, and no
// memory block left behind whatever step of a copy fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "app/main_dialog.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/global_memory_testing.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_testing.h"

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        haldor::ui::testing::ResetClipboard();
        dialog.m_itemClipboardFormat = RegisterClipboardFormatW(u"ZorvicVideoItem");
        ASSERT_NE(dialog.m_itemClipboardFormat, 0u);
    }
    void TearDown() override { haldor::ui::testing::ResetClipboard(); }

    // Puts raw bytes on the clipboard in `format`.
    static void Put(UINT format, const void* bytes, std::size_t size) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
        ASSERT_NE(SetClipboardData(format, block), nullptr);
        CloseClipboard();
    }
    static void PutText(UINT format, const std::u16string& text) {
        Put(format, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    }

    CHaldorDlg dialog;
};

TEST_F(ClipboardTest, TextsTravelInTheItemFormatUnlessPlainTextIsChosen) {
    EXPECT_EQ(dialog.ClipboardTextFormat(), dialog.m_itemClipboardFormat);
    ASSERT_EQ(dialog.CopyTextToClipboardDefault(u"<item/>"), S_OK);
    EXPECT_TRUE(IsClipboardFormatAvailable(dialog.m_itemClipboardFormat));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(dialog.GetClipboardTextDefault(), CString(u"<item/>"));

    dialog.m_settings.m_copyPasteAsText = 1;
    EXPECT_EQ(dialog.ClipboardTextFormat(), CF_UNICODETEXT);
    ASSERT_EQ(dialog.CopyTextToClipboardDefault(u"plain"), S_OK);
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), CString(u"plain"));
    // A copy empties the clipboard first: the item text is gone.
    EXPECT_FALSE(IsClipboardFormatAvailable(dialog.m_itemClipboardFormat));
}

TEST_F(ClipboardTest, PastingFallsBackToPlainTextOnlyWhenTheItemFormatGivesNothing) {
    const struct {
        const char* name;
        const char16_t* item;   // none: no data in the item format
        const char16_t* plain;  // none: no plain text
        const char16_t* pasted;
    } cases[] = {
        {"plain text only", nullptr, u"from elsewhere", u"from elsewhere"},
        {"item text wins", u"<item/>", u"from elsewhere", u"<item/>"},
        {"an empty item text falls back", u"", u"from elsewhere", u"from elsewhere"},
        {"nothing at all", nullptr, nullptr, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        haldor::ui::testing::ResetClipboard();
        if (c.item != nullptr) {
            PutText(dialog.m_itemClipboardFormat, c.item);
        }
        if (c.plain != nullptr) {
            PutText(CF_UNICODETEXT, c.plain);
        }
        EXPECT_EQ(dialog.GetClipboardTextWithFallback(), CString(c.pasted));
    }
}

TEST_F(ClipboardTest, ATextEndsAtItsFirstNulOrWithItsData) {
    const char16_t withNul[] = {u'a', u'b', 0, u'c', 0};
    Put(CF_UNICODETEXT, withNul, sizeof(withNul));
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), CString(u"ab"));

    // No terminator at all, and an odd last byte that makes no character.
    const char bytes[] = {'x', 0, 'y', 0, 'z'};
    Put(CF_UNICODETEXT, bytes, sizeof(bytes));
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), CString(u"xy"));
}

TEST_F(ClipboardTest, NothingIsReadOrWrittenWhileAnotherThreadHoldsTheClipboard) {
    PutText(CF_UNICODETEXT, u"kept");
    std::thread([] { ASSERT_TRUE(OpenClipboard(nullptr)); }).join();
    const std::size_t blocks = global_memory_testing::LiveBlockCount();
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), CString());
    EXPECT_EQ(dialog.CopyTextToClipboard(u"new", CF_UNICODETEXT), E_FAIL);
    EXPECT_EQ(global_memory_testing::LiveBlockCount(), blocks);
    haldor::ui::testing::ResetClipboard();
}

TEST_F(ClipboardTest, AFailedHandOverFreesTheBlock) {
    const std::size_t blocks = global_memory_testing::LiveBlockCount();
    // The clipboard refuses format 0: the block made for it must not stay behind.
    EXPECT_EQ(dialog.CopyTextToClipboard(u"lost", 0), E_FAIL);
    EXPECT_EQ(global_memory_testing::LiveBlockCount(), blocks);
    // The clipboard was opened and emptied, and is closed again.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());

    // A null text does nothing at all; a handed-over block belongs to the clipboard.
    EXPECT_EQ(dialog.CopyTextToClipboard(nullptr, CF_UNICODETEXT), S_OK);
    EXPECT_EQ(global_memory_testing::LiveBlockCount(), blocks);
    EXPECT_EQ(dialog.CopyTextToClipboard(u"kept", CF_UNICODETEXT), S_OK);
    EXPECT_EQ(global_memory_testing::LiveBlockCount(), blocks + 1);
}

TEST_F(ClipboardTest, ALargeTextIsCopiedAndReadWhole) {
    std::u16string text(4 << 20, u'q');
    text[text.size() / 2] = u'm';
    ASSERT_EQ(dialog.CopyTextToClipboard(text.c_str(), CF_UNICODETEXT), S_OK);
    const CString read = dialog.GetClipboardText(CF_UNICODETEXT);
    EXPECT_EQ(read.str(), text);
}

}  // namespace
