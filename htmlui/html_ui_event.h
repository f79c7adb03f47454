// One page request of an HTML dialog, queued to the dialog's window thread. The page-call bridge
// and the new-window rule fill it; the dialog's executor gives each field its meaning per Code.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engines/browser/browser_component.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_window_params.h"
#include "htmlui/page_call_argument.h"
#include "htmlui/ui_event.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

class CControlHtmlDlg::CHtmlUIEvent : public CUIEvent {
public:
    // The deferred host function of a code-1 request: answers the text the page is told.
    using DeferredOperation =
        std::function<CString(CControlHtmlDlg*, std::vector<PageCallArgument>&, CHtmlUIEvent*)>;

    // Replaces what `slot` holds with a new event (Code 0, Result E_FAIL, everything else empty);
    // E_OUTOFMEMORY, the slot as it was, when it cannot be made.
    static HRESULT CreateInstance(ComPtr<CHtmlUIEvent>* slot);
    ~CHtmlUIEvent() override;
    CHtmlUIEvent(const CHtmlUIEvent&) = delete;
    CHtmlUIEvent& operator=(const CHtmlUIEvent&) = delete;

    // Hands the event to its dialog's executor.
    HRESULT Run() override;
    // The frame the answers go to: a copy of `frameName` (none clears it) and the component's
    // value for it. Throws std::bad_alloc when the name cannot be copied.
    void SetFrame(const WCHAR* frameName, UINT64 frameId);

    BSTR Text1 = nullptr;  // each owned; none where the code needs no text
    BSTR Text2 = nullptr;
    BSTR Text3 = nullptr;
    BSTR Text4 = nullptr;
    UINT Number1 = 0;
    INT Number2 = 0;
    INT Number3 = 0;
    RECT Rect{};
    HWND Window = nullptr;
    // The trust level of the call that queued the event: the most a dialog or window it opens
    // runs at.
    UINT CallerLevel = 255;
    // The dialog whose queue runs the event, set when it is posted or sent through the dialog.
    CControlHtmlDlg* Dialog = nullptr;
    // A window the page opened: its browser, adopted for the dialog the executor makes on the
    // window thread, and the options of its name (none when it has none).
    ComPtr<ICefBrowser> NewBrowser;
    std::optional<CHtmlWindowParams> WindowParams;
    std::vector<PageCallArgument> Arguments;
    DeferredOperation Operation;
    // The id the page's asynchronous answer carries.
    INT CallId = 0;
    BSTR FrameName = nullptr;  // owned; the main frame when none
    UINT64 FrameId = 0;

private:
    CHtmlUIEvent() = default;
};
