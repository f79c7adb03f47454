// The in-game overlay page: a page of an HTML dialog that opens a window named "tovrel_" and a
// page name gets a windowless browser whose frames stream over the pipe
// "\\.\pipe\Ostrel_Tovrel_<application name>_<page name>" to an overlay client, which sends input
// and control events back (cef_pipe_provider.h). The page may ask the client to activate, close,
// minimize or restore its overlay or to open its settings.
//
// The main dialog keeps its pages by name under its page lock, with the application name and the
// pipe security ("tovrel:appname", "tovrel:connsecurity"). A page of the same name replaces one,
// whose pipe then closes; a page's "CloseWindow" removes it. Pages are made, and let go of,
// outside the page lock: both call the browser and the pipe.
#pragma once

#include "engines/browser/browser_callback_defaults.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "special/cef_pipe_provider.h"
#include "special/owner_link.h"

class CControlHtmlDlg;
class CHaldorDlg;
class CHaldorTovrelPageCB;

class CHaldorTovrelPage : public ComObject<IUnknown> {
public:
    // A new page with one reference in `*slot` (what it held is released); E_POINTER without a
    // slot, E_OUTOFMEMORY when it cannot be made.
    static HRESULT CreateInstance(ComPtr<CHaldorTovrelPage>* slot);

    CHaldorTovrelPage() = default;
    // The teardown: the callback's page link is cleared, the pipe closes, and the browser and
    // the callback are let go of.
    ~CHaldorTovrelPage() override;

    CHaldorDlg* m_mainDialog = nullptr;
    CString m_name;
    // The trust level the page's resource requests are served at: its opener's, never more.
    UINT m_pageLevel = 255;
    ComPtr<CHaldorTovrelPageCB> m_callback;
    ComPtr<ICefBrowser> m_browser;
    CCefPipeProvider m_provider;
};

class CHaldorTovrelPageCB : public CefBrowserCallbackDefaults {
public:
    // "activate,close,minimize,restore,settings".
    HRESULT GetFunctionNames(BSTR* names) override;
    // One of the five names (a first argument that is a text goes with it) becomes an "extcmd"
    // message to the client; the answer is true. E_POINTER without a name, E_NOTIMPL for another
    // name, E_UNEXPECTED once the page is gone.
    HRESULT OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR frameName, UINT64 frameId,
                       BSTR callerAddress, BSTR callerOrigin, BSTR topOrigin,
                       VARIANT* result) override;
    // Served by the main dialog at the page's level; E_UNEXPECTED once the page is gone.
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override;
    HRESULT OnConsoleMessage(BSTR message, BSTR sourceUrl, LONG line) override;
    HRESULT OnKeyEvent(UINT message, WPARAM wParam, LPARAM lParam) override;

    OwnerLink<CHaldorTovrelPage> m_page;
};

// The pipe a page of `pageName` is served on, for the application name `applicationName`.
CString TovrelPipeName(const CString& applicationName, const CString& pageName);

// Makes the page `pageName` (not empty) of the window a page of `opener` opened, on
// `newBrowser`, in place of the page of that name, with the window flags of the options the
// opener keeps for the window (0 without). The failure of the first step that fails; the page of
// that name is gone then too.
HRESULT OpenTovrelPage(CControlHtmlDlg& opener, ICefBrowser* newBrowser, const CString& pageName,
                       DWORD optionFlags);

// Removes the page `pageName` ("CloseWindow" of "tovrel_" and the name); false for an empty name.
bool RemoveTovrelPage(CHaldorDlg& mainDialog, const CString& pageName);
