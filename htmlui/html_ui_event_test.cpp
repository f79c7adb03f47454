#include "htmlui/html_ui_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "htmlui/html_dialog_template.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

namespace {

using Event = CControlHtmlDlg::CHtmlUIEvent;

ComPtr<Event> NewEvent() {
    ComPtr<Event> event;
    EXPECT_EQ(Event::CreateInstance(&event), S_OK);
    return event;
}

// Runs the dialog's queue as its window does: by dispatching the queue's messages.
void DispatchQueueMessages(HWND window) {
    MSG msg;
    while (PeekMessageW(&msg, window, kHtmlDialogUIEventMessage, kHtmlDialogUIEventMessage,
                        PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
}

class HtmlUiEventTest : public haldor::ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterHtmlDialogTemplate();
        ASSERT_TRUE(dialog.Create(kControlHtmlDlgTemplate));
    }

    CControlHtmlDlg dialog;
};

TEST_F(HtmlUiEventTest, ANewEventIsEmptyAndReplacesWhatTheSlotHeld) {
    ComPtr<Event> slot = NewEvent();
    Event* const first = slot.Get();
    ComPtr<Event> kept = slot;
    ASSERT_EQ(Event::CreateInstance(&slot), S_OK);
    EXPECT_NE(slot.Get(), first);
    EXPECT_EQ(slot->Code, 0);
    EXPECT_EQ(slot->Result, E_FAIL);
    EXPECT_EQ(slot->Dialog, nullptr);
    EXPECT_EQ(slot->FrameName, nullptr);
    EXPECT_EQ(WaitForSingleObject(slot->CompletionEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(Event::CreateInstance(nullptr), E_POINTER);
}

TEST_F(HtmlUiEventTest, TheFrameIsReplacedOrCleared) {
    ComPtr<Event> event = NewEvent();
    event->SetFrame(u"child", 7);
    ASSERT_NE(event->FrameName, nullptr);
    EXPECT_EQ(CString(event->FrameName), CString(u"child"));
    EXPECT_EQ(event->FrameId, 7u);
    event->SetFrame(nullptr, 9);
    EXPECT_EQ(event->FrameName, nullptr);
    EXPECT_EQ(event->FrameId, 9u);
}

// A request posted through the dialog names the dialog, and its window runs it on the queue's
// message; the executor answers a code nobody uses (0) as an invalid argument.
TEST_F(HtmlUiEventTest, ARequestPostedThroughTheDialogRunsOnItsWindow) {
    ComPtr<Event> event = NewEvent();
    ASSERT_EQ(dialog.PostUIEvent(event.Get()), S_OK);
    EXPECT_EQ(event->Dialog, &dialog);
    DispatchQueueMessages(dialog.m_hWnd);
    EXPECT_EQ(WaitForSingleObject(event->CompletionEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(event->Result, E_INVALIDARG);
    EXPECT_EQ(dialog.PostUIEvent(nullptr), E_POINTER);
    EXPECT_EQ(dialog.SendUIEvent(nullptr), E_POINTER);
}

// An event that stops the drain, as the dialog's close does.
class StoppingEvent : public CUIEvent {
public:
    StoppingEvent(CControlHtmlDlg& dialog, std::vector<int>& order, int id)
        : m_dialog(dialog), m_order(order), m_id(id) {}
    HRESULT Run() override {
        m_order.push_back(m_id);
        if (m_id == 1) {
            m_dialog.StopDraining();
        }
        return S_OK;
    }

private:
    CControlHtmlDlg& m_dialog;
    std::vector<int>& m_order;
    int m_id;
};

// Once a run of the queue was told to stop, what is left runs on the next message.
TEST_F(HtmlUiEventTest, AStoppedDrainLeavesTheRestForTheNextMessage) {
    std::vector<int> order;
    CUIEventHandler& queue = dialog;
    ComPtr<StoppingEvent> first(new StoppingEvent(dialog, order, 1));
    ComPtr<StoppingEvent> second(new StoppingEvent(dialog, order, 2));
    ASSERT_EQ(queue.PostUIEvent(first.Get()), S_OK);
    ASSERT_EQ(queue.PostUIEvent(second.Get()), S_OK);
    dialog.SendMessage(kHtmlDialogUIEventMessage);
    EXPECT_EQ(order, std::vector<int>{1});
    dialog.SendMessage(kHtmlDialogUIEventMessage);  // the flag was lowered after the first run
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(WaitForSingleObject(second->CompletionEvent, 0), WAIT_OBJECT_0);
}

// A close that the page answers by keeping its window raises the stop outside any run of the
// queue; a request posted after it must still run, without waiting for an unrelated post.
TEST_F(HtmlUiEventTest, ARequestPostedAfterAStopOutsideARunStillRuns) {
    dialog.StopDraining();
    ComPtr<Event> event = NewEvent();
    ASSERT_EQ(dialog.PostUIEvent(event.Get()), S_OK);
    DispatchQueueMessages(dialog.m_hWnd);
    EXPECT_EQ(WaitForSingleObject(event->CompletionEvent, 0), WAIT_OBJECT_0);
}

}  // namespace
