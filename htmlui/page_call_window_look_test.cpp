// The page functions on the dialog's own window and on the dialogs and windows it opens, called
// as a page calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/properties/property_call.h"
#include "htmlui/html_dialog_function_names.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_dialog_test_support.h"
#include "htmlui/page_value_test_support.h"
#include "platform/controls/icons.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"

namespace {

using browser_testing::PageCallOutcome;
using browser_testing::PageValue;

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ClientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

class WindowPageCallTest : public page_dialog_testing::PageDialogTest {};

// Every name the dialog announces to its pages is one it serves.
TEST_F(WindowPageCallTest, EveryAnnouncedNameIsServed) {
    const CString names = HtmlDialogFunctionNames();
    std::u16string_view rest(names.GetString(), names.GetLength());
    int count = 0;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(u',');
        const CString name(rest.substr(0, comma));
        rest = comma == std::u16string_view::npos ? u"" : rest.substr(comma + 1);
        ++count;
        if (name != u"NewDialog2") {
            EXPECT_NE(FindPageFunction(name), nullptr) << Utf16ToUtf8(name.str());
        }
    }
    EXPECT_EQ(count, 130);
}

// The client area takes the size asked for, times the page's zoom; a size that is not above 0
// changes nothing.
TEST_F(WindowPageCallTest, DialogSizeIsTheClientSizeTimesTheZoom) {
    ASSERT_EQ(dialog->Browser()->SetZoom(1.5f), S_OK);
    const RECT before = WindowRectOf(dialog->m_hWnd);
    for (const auto& wrong : std::vector<std::vector<std::u16string>>{
             {u"0", u"300"}, {u"400", u"-1"}, {u"400"}, {u"400", u"300", u"1"}}) {
        EXPECT_EQ(CallTexts(u"SetDialogSize", wrong).status, E_INVALIDARG);
    }
    EXPECT_EQ(WindowRectOf(dialog->m_hWnd).right, before.right);
    const PageCallOutcome sized = CallTexts(u"SetDialogSize", {u"400", u"300"});
    EXPECT_EQ(sized.status, S_OK);
    EXPECT_EQ(sized.result, kPageTrue);
    const RECT client = ClientRectOf(dialog->m_hWnd);
    EXPECT_EQ(client.right - client.left, 600);
    EXPECT_EQ(client.bottom - client.top, 450);
    EXPECT_EQ(WindowRectOf(dialog->m_hWnd).left, before.left);
}

// A window narrower than its new minimum grows around its centre; its height, tall enough,
// stays.
TEST_F(WindowPageCallTest, MinimumSizeGrowsTheWindowAroundItsCentre) {
    ASSERT_TRUE(
        SetWindowPos(dialog->m_hWnd, nullptr, 200, 100, 300, 400, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(CallTexts(u"SetDialogMinSize", {u"500"}).status, E_INVALIDARG);
    const PageCallOutcome grown = CallTexts(u"SetDialogMinSize", {u"500", u"400"});
    EXPECT_EQ(grown.result, kPageTrue);
    const RECT rect = WindowRectOf(dialog->m_hWnd);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 600);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(rect.bottom, 500);
    EXPECT_EQ(dialog->m_minimumSize.Get().cx, 500);
    // Already large enough: nothing moves.
    CallTexts(u"SetDialogMinSize", {u"200", u"200"});
    EXPECT_EQ(WindowRectOf(dialog->m_hWnd).left, 100);
}

TEST_F(WindowPageCallTest, ViewIdNeedsAViewOfTheMainDialog) {
    dialog->m_viewIndex = -1;
    EXPECT_EQ(Call(u"GetViewId").status, E_UNEXPECTED);
    dialog->m_viewIndex = 0;
    EXPECT_EQ(Call(u"GetViewId").status, E_UNEXPECTED);
    mainDialog().m_views.push_back(std::make_unique<CHaldorView>());
    const PageCallOutcome view = Call(u"GetViewId");
    EXPECT_EQ(view.status, S_OK);
    EXPECT_EQ(view.result, PageValue::Number(0));
}

// A title change is answered in the calling frame with id 0 and the outcome; a window of
// another process is not retitled.
TEST_F(WindowPageCallTest, TitlesAreAnsweredWithIdZero) {
    const std::size_t before = FrameScripts().size();
    EXPECT_EQ(CallTexts(u"SetWindowTitle", {u"Studio"}).result, kPageTrue);
    ASSERT_TRUE(AnsweredTimes(before + 1));
    EXPECT_EQ(FrameScripts().back(), u"OnAsyncCallback(0, 0);");
    WCHAR title[16]{};
    GetWindowTextW(dialog->m_hWnd, title, 16);
    EXPECT_EQ(std::u16string(title), u"Studio");
    EXPECT_EQ(Call(u"SetWindowTitleHWND").status, E_INVALIDARG);
}

// "NewWindow" needs two texts; the overlay names are answered at once; an empty name gets 0.
TEST_F(WindowPageCallTest, NewWindowArgumentsAndOverlayNames) {
    EXPECT_EQ(CallTexts(u"NewWindow", {u"w"}).status, E_UNEXPECTED);
    struct Case {
        std::u16string name;
        std::u16string answer;
    };
    for (const Case& test : std::vector<Case>{{u"overlay", u"'not_supported'"},
                                              {u"overlaym", u"'not_supported'"},
                                              {u"", u"0"},
                                              {u"layer_score", u"0"}}) {
        const std::size_t before = FrameScripts().size();
        const PageCallOutcome opened = CallTexts(u"NewWindow", {test.name, u"dupworkspace,64,36"});
        ASSERT_EQ(opened.status, S_OK) << Utf16ToUtf8(test.name);
        ASSERT_TRUE(AnsweredTimes(before + 1));
        EXPECT_EQ(FrameScripts().back(), u"OnAsyncCallback(" +
                                             Utf8ToUtf16(std::to_string(opened.result.number)) +
                                             u", " + test.answer + u");");
    }
}

// Below full trust a page names no window or shared texture for the program to draw into.
TEST_F(WindowPageCallTest, NewWindowDrawingTargetsNeedFullTrust) {
    JoinGroup(20);
    for (const std::u16string description :
         {u"dupworkspace,64,36&hwnd:1234", u"dupworkspace,64,36&fitwnd:1&D3DHANDLE:5",
          u"dupworkspace,64,36&x:1&hwnd"}) {
        EXPECT_EQ(CallTexts(u"NewWindow", {u"w", description}).status, E_ACCESSDENIED)
            << Utf16ToUtf8(description);
    }
    EXPECT_EQ(CallTexts(u"NewWindow", {u"w", u"dupworkspace,64,36&fitwnd:1"}).status, S_OK);
    dialog->m_groupName.Empty();
    EXPECT_EQ(CallTexts(u"NewWindow", {u"w", u"dupworkspace,64,36&hwnd:1234"}).status, S_OK);
}

// A crafted description of many options is checked in one pass.
TEST_F(WindowPageCallTest, ALongDescriptionIsCheckedWhole) {
    JoinGroup(20);
    std::u16string description = u"dupworkspace,64,36";
    for (int i = 0; i < 200000; ++i) {
        description += u"&k:v";
    }
    description += u"&hwnd:1";
    EXPECT_EQ(CallTexts(u"NewWindow", {u"w", description}).status, E_ACCESSDENIED);
}

// Closing by name: two arguments are refused; an empty layer name removes nothing; an in-game
// page goes.
TEST_F(WindowPageCallTest, CloseWindowNames) {
    EXPECT_EQ(CallTexts(u"CloseWindow", {u"a", u"b"}).status, E_UNEXPECTED);
    EXPECT_EQ(CallTexts(u"CloseWindow", {u"layer_"}).result, kPageFalse);
    EXPECT_EQ(CallTexts(u"CloseWindow", {u"tovrel_"}).result, kPageFalse);
    EXPECT_EQ(CallTexts(u"CloseWindow", {u""}).result, kPageFalse);
    {
        CAutoLock hold(&mainDialog().m_inGameOverlayPages.lock);
        mainDialog().m_inGameOverlayPages.pages[u"score"] = nullptr;
    }
    EXPECT_EQ(CallTexts(u"CloseWindow", {u"tovrel_score"}).result, kPageTrue);
    EXPECT_TRUE(mainDialog().m_inGameOverlayPages.pages.empty());
    EXPECT_EQ(CallTexts(u"CloseWindow", {u"overlay"}).result, kPageTrue);
    EXPECT_EQ(CallTexts(u"CloseWindow", {u"popup"}).result, kPageTrue);
}

TEST_F(WindowPageCallTest, AnAutoDialogOpensNoAutoDialog) {
    dialog->m_isAutoDialog = TRUE;
    const PageCallOutcome refused = CallTexts(u"NewAutoDialog", {u"child.html"});
    EXPECT_EQ(refused.status, S_OK);
    EXPECT_EQ(refused.result, kPageFalse);
    EXPECT_EQ(Call(u"NewAutoDialog").status, E_INVALIDARG);
    EXPECT_EQ(Call(u"NewDialog").status, E_INVALIDARG);
}

// What a page opens runs at no more than the call that opened it: the opener's group and level,
// capped by the caller's level, and by the opener's own cap.
TEST_F(WindowPageCallTest, OpenedDialogsTakeNoMoreTrustThanTheirOpener) {
    struct Case {
        const WCHAR* group;
        UINT level;
        UINT ceiling;
        UINT callerLevel;
        UINT expectedCeiling;
    };
    for (const Case& test : std::vector<Case>{{u"", 255, 255, 255, 255},
                                              {u"", 255, 255, 10, 10},
                                              {u"g", 20, 255, 20, 20},
                                              {u"g", 20, 5, 255, 5}}) {
        CControlHtmlDlg opener;
        opener.m_groupName = test.group;
        opener.m_trustLevel = test.level;
        opener.m_trustCeiling = test.ceiling;
        CControlHtmlDlg child;
        child.TakeTrustFrom(opener, test.callerLevel);
        EXPECT_EQ(child.m_groupName, CString(test.group));
        EXPECT_EQ(child.m_trustLevel, test.level);
        EXPECT_EQ(child.m_trustCeiling, test.expectedCeiling);
    }
    // The cap holds for the child's own calls: a fully trusted page may not read files.
    dialog->m_trustCeiling = 10;
    EXPECT_EQ(CallTexts(u"GetFileContent", {u"/etc/hostname"}).status, E_ACCESSDENIED);
}

// A child dialog opened by the program's page keeps the dialog's level; a web frame inside the
// program's page opens none: its calls are refused.
TEST_F(WindowPageCallTest, AChildDialogRunsAtItsOpeningCallsLevel) {
    page->AddFrame(u"web", u"https://ads.test/frame.html");
    UINT seen = 0;
    haldor::mfc::testing::ScriptModalStep([&seen](CDialog& shown) {
        auto& child = static_cast<CControlHtmlDlg&>(shown);
        seen = child.m_trustCeiling;
        child.EndDialog(IDOK);
    });
    const PageCallOutcome opened = page->CallHostHere(
        u"NewDialog", {PageValue::Text(u"child.html")}, page_dialog_testing::kCallingFrame);
    ASSERT_EQ(opened.status, S_OK);
    ASSERT_TRUE(haldor::ui::testing::PumpUntil(
        [] { return haldor::mfc::testing::PendingModalSteps() == 0; }));
    ASSERT_TRUE(haldor::ui::testing::PumpUntil([this] { return dialog->BusyCount() == 0; }));
    EXPECT_EQ(seen, kTrustFull);
    EXPECT_EQ(page->CallHostHere(u"NewDialog", {PageValue::Text(u"child.html")}, u"web").status,
              E_ACCESSDENIED);
}

// The view functions' argument rules, and the viewport scaled by the page's zoom.
TEST_F(WindowPageCallTest, ViewFunctionsCheckTheirArguments) {
    struct Case {
        std::u16string name;
        std::vector<std::u16string> texts;
        HRESULT status;
    };
    for (const Case& test :
         std::vector<Case>{{u"SetViewportRect", {u"0", u"1", u"2", u"3"}, E_INVALIDARG},
                           {u"SetViewportRectSub", {u"0"}, E_INVALIDARG},
                           {u"SetPropsDialogSize", {u"0", u"300"}, E_INVALIDARG},
                           {u"SetPropsDialogSize", {u"300"}, E_INVALIDARG},
                           {u"SourcesListOrder", {u"0"}, E_INVALIDARG},
                           {u"SourcesListHighlight", {u"0", u"a", u"b"}, E_INVALIDARG},
                           {u"SourcesListShowProps", {u"0"}, E_INVALIDARG},
                           {u"SourcesListSubscribeEvents", {}, S_FALSE},
                           {u"AttachView", {}, E_INVALIDARG},
                           {u"DlgShow", {}, S_FALSE},
                           {u"EnableResizingBorder", {}, E_INVALIDARG},
                           {u"SetOffscreenConfig", {u"0"}, E_INVALIDARG},
                           {u"SetDialogIcon", {}, E_INVALIDARG},
                           {u"GetVideoDuration", {}, S_FALSE},
                           {u"CheckEncoderAvailHW", {}, E_INVALIDARG},
                           {u"CopyToClipboard", {}, S_FALSE}}) {
        EXPECT_EQ(CallTexts(test.name, test.texts).status, test.status) << Utf16ToUtf8(test.name);
    }
    ASSERT_EQ(dialog->Browser()->SetZoom(1.5f), S_OK);
    EXPECT_EQ(CallTexts(u"SetViewportRect", {u"0", u"10", u"20", u"30", u"41"}).result, kPageTrue);
    ASSERT_TRUE(
        haldor::ui::testing::PumpUntil([this] { return !dialog->m_viewportRects.empty(); }));
    const RECT stored = dialog->m_viewportRects.at(0);
    EXPECT_EQ(stored.left, 15);
    EXPECT_EQ(stored.top, 30);
    EXPECT_EQ(stored.right, 45);
    EXPECT_EQ(stored.bottom, 61);
    EXPECT_EQ(CallTexts(u"DlgShow", {u"Capture Filter"}).result, PageValue::Number(0));
}

// An icon loads from a picture file only; the old icon goes once replaced.
TEST_F(WindowPageCallTest, DialogIconsComeFromPictureFiles) {
    const haldor::testing::TemporaryFolder folder;
    const std::filesystem::path icon = folder.path() / "icon.png";
    const std::vector<BYTE> png = picture_test_files::EncodePng(
        16, 16, picture_test_files::SolidPixels(16, 16, 0, 0, 255, 255), true);
    std::ofstream(icon, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    EXPECT_EQ(CallTexts(u"SetDialogIcon", {Utf8ToUtf16(icon.string())}).result, kPageTrue);
    HICON first = dialog->m_dialogIcon;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CallTexts(u"SetDialogIcon", {Utf8ToUtf16(icon.string())}).result, kPageTrue);
    EXPECT_NE(dialog->m_dialogIcon, first);
    EXPECT_FALSE(DestroyIcon(first));  // already destroyed
    EXPECT_EQ(CallTexts(u"SetDialogIcon", {Utf8ToUtf16(folder.path().string())}).result,
              kPageFalse);
    EXPECT_EQ(CallTexts(u"SetParentIcon", {u"/no/such.ico"}).result, kPageFalse);
}

TEST_F(WindowPageCallTest, WindowFacts) {
    const PageCallOutcome handle = Call(u"GetHWND");
    EXPECT_EQ(handle.result.text,
              Utf8ToUtf16(std::to_string(reinterpret_cast<INT_PTR>(dialog->m_hWnd))));
    ASSERT_TRUE(
        SetWindowPos(dialog->m_hWnd, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(Call(u"GetWindowPos").result.text, u"30,40");
    EXPECT_EQ(Call(u"GetZorvicWindowType").result.text, u"dialog");
    EXPECT_EQ(Call(u"MaximizeWindow").result, kPageTrue);
    EXPECT_EQ(Call(u"GetWindowState").result, PageValue::Number(SW_SHOWMAXIMIZED));
    EXPECT_EQ(Call(u"RestoreWindow").result, kPageTrue);
    EXPECT_EQ(Call(u"GetWindowState").result, PageValue::Number(SW_SHOWNORMAL));
    EXPECT_EQ(CallTexts(u"SetDialogResult", {u"done"}).result, kPageTrue);
    EXPECT_EQ(dialog->DialogResult(), CString(u"done"));
    EXPECT_EQ(CallTexts(u"SetDialogResult", {u"a", u"b"}).status, E_INVALIDARG);
}

}  // namespace
