// The about box: its picture with the version written into it, shown per pixel, and what a
// user's clicks on it do.
#include "dialogs/about_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialogs_test_support.h"
#include "dialogs/native_dialog_templates.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/text/convert.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/ui_testing.h"

namespace {

using dialogs_testing::NativeDialogTest;
using dialogs_testing::UsePointer;
using haldor::mfc::testing::ScriptModalStep;
using haldor::ui::testing::PointerAction;
using haldor::ui::testing::WindowSurfaceSnapshot;

class AboutDlgTest : public NativeDialogTest {
protected:
    void SetUp() override {
        NativeDialogTest::SetUp();
        haldor::ui::testing::TakeShellExecuteRequests();
        haldor::ui::testing::TakeCaptionDrags();
    }
    // The screen point of a picture pixel of the shown box.
    static POINT At(const CDialog& box, LONG x, LONG y) {
        POINT point{x, y};
        box.ClientToScreen(&point);
        return point;
    }
};

TEST_F(AboutDlgTest, TheVersionIsTheFileVersionDotted) {
    std::string expected = "Version ";
    expected += HALDOR_PROJECT_VERSION;
    EXPECT_EQ(Utf16ToUtf8(CAboutDlg::VersionText().GetString()), expected);
}

// The picture shows with its alpha, the version written into it at its place; the close area
// ends the box, the link area opens the web page and leaves it, any other press drags it.
TEST_F(AboutDlgTest, TheBoxShowsItsPictureAndAnswersItsAreas) {
    CAboutDlg about;
    WindowSurfaceSnapshot shown;
    std::vector<haldor::ui::testing::ShellExecuteRequest> opened;
    std::vector<haldor::ui::testing::CaptionDrag> drags;
    bool openAfterLink = false;
    ScriptModalStep([&](CDialog& box) {
        ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(box.m_hWnd, shown));
        UsePointer(PointerAction::kMove, At(box, 260, 203));
        UsePointer(PointerAction::kLeftDown, At(box, 260, 203));
        UsePointer(PointerAction::kLeftUp, At(box, 260, 203));
        opened = haldor::ui::testing::TakeShellExecuteRequests();
        openAfterLink = box.IsModalLoopRunning();
        UsePointer(PointerAction::kMove, At(box, 60, 60));
        UsePointer(PointerAction::kLeftDown, At(box, 60, 60));
        UsePointer(PointerAction::kLeftUp, At(box, 60, 60));
        drags = haldor::ui::testing::TakeCaptionDrags();
        UsePointer(PointerAction::kMove, At(box, 190, 233));
        UsePointer(PointerAction::kLeftDown, At(box, 190, 233));
    });
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(about.m_firstShow, 0);

    ASSERT_EQ(shown.width, 400);
    ASSERT_EQ(shown.height, 260);
    auto pixel = [&](int x, int y) {
        return shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
    };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u);  // a rounded corner lets the desktop through
    EXPECT_EQ(pixel(200, 130) >> 24, 255u);
    // The version's dark grey, somewhere on the line above y 144 from x 39.
    int versionPixels = 0;
    for (int y = 124; y < 144; ++y) {
        for (int x = 39; x < 200; ++x) {
            versionPixels += (pixel(x, y) & 0xFFFFFFu) == 0x4D4D4Du ? 1 : 0;
        }
    }
    EXPECT_GT(versionPixels, 20);

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, u"open");
    EXPECT_EQ(opened[0].file, u"https://www.haldor.example/");
    EXPECT_TRUE(openAfterLink);
    ASSERT_EQ(drags.size(), 1u);
}

}  // namespace
