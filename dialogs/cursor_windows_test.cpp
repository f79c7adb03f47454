// The fake cursor and the cursor-hiding window drawn over a controlled game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "dialogs/fake_cursor.h"
#include "dialogs/hide_cursor.h"
#include "dialogs/layered_popup_template.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_write.h"
#include "platform/module/elf_notes_test_support.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"
#include "platform/ui/cursors.h"
#include "platform/ui/monitors.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"

namespace {

class CursorWindowsTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterLayeredPopupTemplate();
    }
    static RECT RectOf(HWND hwnd) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return rect;
    }
};

TEST_F(CursorWindowsTest, TheFakeCursorPlacesItsHotSpotAndKeepsItThroughADpiChange) {
    CFakeCursor cursor;
    ASSERT_EQ(cursor.LoadCursorImage(32649, TRUE), S_OK);  // the hand: its tip at (5, 0)
    ASSERT_TRUE(cursor.Create(kLayeredPopupTemplate, nullptr));
    cursor.MoveHotSpotTo(POINT{400, 300});
    RECT rect = RectOf(cursor.m_hWnd);
    EXPECT_EQ(rect.left, 395);
    EXPECT_EQ(rect.top, 300);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXCURSOR));
    EXPECT_EQ(cursor.Cursor(), LoadCursorW(nullptr, IDC_HAND));

    // At 144 DPI the cursor is half as large again; its tip stays on the same point.
    SendMessageW(cursor.m_hWnd, WM_DPICHANGED, MAKELONG(144, 144), 0);
    EXPECT_EQ(cursor.DrawnDpi(), 144);
    rect = RectOf(cursor.m_hWnd);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXCURSOR) * 3 / 2);
    const POINT hotSpot = cursor.ScaledHotSpot();
    EXPECT_EQ(hotSpot.x, 7);
    EXPECT_EQ(rect.left + hotSpot.x, 400);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(cursor.m_hWnd, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    // The hand shows, half as large again: its tip on the hot spot, the corner clear.
    haldor::ui::testing::WindowSurfaceSnapshot shown;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(cursor.m_hWnd, shown));
    ASSERT_EQ(shown.width, GetSystemMetrics(SM_CXCURSOR) * 3 / 2);
    EXPECT_EQ(shown.pixels[static_cast<std::size_t>(2 * shown.width + hotSpot.x)] >> 24, 0xFFu);
    EXPECT_EQ(shown.pixels.back() >> 24, 0u);
}

TEST_F(CursorWindowsTest, ACursorThatDoesNotLoadLeavesNoneAndAModulePathNeedsAFile) {
    CFakeCursor cursor;
    EXPECT_EQ(cursor.LoadCursorModule(u""), S_OK);
    EXPECT_EQ(cursor.LoadCursorModule(nullptr), S_OK);
    EXPECT_EQ(cursor.LoadCursorModule(u"/no/such/cursors.dll"),
              HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    haldor::testing::TemporaryFolder folder;
    std::ofstream(folder.path() / "cursors.dll") << "resources";
    const std::u16string path = Utf8ToUtf16((folder.path() / "cursors.dll").string());
    EXPECT_EQ(cursor.LoadCursorModule(path.c_str()), S_OK);
    // A file without resource notes has no cursors.
    EXPECT_TRUE(FAILED(cursor.LoadCursorImage(7, FALSE)));
    EXPECT_EQ(cursor.Cursor(), nullptr);
    EXPECT_EQ(cursor.CursorId(), 7u);
    // A number beyond a resource id's 16 bits loads nothing.
    EXPECT_TRUE(FAILED(cursor.LoadCursorImage(0x10000 + 32512, TRUE)));
    EXPECT_EQ(cursor.Cursor(), nullptr);
    EXPECT_EQ(cursor.LoadCursorImage(32512, TRUE), S_OK);
    EXPECT_EQ(cursor.ScaledHotSpot().x, 0);
}

// A cursor of the module "cursordll" names: its picture and hot spot, read from the file as data.
TEST_F(CursorWindowsTest, AModulesCursorIsDrawnWithItsHotSpot) {
    std::vector<BYTE> cursorBytes{6, 0, 2, 0};  // the hot spot (6, 2)
    std::vector<BYTE> pixels;
    for (int i = 0; i < 32 * 32; ++i) {
        pixels.insert(pixels.end(), {0, 0xFF, 0, 0xFF});  // green
    }
    const std::vector<BYTE> png = picture_test_files::EncodePng(32, 32, pixels, true);
    cursorBytes.insert(cursorBytes.end(), png.begin(), png.end());
    const std::vector<BYTE> file = haldor::module::testing::ElfWithNotes(
        haldor::module::testing::ResourceNote(1, 4000, cursorBytes));
    haldor::testing::TemporaryFolder folder;
    const std::u16string path = Utf8ToUtf16((folder.path() / "cursors.dll").string());
    ASSERT_EQ(haldor::files::WriteFileInPlace(
                  path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())),
              S_OK);

    CFakeCursor cursor;
    ASSERT_EQ(cursor.LoadCursorModule(path.c_str()), S_OK);
    ASSERT_EQ(cursor.LoadCursorImage(4000, FALSE), S_OK);
    EXPECT_EQ(cursor.ScaledHotSpot().x, 6);
    EXPECT_EQ(cursor.ScaledHotSpot().y, 2);
    ASSERT_TRUE(cursor.Create(kLayeredPopupTemplate, nullptr));
    haldor::ui::testing::WindowSurfaceSnapshot shown;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(cursor.m_hWnd, shown));
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_EQ(shown.pixels[0], 0xFF00FF00u);
    // Another module file: its cursors go with the first module.
    EXPECT_EQ(cursor.LoadCursorModule(u""), S_OK);
    EXPECT_TRUE(FAILED(cursor.LoadCursorImage(4000, FALSE)));
}

TEST_F(CursorWindowsTest, TheHidingWindowIsOneNearlyInvisiblePixelThatRemovesTheCursor) {
    CHideCursor hide;
    ASSERT_TRUE(hide.Create(kLayeredPopupTemplate, nullptr));
    const RECT rect = RectOf(hide.m_hWnd);
    EXPECT_EQ(rect.right - rect.left, 1);
    EXPECT_EQ(rect.bottom - rect.top, 1);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(hide.m_hWnd, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(flags, LWA_ALPHA);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(SendMessageW(hide.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hide.m_hWnd), 0),
              TRUE);
    EXPECT_EQ(GetCursor(), nullptr);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hide.m_hWnd, GWL_EXSTYLE));
    EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0u);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0u);
}

}  // namespace
