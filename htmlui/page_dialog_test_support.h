// A fixture with one HTML dialog whose window and page are up, a main dialog behind it and a
// second frame in its page: for tests of what the dialog's page calls and queued requests do, and
// of what they answer in the calling frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/html_ui_event.h"
#include "platform/kernel/wait.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_test_support.h"

namespace page_dialog_testing {

// The program's own page, so calls carry the dialog's trust level (page_origin.h).
inline constexpr const WCHAR* kPageAddress = u"html:dialog.html";
// The frame the calls come from, and the answers go to.
inline constexpr const WCHAR* kCallingFrame = u"side";

class PageDialogTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        page->AddFrame(kCallingFrame, u"html:side.html");
        browser_testing::InstallPage(kPageAddress, page);
        dialog->SetPage(kPageAddress, u"");
        dialog->m_mainDialog = &mainDialog();
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        ASSERT_TRUE(haldor::ui::testing::PumpUntil(
            [this] { return WaitForSingleObject(dialog->PageLoadedEvent(), 0) == WAIT_OBJECT_0; }));
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    // The main dialog the HTML dialog acts through; a test fixture may give its own.
    virtual CHaldorDlg& mainDialog() { return m_ownMainDialog; }

    browser_testing::PageCallOutcome Call(const std::u16string& name,
                                          std::vector<browser_testing::PageValue> arguments = {}) {
        return page->CallHostHere(name, std::move(arguments), kCallingFrame);
    }
    // A call with text arguments.
    browser_testing::PageCallOutcome CallTexts(const std::u16string& name,
                                               std::vector<std::u16string> texts) {
        std::vector<browser_testing::PageValue> arguments;
        for (std::u16string& text : texts) {
            arguments.push_back(browser_testing::PageValue::Text(std::move(text)));
        }
        return Call(name, std::move(arguments));
    }
    // The scripts the calling frame was given so far.
    std::vector<std::u16string> FrameScripts() const {
        const auto shown = browser_testing::Inspect(dialog->Browser());
        const auto frame = shown->frames.find(kCallingFrame);
        return frame != shown->frames.end() ? frame->second.scripts : std::vector<std::u16string>{};
    }
    // Runs the window's queue until the frame has been given `count` scripts.
    bool AnsweredTimes(std::size_t count) {
        return haldor::ui::testing::PumpUntil([&] { return FrameScripts().size() >= count; });
    }
    void JoinGroup(UINT level) {
        dialog->m_groupName = u"group";
        dialog->m_trustLevel = level;
    }

    // A request from the calling frame with `code` and id `callId`, as the bridge fills one.
    static ComPtr<CControlHtmlDlg::CHtmlUIEvent> Request(INT code, INT callId = 0) {
        ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
        EXPECT_EQ(CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request), S_OK);
        request->Code = code;
        request->CallId = callId;
        request->SetFrame(kCallingFrame, 0);
        return request;
    }
    // Runs a request on the window thread as the queue does; its result.
    HRESULT Execute(CControlHtmlDlg::CHtmlUIEvent& request) {
        request.Dialog = dialog.get();
        return dialog->ExecuteUIEvent(&request);
    }
    // The scripts the calling frame was given by running `request`.
    std::vector<std::u16string> AnswersOf(CControlHtmlDlg::CHtmlUIEvent& request,
                                          HRESULT* result = nullptr) {
        const std::size_t before = FrameScripts().size();
        const HRESULT hr = Execute(request);
        if (result != nullptr) {
            *result = hr;
        }
        std::vector<std::u16string> scripts = FrameScripts();
        scripts.erase(scripts.begin(), scripts.begin() + static_cast<std::ptrdiff_t>(before));
        return scripts;
    }

    GlobalObjectsScope globals;
    std::shared_ptr<browser_testing::TestPage> page = std::make_shared<browser_testing::TestPage>();

private:
    CHaldorDlg m_ownMainDialog;

protected:
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

}  // namespace page_dialog_testing
