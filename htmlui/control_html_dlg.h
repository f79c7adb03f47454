// An HTML dialog of the interface host: a page in a dialog window, with the item it is attached
// to. What exists so far is what a preview window needs of its item property page: the set-up
// calls, kept as state until the browser host comes.
#pragma once

#include <map>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"

// The dialog template of HTML dialogs.
constexpr UINT kControlHtmlDlgTemplate = 181;

// The item an HTML dialog is attached to; so far only whether the attachment is in use.
class CAttachedItemRef {
public:
    void SetActive(INT active) { m_active = active; }

    INT m_active = 0;
};

class CControlHtmlDlg : public CDialog {
public:
    CControlHtmlDlg() : CDialog(kControlHtmlDlgTemplate) {}

    // Browser options the page is created with.
    void SetExtraConfiguration(const CString& text) { m_extraConfiguration = text; }
    void SetPage(const CString& address, const CString& parameters);
    // Loads the page set last: S_OK, or E_UNEXPECTED without a page.
    HRESULT NavigateAndWait(DWORD flags);

    DWORD m_mode = 0;  // set before the window is made
    CString m_extraConfiguration;
    CString m_page;
    CString m_pageParameters;
    CAttachedItemRef m_attachedItem;

    // ---- upkeep: what the page says of the views it hosts, by view index ----
    std::map<INT, RECT> m_viewportRects;       // where each view goes
    std::map<INT, CString> m_viewportCutOuts;  // the holes cut into each view's preview
};
