// A dialog UI event: work that a thread of its own, or the command dispatcher, hands to the main
// dialog's window thread. The producer makes it (Create), fills it, queues it on the owner's
// m_uiEvents and lets its own reference go, or keeps it to change it while it still waits
// (CUIEventHandler::ChangeQueued); the window thread runs it through CHaldorDlg::ExecuteUIEvent.
// Changed only while queued, under the queue's lock, and read only by the window thread once it
// took it, so it needs no lock of its own. Made and run in app/main_dialog_ui_events.cpp.
#pragma once

#include "htmlui/ui_event.h"
#include "outputs/streaming_output_set.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CVideoItem;

// The main dialog names it CHaldorDlg::CHaldorDlgUIEvent.
class CHaldorDlgUIEvent : public CUIEvent {
public:
    // What the event asks for; CUIEvent::Code holds it.
    enum Kind : INT {
        kOpenHtmlDialog = 1,
        kVirtualCameraClientAdded = 2,
        kVirtualCameraClientRemoved = 3,
        kVirtualCameraClientActivated = 4,
    };

    // A new event in `*event`, with the caller's reference, in place of what it held.
    // E_POINTER without `event`, E_OUTOFMEMORY when it cannot be made.
    static HRESULT Create(CHaldorDlgUIEvent** event);
    ~CHaldorDlgUIEvent() override;

    // The owner's ExecuteUIEvent; E_UNEXPECTED without an owner.
    HRESULT Run() override;

    // Kind 1: the page of the HTML dialog; kinds 2 to 4: the client's name ("kernel" for the
    // kernel camera).
    CString m_text1;
    // Kind 2: the target the client's output serves; kind 4: the activation text.
    CString m_text2;
    // Kind 2: the picture the client's output shows.
    CZorvicStreamingOutputSet m_outputSet;
    // Kind 1: 1 runs the dialog with a message loop of its own until it is hidden, anything else
    // modally; kind 4: the activation state.
    INT m_value = 0;
    // Kinds 2 to 4: the client's process id; kind 1: the view whose window the dialog belongs to.
    UINT m_number = 0;
    // Kind 1: the item the dialog works with (none for none), and the highest trust level its
    // page calls run at: that of whoever asked for the dialog.
    ComPtr<CVideoItem> m_item;
    UINT m_trustLevel = 255;
    // The dialog that runs the event; not counted (the dialog outlives its queue).
    CHaldorDlg* m_owner = nullptr;
};
