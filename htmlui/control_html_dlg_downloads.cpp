// The page's browser downloads: the component reports them on its own threads; the page hears
// of each in its main frame, and its cancel reaches the component through the next update.
#include <new>

#include "htmlui/control_html_dlg.h"
#include "htmlui/download_places.h"
#include "htmlui/download_state_script.h"

namespace {

// Whether the download says it is over, by completing or by the component's own cancel. A flag
// it cannot read counts as not set.
bool IsOver(ICefDownloadItem& item) {
    LONG complete = 0;
    LONG canceled = 0;
    return (SUCCEEDED(item.IsComplete(&complete)) && complete != 0) ||
           (SUCCEEDED(item.IsCanceled(&canceled)) && canceled != 0);
}

// Runs "<function>('<state>');" in the dialog's main frame; a state that cannot be written is
// not told.
void TellPage(CControlHtmlDlg& dialog, const WCHAR* function, ICefDownloadItem* item) {
    CString script;
    if (SUCCEEDED(BuildDownloadStateScript(script, function, item))) {
        dialog.ExecuteScript(script.GetString());
    }
}

}  // namespace

std::vector<CString> CControlHtmlDlg::DownloadRoots() const {
    std::vector<CString> roots{UserDownloadFolder(m_mainDialog)};
    const std::vector<CString> chosen = m_pickerChoices.Folders();
    roots.insert(roots.end(), chosen.begin(), chosen.end());
    return roots;
}

HRESULT CControlHtmlDlg::OnDownloadBegin(ICefDownloadItem* item, CString& path, LONG* flag) {
    if (item == nullptr) {
        return E_POINTER;
    }
    UINT id = 0;
    if (const HRESULT hr = item->GetId(&id); FAILED(hr)) {
        return hr;
    }
    try {
        if (!m_browserDownloads.Begin(id, path, flag, DownloadRoots())) {
            return S_FALSE;
        }
        TellPage(*this, u"OnDownloadBegin", item);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CControlHtmlDlg::OnDownloadUpdate(ICefDownloadItem* item, LONG /*reserved*/,
                                          LONG* /*flag*/) {
    if (item == nullptr) {
        return E_POINTER;
    }
    UINT id = 0;
    if (const HRESULT hr = item->GetId(&id); FAILED(hr)) {
        return hr;
    }
    TellPage(*this, u"OnDownloadUpdate", item);
    if (IsOver(*item)) {
        m_browserDownloads.Forget(id);
        return S_OK;
    }
    if (!m_browserDownloads.TakeCancelled(id)) {
        return S_OK;
    }
    TellPage(*this, u"OnDownloadCancel", item);
    return S_FALSE;
}
