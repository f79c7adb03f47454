// The page's browser downloads: the component reports them on its own threads; the page hears
// of each in its main frame, and its cancel reaches the component through the next update.
#include <new>

#include "htmlui/control_html_dlg.h"
#include "htmlui/download_places.h"
#include "htmlui/download_state_script.h"

namespace {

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
    return BeginPageDownload(m_browserDownloads, item, path, flag, DownloadRoots(),
                             [this](const WCHAR* function, ICefDownloadItem* download) {
                                 TellPage(*this, function, download);
                             });
}

HRESULT CControlHtmlDlg::OnDownloadUpdate(ICefDownloadItem* item, LONG /*reserved*/,
                                          LONG* /*flag*/) {
    return UpdatePageDownload(m_browserDownloads, item,
                              [this](const WCHAR* function, ICefDownloadItem* download) {
                                  TellPage(*this, function, download);
                              });
}
