#include "control/properties/host_window_key.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "control/properties/key_handler_test_support.h"
#include "control/properties/render_option_keys.h"
#include "platform/mfc/cwnd.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"

namespace {

class HostWindowKeyTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (INT number : {0, 1}) {
            auto view = std::make_unique<CHaldorView>();
            view->Bind(&dialog, number);
            dialog.m_views.push_back(std::move(view));
        }
        own = haldor::ui::testing::CreateRecordingWindow();
        other = haldor::ui::testing::CreateRecordingWindow();
    }
    void TearDown() override {
        // The objects let go before the windows go, which the test made.
        dialog.m_mainUiHostWindow.Detach();
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            view->m_uiHostWindow.Detach();
        }
        dialog.m_views.clear();
        DestroyWindow(own);
        DestroyWindow(other);
        if (foreign != nullptr) {
            haldor::ui::testing::DestroyForeignWindow(foreign);
        }
        UiTest::TearDown();
    }

    HRESULT Write(const CString& key, HWND window) {
        CString value;
        value.Format(u"%I64u", static_cast<UINT64>(reinterpret_cast<UINT_PTR>(window)));
        return WriteKey(DispatchRenderOptionKeys, dialog, key, value);
    }
    CString Read(const CString& key) { return ReadBack(DispatchRenderOptionKeys, dialog, key); }
    static CString HandleText(HWND window) {
        CString text;
        text.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<INT_PTR>(window)));
        return text;
    }

    CHaldorDlg dialog;
    HWND own = nullptr;
    HWND other = nullptr;
    HWND foreign = nullptr;
};

TEST_F(HostWindowKeyTest, TheViewsHostWindowObjectMovesToTheWindowGiven) {
    ASSERT_EQ(Write(u"hosthwnd", own), S_OK);
    EXPECT_EQ(dialog.m_mainUiHostWindow.m_hWnd, own) << "view 0's is the main UI host window";
    EXPECT_EQ(Read(u"hosthwnd"), HandleText(own));
    EXPECT_EQ(Read(u"hosthwnd:0"), HandleText(own));

    ASSERT_EQ(Write(u"hosthwnd:1", other), S_OK);
    EXPECT_EQ(dialog.m_views[1]->m_uiHostWindow.m_hWnd, other);
    EXPECT_EQ(Read(u"hosthwnd:1"), HandleText(other));
    ASSERT_EQ(Write(u"hosthwnd:1", own), E_INVALIDARG) << "view 0's object holds that window";
    EXPECT_EQ(dialog.m_views[1]->m_uiHostWindow.m_hWnd, other);

    // 0 detaches and attaches nothing.
    ASSERT_EQ(Write(u"hosthwnd:1", nullptr), S_OK);
    EXPECT_EQ(dialog.m_views[1]->m_uiHostWindow.m_hWnd, nullptr);
    EXPECT_EQ(Read(u"hosthwnd:1"), u"0");
    EXPECT_EQ(dialog.m_mainUiHostWindow.m_hWnd, own);
    // Moving on: the object lets go of the window it had.
    ASSERT_EQ(Write(u"hosthwnd", other), S_OK);
    EXPECT_EQ(dialog.m_mainUiHostWindow.m_hWnd, other);
    EXPECT_EQ(CWnd::FromHandlePermanent(own), nullptr);
}

// Only a live window of this process can host a view: a handle the program did not make is
// refused, and nothing changes.
TEST_F(HostWindowKeyTest, AWindowOfAnotherProcessOrNoWindowIsRefused) {
    ASSERT_EQ(Write(u"hosthwnd", own), S_OK);
    haldor::ui::testing::ForeignWindow window;
    window.processId = GetCurrentProcessId() + 1;
    foreign = haldor::ui::testing::CreateForeignWindow(window);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(Write(u"hosthwnd", foreign), E_INVALIDARG);
    EXPECT_EQ(Write(u"hosthwnd", reinterpret_cast<HWND>(UINT_PTR{0x7fff1234})), E_INVALIDARG);
    EXPECT_EQ(dialog.m_mainUiHostWindow.m_hWnd, own);
    EXPECT_EQ(Read(u"hosthwnd"), HandleText(own));
}

TEST_F(HostWindowKeyTest, AViewThatDoesNotExistIsRefused) {
    for (const char16_t* key : {u"hosthwnd:2", u"hosthwnd:-1"}) {
        EXPECT_EQ(Read(key), u"failed 0x80070057");
        EXPECT_EQ(Write(key, own), E_INVALIDARG);
    }
    EXPECT_EQ(Read(u"hosthwnd:abc"), u"0") << "no number: view 0";
    EXPECT_EQ(Read(u"hosthwndx"), u"failed 0x80004001");
}

}  // namespace
