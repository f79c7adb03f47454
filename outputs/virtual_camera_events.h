// The UI events through which the virtual cameras (the frame server's clients and the kernel
// camera) have the dialog build, remove and (de)activate their outputs
// (CHaldorDlg::ExecuteUIEvent).
#pragma once

#include <functional>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CHaldorDlgUIEvent;

using VirtualCameraEventFill = std::function<void(CHaldorDlgUIEvent&)>;

// Makes an event of `kind` for the camera `name`, lets `fill` (when given) set the rest and
// queues it on the dialog; `posted`, when given, receives it. E_UNEXPECTED without a dialog; else
// the making's or the queueing's failure (E_ABORT while the dialog closes).
HRESULT PostVirtualCameraEvent(CHaldorDlg* dialog, INT kind, const CString& name,
                               const VirtualCameraEventFill& fill = {},
                               ComPtr<CHaldorDlgUIEvent>* posted = nullptr);

// The events of one camera client that may still wait in the dialog's queue
// (CUIEventHandler::ChangeQueued). A client decides
// as fast as it sends, the dialog runs the decisions as fast as it builds outputs: a decision
// made while an event of its kind still waits changes that event instead of queueing another,
// so a client never has more than one removal, one output and one activation waiting, and the
// dialog runs the same decisions in the same order, only fewer of them. Guarded by the client's
// lock.
class VirtualCameraEventSlots {
public:
    VirtualCameraEventSlots(CHaldorDlg* dialog, const CString& name);
    ~VirtualCameraEventSlots();  // where the event type is whole
    VirtualCameraEventSlots(const VirtualCameraEventSlots&) = delete;
    VirtualCameraEventSlots& operator=(const VirtualCameraEventSlots&) = delete;

    // Whatever serves the client goes: an output still waiting is turned into a removal, a
    // removal still waiting will do; else a removal is queued.
    HRESULT Removed();
    // The client's output, with what `fill` sets: the output still waiting takes it; else the old
    // output goes first (as Removed) and a new one is queued.
    HRESULT Added(const VirtualCameraEventFill& fill);
    // The client's activation, with what `fill` sets: the activation still waiting takes it,
    // unless a removal or an output was queued after it; else one is queued.
    HRESULT Activated(const VirtualCameraEventFill& fill);

private:
    // Queues an event of `kind` into `slot`.
    HRESULT Post(INT kind, const VirtualCameraEventFill& fill, ComPtr<CHaldorDlgUIEvent>& slot);
    // Whether `slot` holds an event that still waits in the dialog's queue; `change` (when
    // given) then changes it. An event taken off the queue leaves the slot.
    bool AmendWaiting(ComPtr<CHaldorDlgUIEvent>& slot, const VirtualCameraEventFill& change = {});

    CHaldorDlg* const m_dialog;
    const CString m_name;
    ComPtr<CHaldorDlgUIEvent> m_removed;
    ComPtr<CHaldorDlgUIEvent> m_added;
    ComPtr<CHaldorDlgUIEvent> m_activated;
};
