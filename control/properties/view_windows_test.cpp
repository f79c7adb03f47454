// Views made, released and made anew through "viewscount" and "viewhtml:" while the dialog has
// its window, and the picture "viewshot:" takes of a view that renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "app/member_factory_testing.h"
#include "app/preview_dlg.h"
#include "common/util/base64.h"
#include "control/properties/property_call.h"
#include "devices/control_dlg.h"
#include "dialogs/props_dlg.h"
#include "platform/mfc/dialog_template.h"
#include "platform/picture/gdiplus.h"
#include "platform/ui/ui_test_support.h"
#include "scenes/running_dialog_test_support.h"
#include "scenes/video_dlg.h"

namespace {

class ViewWindowsTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterHaldorDialogTemplates();
        window = haldor::ui::testing::CreateRecordingWindow();
        dialog.emplace();
        dialog->m_hWnd = window;
        ASSERT_EQ(Write(u"viewscount", u"2"), S_OK);
    }
    void TearDown() override {
        haldor::app_testing::ClearConstructionFailures();
        RegisterHaldorDialogTemplates();
        dialog->m_hWnd = nullptr;
        dialog.reset();
        DestroyWindow(window);
        haldor::ui::testing::PumpUntilIdle();
    }

    HRESULT Write(const CString& key, const CString& value) {
        CString text = value;
        return dialog->DispatchProperty(key, text, false, kTrustFull);
    }
    CHaldorView& View(std::size_t number) { return *dialog->m_views[number]; }

    // The windows a view is made of: its own preview dialog (views after view 0), the preview
    // window with its control dialog, and the scene panel.
    static std::vector<HWND> WindowsOf(const CHaldorView& view) {
        std::vector<HWND> windows{view.m_videoDlg->m_hWnd, view.m_scenePanel->m_hWnd};
        if (view.m_videoDlg->m_controlDlg) {
            windows.push_back(view.m_videoDlg->m_controlDlg->m_hWnd);
        }
        if (view.m_number != 0) {
            windows.push_back(view.m_previewDialog->m_hWnd);
        }
        return windows;
    }
    static bool IsWhole(const CHaldorView& view) {
        const std::vector<HWND> windows = WindowsOf(view);
        return view.m_windowsCreated != 0 && windows.size() == (view.m_number != 0 ? 4u : 3u) &&
               std::all_of(windows.begin(), windows.end(),
                           [](HWND hwnd) { return IsWindow(hwnd); });
    }
    static bool AllGone(const std::vector<HWND>& windows) {
        return std::none_of(windows.begin(), windows.end(),
                            [](HWND hwnd) { return IsWindow(hwnd); });
    }

    HWND window = nullptr;
    std::optional<CHaldorDlg> dialog;
};

TEST_F(ViewWindowsTest, AViewAddedAgainAfterItWasReleasedIsWholeEachTime) {
    ASSERT_TRUE(IsWhole(View(0)));
    ASSERT_TRUE(IsWhole(View(1)));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Write(u"viewscount", u"3"), S_OK);
        ASSERT_EQ(dialog->m_views.size(), 3u);
        EXPECT_TRUE(IsWhole(View(2)));
        EXPECT_EQ(View(2).m_number, 2);
        const std::vector<HWND> released = WindowsOf(View(2));
        ASSERT_EQ(Write(u"viewscount", u"2"), S_OK);
        ASSERT_EQ(dialog->m_views.size(), 2u);
        EXPECT_TRUE(AllGone(released));
        EXPECT_TRUE(IsWhole(View(1)));
    }
}

TEST_F(ViewWindowsTest, AViewThatCannotBeMadeWholeIsNotCounted) {
    // The second new view cannot be made: the first counts, with its windows.
    haldor::app_testing::FailConstruction(typeid(CHaldorView), E_OUTOFMEMORY, 1);
    EXPECT_EQ(Write(u"viewscount", u"4"), E_OUTOFMEMORY);
    ASSERT_EQ(dialog->m_views.size(), 3u);
    EXPECT_TRUE(IsWhole(View(2)));
    // A view whose windows cannot be made goes with the windows it had.
    ASSERT_TRUE(haldor::mfc::UnregisterDialogTemplate(kPropsDlgTemplate));
    EXPECT_EQ(Write(u"viewscount", u"4"), E_FAIL);
    EXPECT_EQ(dialog->m_views.size(), 3u);
    RegisterHaldorDialogTemplates();
    EXPECT_EQ(Write(u"viewscount", u"4"), S_OK);
    EXPECT_TRUE(IsWhole(View(3)));
}

TEST_F(ViewWindowsTest, ViewsAddedTakeTheControlTexts) {
    dialog->m_tooltipsText =
        u"<texts><props><ctrl id=\"1035\" label=\"Settings\"/></props></texts>";
    ASSERT_EQ(Write(u"viewscount", u"3"), S_OK);
    std::array<WCHAR, 32> caption{};
    GetWindowTextW(View(2).m_scenePanel->m_settingsButton.m_hWnd, caption.data(),
                   static_cast<int>(caption.size()));
    EXPECT_EQ(std::u16string(caption.data()), u"Settings");
}

TEST_F(ViewWindowsTest, APanelPageChangeMakesTheViewAnewOnlyWhenItCanBeWhole) {
    const CHaldorView* old = &View(1);
    const std::vector<HWND> oldWindows = WindowsOf(View(1));
    ASSERT_TRUE(haldor::mfc::UnregisterDialogTemplate(kPropsDlgTemplate));
    EXPECT_EQ(Write(u"viewhtml:1", u"0"), E_FAIL);
    EXPECT_EQ(&View(1), old);
    EXPECT_TRUE(IsWhole(View(1)));
    RegisterHaldorDialogTemplates();
    ASSERT_EQ(Write(u"viewhtml:1", u"0"), S_OK);
    EXPECT_NE(&View(1), old);
    EXPECT_TRUE(IsWhole(View(1)));
    EXPECT_EQ(View(1).m_number, 1);
    EXPECT_TRUE(AllGone(oldWindows));
}

// The running dialog with the picture encoders started, as the program starts them.
class ViewShotTest : public render_thread_testing::RunningDialogTest {
protected:
    ViewShotTest() {
        Gdiplus::GdiplusStartupInput input;
        EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    ~ViewShotTest() override { Gdiplus::GdiplusShutdown(token); }

    ULONG_PTR token = 0;
};

// The JPEG the text of a view shot holds: it starts with the start-of-image marker and ends with
// the end-of-image marker.
bool IsJpegText(const CString& text) {
    const CStringA narrow(text);
    std::vector<BYTE> bytes(Base64DecodeTable::Base64DecodedLength(narrow.GetLength()));
    SIZE_T room = bytes.size();
    if (FAILED(Base64DecodeTable().Base64Decode(narrow.GetString(), narrow.GetLength(),
                                                bytes.data(), &room))) {
        return false;
    }
    bytes.resize(room);
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
           bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9;
}

TEST_F(ViewShotTest, AWebPageReadsAViewShotAsAJpegAndAFailedGrabIsAnswered) {
    CString value;
    ASSERT_EQ(dialog.DispatchProperty(u"viewshot:0", value, true, kTrustBrowser), S_OK);
    EXPECT_TRUE(IsJpegText(value));
    // The grab's failure is the answer; the frame's memory is freed on every path (the leak
    // check of the sanitizer build sees it).
    hooks->Failures().Add("GrabPicture", E_FAIL, 1, "workspace-0");
    CString failed;
    EXPECT_EQ(dialog.DispatchProperty(u"viewshot:0", failed, true, kTrustBrowser), E_FAIL);
    EXPECT_TRUE(failed.IsEmpty());
}

}  // namespace
