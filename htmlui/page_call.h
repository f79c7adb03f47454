// One call of a page into its HTML dialog as the browser delivers it: its arguments and result
// (page_call_values.h), its caller's trust level, and the three ways a call reaches the dialog's
// window thread (posted, sent, asynchronous).
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call_values.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/text/cstring.h"

using PageRequestPtr = ComPtr<CControlHtmlDlg::CHtmlUIEvent>;

class PageCall : public PageCallValues {
public:
    PageCall(CControlHtmlDlg& dialog, VARIANT* arguments, LONG count, const CString& frameName,
             UINT64 frameId, const CString& frameAddress, VARIANT* result)
        : PageCallValues(arguments, count, result),
          dialog(dialog),
          m_frameName(frameName),
          m_frameId(frameId),
          m_frameAddress(frameAddress) {}

    CControlHtmlDlg& dialog;

    // The frame that called, where its answers go; empty for the main frame.
    const CString& FrameName() const { return m_frameName; }

    // The caller's trust level for the main dialog's properties and commands. A call from one of
    // the program's own pages (page_origin.h) has the dialog's level: its own while it belongs to
    // a script group, 255 otherwise. A call from any other page, such as a frame of another site
    // inside the program's page, has at most the level of a web page.
    UINT TrustLevel() const;

    // A request for this call with `code` and the calling frame; E_OUTOFMEMORY when none can be
    // made.
    HRESULT MakeRequest(INT code, ComPtr<CControlHtmlDlg::CHtmlUIEvent>& request) const;
    // The same with the text at `index` (none when it is not a text) as the request's Text2.
    HRESULT MakeRequestWithText(INT code, LONG index,
                                ComPtr<CControlHtmlDlg::CHtmlUIEvent>& request) const;
    // Queues the request to run later on the window thread: E_FAIL once the dialog closes,
    // E_ABORT once its queue closes, E_FAIL when the queue's message cannot be posted.
    HRESULT Post(CControlHtmlDlg::CHtmlUIEvent& request) const;
    // Queues the request and waits until it ran; S_OK then, the request holding its outcome.
    HRESULT Send(CControlHtmlDlg::CHtmlUIEvent& request) const;
    // Gives the request the next call number and posts it; on success the number is the result.
    // The number is used up whether or not the post succeeds.
    HRESULT PostAsynchronous(CControlHtmlDlg::CHtmlUIEvent& request) const;
    // Post, with Boolean true as the result once queued.
    HRESULT PostAnsweringTrue(CControlHtmlDlg::CHtmlUIEvent& request) const;
    // Send, with the integer outcome of the request's work as the result once it ran.
    HRESULT SendAnsweringResult(CControlHtmlDlg::CHtmlUIEvent& request) const;

private:
    const CString& m_frameName;
    UINT64 m_frameId;
    const CString& m_frameAddress;
};
