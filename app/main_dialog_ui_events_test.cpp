#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "control/events/shell_page_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "htmlui/html_dialog_template.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_position.h"

namespace {

using UIEvent = CHaldorDlg::CHaldorDlgUIEvent;

// The shell page: keeps each script with the thread that ran it.
class ThreadRecordingPage final : public RecordingShellPage {
public:
    HRESULT RunScript(const CString& frame, const CString& script) override {
        threads.push_back(GetCurrentThreadId());
        return RecordingShellPage::RunScript(frame, script);
    }

    std::vector<DWORD> threads;
};

class DialogUiEventTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        dialog = std::make_unique<CHaldorDlg>();
        dialog->m_appEventQueue.SetPageHost(&page);
    }
    void TearDown() override {
        dialog->m_appEventQueue.SetPageHost(nullptr);
        if (dialog->m_hWnd != nullptr) {
            dialog->Detach();
        }
        dialog.reset();
        DestroyWindow(window);
        MainDialogTest::TearDown();
    }

    ComPtr<UIEvent> NewEvent(INT kind, const WCHAR* text1, UINT number = 0, INT value = 0,
                             const WCHAR* text2 = u"") {
        ComPtr<UIEvent> event;
        EXPECT_EQ(UIEvent::Create(event.GetAddressOf()), S_OK);
        event->Code = kind;
        event->m_text1 = text1;
        event->m_text2 = text2;
        event->m_number = number;
        event->m_value = value;
        event->m_owner = dialog.get();
        return event;
    }

    ThreadRecordingPage page;
    std::unique_ptr<CHaldorDlg> dialog;
    HWND window = haldor::ui::testing::CreateRecordingWindow();
};

TEST_F(DialogUiEventTest, AnEventOfNoKnownKindIsRefused) {
    for (INT kind : {0, 5, -1}) {
        EXPECT_EQ(dialog->ExecuteUIEvent(NewEvent(kind, u"cam").Get()), E_INVALIDARG) << kind;
    }
    EXPECT_EQ(dialog->ExecuteUIEvent(nullptr), E_POINTER);
    ComPtr<UIEvent> ownerless = NewEvent(2, u"cam");
    ownerless->m_owner = nullptr;
    EXPECT_EQ(ownerless->Run(), E_UNEXPECTED);
    EXPECT_TRUE(page.scripts.empty());
    EXPECT_TRUE(dialog->m_virtualCameraClients.empty());
}

// The client's name and activation text come from another process: they reach the page as
// escaped single-quoted texts. Without engines no client gets an output, so none stays listed.
TEST_F(DialogUiEventTest, VirtualCameraClientEventsReachTheShellPageEscaped) {
    const WCHAR* name = u"it's\ncam";
    EXPECT_TRUE(FAILED(dialog->ExecuteUIEvent(NewEvent(2, name, 42).Get())));
    EXPECT_TRUE(dialog->m_virtualCameraClients.empty());

    dialog->m_virtualCameraClients[name] = VirtualCameraClient{0, 42};
    // A listed client without an output is (de)activated all the same.
    EXPECT_EQ(dialog->ExecuteUIEvent(NewEvent(4, name, 42, 1, u"a\\b'").Get()), E_INVALIDARG);
    EXPECT_EQ(dialog->m_virtualCameraClients[name].active, 1);

    EXPECT_EQ(dialog->ExecuteUIEvent(NewEvent(3, name, 42).Get()), S_OK);
    EXPECT_TRUE(dialog->m_virtualCameraClients.empty());

    EXPECT_EQ(page.scripts, (std::vector<std::u16string>{
                                uR"(OnVCamAdd('it\'s\ncam', 42);)",
                                uR"(OnVCamRemove('it\'s\ncam');)",
                                uR"(OnVCamActivate('it\'s\ncam', 1, 42, 'a\\b\'');)",
                                uR"(OnVCamRemove('it\'s\ncam');)",
                            }));
}

TEST_F(DialogUiEventTest, WithoutAShellPageClientsAreStillRecorded) {
    dialog->m_appEventQueue.SetPageHost(nullptr);
    dialog->m_virtualCameraClients[u"kernel"] = VirtualCameraClient{0, 7};
    dialog->ExecuteUIEvent(NewEvent(4, u"kernel", 7, 1).Get());
    EXPECT_EQ(dialog->m_virtualCameraClients[u"kernel"].active, 1);
    EXPECT_TRUE(page.scripts.empty());
}

// A producer thread queues the event; the window thread runs it on message 1041 and the producer
// sees its result through the completion event.
TEST_F(DialogUiEventTest, AnEventPostedFromAnotherThreadRunsOnTheWindowThread) {
    // A bare Attach does not bind the queue: only a made or subclassed window does.
    ASSERT_TRUE(dialog->Attach(window));
    dialog->m_uiEvents.BindWindow(window);
    ComPtr<UIEvent> event = NewEvent(4, u"cam", 9, 1);
    HRESULT posted = E_FAIL;
    std::thread producer([&] { posted = dialog->m_uiEvents.PostUIEvent(event.Get()); });
    producer.join();
    ASSERT_EQ(posted, S_OK);
    EXPECT_TRUE(page.scripts.empty());  // nothing runs before the window thread takes it

    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, window, main_dialog_message::kUiEvent,
                             main_dialog_message::kUiEvent, PM_REMOVE));
    EXPECT_EQ(dialog->OnUIEventMessage(msg.wParam, msg.lParam), 0);
    EXPECT_EQ(WaitForSingleObject(event->CompletionEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(event->Result, E_INVALIDARG);  // the client has no output
    EXPECT_EQ(page.threads, (std::vector<DWORD>{GetCurrentThreadId()}));
    EXPECT_EQ(dialog->m_uiEvents.PopUIEvent(), nullptr);

    // An event of no known kind runs too, with its refusal as result.
    ComPtr<UIEvent> unknown = NewEvent(5, u"cam");
    ASSERT_EQ(dialog->m_uiEvents.PostUIEvent(unknown.Get()), S_OK);
    dialog->OnUIEventMessage(0, 0);
    EXPECT_EQ(unknown->Result, E_INVALIDARG);
}

TEST_F(DialogUiEventTest, AnEventPostedAfterClosingIsRefused) {
    ASSERT_TRUE(dialog->Attach(window));
    dialog->m_uiEvents.Close();
    ComPtr<UIEvent> event = NewEvent(2, u"cam");
    EXPECT_EQ(dialog->m_uiEvents.PostUIEvent(event.Get()), E_ABORT);
    dialog->OnUIEventMessage(0, 0);
    EXPECT_EQ(event->Result, E_FAIL);  // never ran
    EXPECT_TRUE(dialog->m_virtualCameraClients.empty());
}

// Kind 1 shows the page in an HTML dialog and returns once the user closed it, with modeless
// windows enabled again; modally or with a message loop of its own.
TEST_F(DialogUiEventTest, AnHtmlDialogOpensOnThePageUntilItIsClosed) {
    ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    RegisterHtmlDialogTemplate();
    browser_testing::ResetHooks();
    ASSERT_TRUE(dialog->Attach(window));
    for (INT value : {0, 1}) {
        SCOPED_TRACE(value);
        std::thread user([] {
            HWND shown = nullptr;
            haldor::testing::WaitUntil([&shown] {
                shown = FindWindowW(u"#32770", nullptr);
                return shown != nullptr && IsWindowVisible(shown) &&
                       browser_testing::Journal().CountOf("Navigate") > 0;
            });
            PostMessageW(shown, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dialog->ExecuteUIEvent(
                      NewEvent(1, u"https://pages.test/settings.html", 0, value).Get()),
                  S_OK);
        user.join();
        EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);
        EXPECT_EQ(dialog->m_modelessDisableCount, 0);
        const auto navigations = browser_testing::Journal().EntriesOf("Navigate");
        ASSERT_EQ(navigations.size(), 1u);
        EXPECT_NE(navigations[0].arguments.find("https://pages.test/settings.html"),
                  std::string::npos);
        browser_testing::ResetHooks();
        EXPECT_TRUE(
            haldor::testing::WaitUntil([] { return browser_testing::LiveObjects().Count() == 0; }));
    }
}

}  // namespace
