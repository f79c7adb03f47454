#include "htmlui/control_html_dlg.h"

void CControlHtmlDlg::SetPage(const CString& address, const CString& parameters) {
    m_page = address;
    m_pageParameters = parameters;
}

HRESULT CControlHtmlDlg::NavigateAndWait(DWORD /*milliseconds*/) {
    if (m_page.IsEmpty()) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT CControlHtmlDlg::ExecuteScript(const WCHAR* /*script*/) {
    return E_UNEXPECTED;
}
