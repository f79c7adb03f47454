// An HTML dialog of the interface host: a page in a dialog window, with the item it is attached
// to. It makes its browser through the browser component on its first load, as a window inside
// its own when it has one; the browser's page callback tells it when a load has ended, and the
// browser goes with the window (or with the dialog, for one that never had a window).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "app/host_context.h"
#include "engines/browser/browser_component.h"
#include "htmlui/border_dlg.h"
#include "htmlui/locked_ptr.h"
#include "htmlui/ui_event_handler.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"

// The dialog template of HTML dialogs.
constexpr UINT kControlHtmlDlgTemplate = 181;
// What an HTML dialog's UI-event queue posts to its window: WM_USER + 17.
constexpr UINT kHtmlDialogUIEventMessage = 1041;
// The address markup text loads as when nothing names another: the loopback host, so that the
// page's relative references stay on this machine.
inline constexpr const WCHAR* kLoopbackPageAddress = u"http://localhost/";

// The item an HTML dialog is attached to; so far only whether the attachment is in use.
class CAttachedItemRef {
public:
    void SetActive(INT active) { m_active = active; }

    INT m_active = 0;
};

class CControlHtmlDlgPageCB;
class CHaldorDlg;

// The UI-event handler base is destroyed before the dialog base: the queue closes, and waits for
// its posters, while the window object is still whole.
class CControlHtmlDlg : public CDialog, public CUIEventHandler {
public:
    class CHtmlUIEvent;

    // `parent`: the owner of a modal dialog or the parent of a child window; none for a
    // top-level window.
    explicit CControlHtmlDlg(CWnd* parent = nullptr);
    ~CControlHtmlDlg() override;
    CControlHtmlDlg(const CControlHtmlDlg&) = delete;
    CControlHtmlDlg& operator=(const CControlHtmlDlg&) = delete;

    // Browser options the page is created with.
    void SetExtraConfiguration(const CString& text) { m_extraConfiguration = text; }
    // The page that NavigateAndWait loads: markup and addresses that stand on their own
    // (html_page_address.h) as given, a file name in the program's folder; none when empty.
    void SetPage(const CString& address, const CString& parameters);
    // Loads the page set last in the dialog's browser (made by the first load) and waits up to
    // `milliseconds`, dispatching window messages, for its load event; 0 starts loading without
    // waiting. E_UNEXPECTED without a page; else the failure to make the browser or to start the
    // load (the load event is then signalled at once), or S_OK whether or not the load ended in
    // time. Markup text (a page that starts with '<') loads with the parameters as its address.
    HRESULT NavigateAndWait(DWORD milliseconds);

    // ---- what start-up and the initialisation need of an HTML dialog ----

    // The page's browser; none before the first load.
    ICefBrowser* Browser() const { return m_browser.Get(); }
    // Signalled once the page loaded last has loaded or failed to (manual reset; each load
    // resets it). Owned by the dialog.
    HANDLE PageLoadedEvent() const { return m_pageLoaded; }
    // Runs `script` in the page's main frame, or in the frame named `frame`. E_UNEXPECTED
    // without a browser.
    HRESULT ExecuteScript(const WCHAR* script);
    HRESULT ExecuteScriptInFrame(const WCHAR* script, const WCHAR* frame);

    // What the page keeps for its host to read by name (a global script's page properties),
    // under the page-property lock: the page's requests write it while host callers read it.
    std::optional<CString> PageProperty(const CString& name) const;
    void SetPageProperty(const CString& name, const CString& value);

    // ---- the dialogs it opens ----

    // The text the page left for its opener ("SetDialogResult"), under the result lock.
    CString DialogResult() const;
    void SetDialogResult(const CString& result);
    // Modal loops (child dialogs, file dialogs, menus) running inside this dialog.
    LONG BusyCount() const { return m_busyCount; }
    void EnterModalChild() { ++m_busyCount; }
    void LeaveModalChild() { --m_busyCount; }
    // The main dialog most operations act through, and the view the dialog belongs to (-1 for
    // none). Set by the creator before the window is made.
    CHaldorDlg* m_mainDialog = nullptr;
    INT m_viewIndex = -1;
    // The dialog that opened this one as a modal child, and its request: the request's frame is
    // the opener's frame that hears of this dialog's loads.
    CControlHtmlDlg* m_opener = nullptr;
    ComPtr<CHtmlUIEvent> m_openerRequest;
    // The dialog opened last as a modal child; replaced by the next one, deleted with this one.
    std::unique_ptr<CControlHtmlDlg> m_ownedDialog;

    // ---- page requests, queued to the window's thread ----

    // The handler's post or send with this dialog as the event's Dialog. E_FAIL once the dialog's
    // destruction has begun; E_POINTER for no event.
    HRESULT PostUIEvent(CHtmlUIEvent* event);
    HRESULT SendUIEvent(CHtmlUIEvent* event);
    // Runs one request on the window's thread.
    HRESULT ExecuteUIEvent(CHtmlUIEvent* event);
    // Ends the current run of the queue after the event that runs; the close operation raises
    // it so that no further request runs on a page being closed.
    void StopDraining() { m_stopDraining = true; }
    // The functions of the shell page that pages and plug-ins call through the dialog.
    void SetHostContext(IZorvicHostContext* context) { m_hostContext.Set(context); }
    // The held host context with a reference of its own; none when there is none.
    ComPtr<IZorvicHostContext> GetHostContext() const { return m_hostContext.Get(); }
    CLockedPtr<ComPtr<IZorvicHostContext>> m_hostContext;
    // The shell: closing its window ends the program (posts the quit message), and closing
    // does not ask the page first.
    BOOL m_closeEndsProgram = FALSE;
    BOOL m_closeWithoutAsking = FALSE;
    // How long the window's creation waits for the page set before it to load, in
    // milliseconds; 0 for the dialog's own 1000.
    DWORD m_firstLoadTimeout = 0;
    // The key its placement is saved under, and whether the placement is tracked.
    CString m_windowName;
    BOOL m_trackPlacement = FALSE;
    // The window's and the page's background colour.
    COLORREF m_backgroundColour = 0;
    // The smallest size the user may drag the window to, in 96-DPI units; none when {0, 0}.
    // Read by the window's size tracking and set by page calls from other threads.
    CLockedPtr<SIZE> m_minimumSize;
    // The client size OnInitDialog gives the window, in 96-DPI units; kept when either is 0.
    SIZE m_initialSize{0, 0};
    // The window text OnInitDialog sets; kept when empty.
    CString m_title;
    // Run in the page's main frame after each completed load; none when empty.
    CString m_loadEndScript;
    // The frame that lets the user resize a borderless window.
    CBorderDlg m_border;

    // The script group a page belongs to: a global script's window carries the script's name,
    // the trust level its page calls run at (while the name is set; 255 otherwise) and the
    // script's parameter text as it was when the window was made.
    CString m_groupName;
    UINT m_trustLevel = 255;
    CString m_parameterText;

    DWORD m_mode = 0;  // the window flag word, set before the window is made
    CString m_extraConfiguration;
    CString m_page;
    CString m_pageParameters;
    CAttachedItemRef m_attachedItem;

    // ---- upkeep: what the page says of the views it hosts, by view index ----
    std::map<INT, RECT> m_viewportRects;       // where each view goes
    std::map<INT, CString> m_viewportCutOuts;  // the holes cut into each view's preview

protected:
    // The window flag word (m_mode) shapes the window's styles.
    void PreSubclassWindow() override;
    // With a page set, the browser is made and the page loaded, waiting up to the first-load
    // time-out.
    BOOL OnInitDialog() override;
    // The shell ends the program; other dialogs close as dialogs do.
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnUIEventMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Makes, configures and creates the browser when there is none.
    HRESULT EnsureBrowser();
    // Detaches the page callback and lets the browser go.
    void ReleaseBrowser();

    ComPtr<ICefBrowser> m_browser;
    ComPtr<CControlHtmlDlgPageCB> m_pageCallback;
    HANDLE m_pageLoaded = nullptr;
    mutable CCritSec m_resultLock;
    CString m_dialogResult;  // under the result lock
    mutable CCritSec m_pagePropertyLock;
    std::map<CString, CString> m_pageProperties;  // under the page-property lock
    std::atomic<LONG> m_busyCount{0};
    // Raised first thing in the destructor: the dialog takes no more requests.
    std::atomic<bool> m_destroyed{false};
    std::atomic<bool> m_stopDraining{false};
};
