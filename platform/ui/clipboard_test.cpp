#include "platform/ui/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/ui/ui_test_support.h"

namespace haldor::ui::testing {
namespace {

class ClipboardTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetClipboard();
    }
    void TearDown() override { ResetClipboard(); }
};

HGLOBAL TextBlock(const std::u16string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    auto* bytes = static_cast<WCHAR*>(GlobalLock(block));
    std::memcpy(bytes, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(block);
    return block;
}

std::u16string ClipboardBlockText(HANDLE block) {
    auto* text = static_cast<const WCHAR*>(GlobalLock(block));
    std::u16string copy = text ? text : u"";
    GlobalUnlock(block);
    return copy;
}

TEST_F(ClipboardTest, TextRoundTripsAndTheOwnerIsTheEmptyingWindow) {
    HWND hwnd = CreateRecordingWindow();
    ASSERT_TRUE(OpenClipboard(hwnd));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = TextBlock(u"Scene 1");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), hwnd);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(ClipboardBlockText(GetClipboardData(CF_UNICODETEXT)), u"Scene 1");
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    // Emptying frees the blocks the clipboard owned.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    CloseClipboard();
    DestroyWindow(hwnd);
}

TEST_F(ClipboardTest, SettingAFormatAgainFreesTheBlockItReplaces) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL first = TextBlock(u"a");
    HGLOBAL second = TextBlock(u"b");
    SetClipboardData(CF_UNICODETEXT, first);
    SetClipboardData(CF_UNICODETEXT, second);
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(ClipboardBlockText(GetClipboardData(CF_UNICODETEXT)), u"b");
    // Setting the same block again keeps it.
    SetClipboardData(CF_UNICODETEXT, second);
    EXPECT_EQ(ClipboardBlockText(GetClipboardData(CF_UNICODETEXT)), u"b");
    CloseClipboard();
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpenByTheCaller) {
    HGLOBAL block = TextBlock(u"x");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(nullptr));  // the same thread may open again
    BOOL otherOpened = TRUE;
    DWORD otherError = 0;
    std::thread other([&] {
        otherOpened = OpenClipboard(nullptr);
        otherError = GetLastError();
    });
    other.join();
    EXPECT_FALSE(otherOpened);
    EXPECT_EQ(otherError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetClipboardData(0, block), nullptr);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseClipboard();
    GlobalFree(block);
}

TEST_F(ClipboardTest, RegisteredFormatsHaveStableIdsFrom0xC000) {
    UINT scene = RegisterClipboardFormatW(u"Haldor Scene Test Format");
    UINT item = RegisterClipboardFormatW(u"Haldor Item Test Format");
    EXPECT_GE(scene, 0xC000u);
    EXPECT_LE(scene, 0xFFFFu);
    EXPECT_NE(scene, item);
    EXPECT_EQ(RegisterClipboardFormatW(u"haldor scene TEST format"), scene);
    WCHAR name[64];
    EXPECT_EQ(GetClipboardFormatNameW(scene, name, 64), 24);
    EXPECT_EQ(std::u16string(name), u"Haldor Scene Test Format");
    EXPECT_EQ(GetClipboardFormatNameW(scene, name, 7), 6);
    EXPECT_EQ(std::u16string(name), u"Haldor");
    EXPECT_EQ(GetClipboardFormatNameW(CF_UNICODETEXT, name, 64), 0);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
    EXPECT_EQ(RegisterClipboardFormatW(nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    ASSERT_TRUE(OpenClipboard(nullptr));
    SetClipboardData(scene, TextBlock(u"<scene/>"));
    EXPECT_TRUE(IsClipboardFormatAvailable(scene));
    EXPECT_FALSE(IsClipboardFormatAvailable(item));
    CloseClipboard();
}

}  // namespace
}  // namespace haldor::ui::testing
