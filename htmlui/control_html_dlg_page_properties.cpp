#include "htmlui/control_html_dlg.h"

std::optional<CString> CControlHtmlDlg::PageProperty(const CString& name) const {
    CAutoLock lock(&m_pagePropertyLock);
    const auto found = m_pageProperties.find(name);
    if (found == m_pageProperties.end()) {
        return std::nullopt;
    }
    return found->second;
}

void CControlHtmlDlg::SetPageProperty(const CString& name, const CString& value) {
    CAutoLock lock(&m_pagePropertyLock);
    m_pageProperties[name] = value;
}
