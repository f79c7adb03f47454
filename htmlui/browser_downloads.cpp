#include "htmlui/browser_downloads.h"

#include <new>
#include <optional>
#include <utility>

#include "htmlui/download_places.h"

bool BrowserDownloads::Begin(UINT id, CString& path, LONG* flag,
                             const std::vector<CString>& roots) {
    CString folder;
    {
        CAutoLock hold(&m_lock);
        if (flag != nullptr) {
            *flag = m_componentValue;
        }
        if (m_pageHandles == 0) {
            return false;
        }
        folder = m_folder;
    }
    // The page's folder is checked again: a link may have taken its place meanwhile.
    std::optional<CString> target;
    if (!folder.IsEmpty()) {
        target = PermittedDownloadFolder(folder, roots);
    }
    if (!target && !roots.empty()) {
        target = PermittedDownloadFolder(roots.front(), roots);
    }
    if (!target) {
        return false;
    }
    const std::optional<CString> free = FreeDownloadPath(*target, DownloadFileName(path));
    if (!free) {
        return false;
    }
    path = *free;
    CAutoLock hold(&m_lock);
    m_cancelled[id] = false;
    return true;
}

bool BrowserDownloads::Cancel(UINT id) {
    CAutoLock hold(&m_lock);
    const auto found = m_cancelled.find(id);
    if (found == m_cancelled.end()) {
        return false;
    }
    found->second = true;
    return true;
}

bool BrowserDownloads::TakeCancelled(UINT id) {
    CAutoLock hold(&m_lock);
    const auto found = m_cancelled.find(id);
    if (found == m_cancelled.end() || !found->second) {
        return false;
    }
    m_cancelled.erase(found);
    return true;
}

void BrowserDownloads::Forget(UINT id) {
    CAutoLock hold(&m_lock);
    m_cancelled.erase(id);
}

bool BrowserDownloads::SetDetails(const CString& folder, LONG componentValue, LONG pageHandles,
                                  const std::vector<CString>& roots, bool mayChooseFolder) {
    CString trimmed = folder;
    trimmed.TrimRight(u'\\');
    std::optional<CString> permitted;
    if (mayChooseFolder && !trimmed.IsEmpty()) {
        permitted = PermittedDownloadFolder(trimmed, roots);
    }
    CAutoLock hold(&m_lock);
    m_componentValue = componentValue;
    m_pageHandles = pageHandles;
    if (!mayChooseFolder || trimmed.IsEmpty()) {
        // A page that may not choose is not refused but ignored: not even a folder set before
        // stays, so its downloads go to the user's download folder.
        m_folder.Empty();
        return trimmed.IsEmpty();
    }
    if (!permitted) {
        return false;
    }
    m_folder = std::move(*permitted);
    return true;
}

namespace {

// Whether the download says it is over, by completing or by the component's own cancel. A flag
// it cannot read counts as not set.
bool IsDownloadOver(ICefDownloadItem& item) {
    LONG complete = 0;
    LONG canceled = 0;
    return (SUCCEEDED(item.IsComplete(&complete)) && complete != 0) ||
           (SUCCEEDED(item.IsCanceled(&canceled)) && canceled != 0);
}

// The id of a download the component reports: E_POINTER without one.
HRESULT ReadDownloadId(ICefDownloadItem* item, UINT& id) {
    return item == nullptr ? E_POINTER : item->GetId(&id);
}

}  // namespace

HRESULT BeginPageDownload(BrowserDownloads& downloads, ICefDownloadItem* item, CString& path,
                          LONG* flag, const std::vector<CString>& roots,
                          const TellPageOfDownload& tell) {
    UINT id = 0;
    if (const HRESULT hr = ReadDownloadId(item, id); FAILED(hr)) {
        return hr;
    }
    try {
        if (!downloads.Begin(id, path, flag, roots)) {
            return S_FALSE;
        }
        tell(u"OnDownloadBegin", item);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UpdatePageDownload(BrowserDownloads& downloads, ICefDownloadItem* item,
                           const TellPageOfDownload& tell) {
    UINT id = 0;
    if (const HRESULT hr = ReadDownloadId(item, id); FAILED(hr)) {
        return hr;
    }
    tell(u"OnDownloadUpdate", item);
    if (IsDownloadOver(*item)) {
        downloads.Forget(id);
        return S_OK;
    }
    if (!downloads.TakeCancelled(id)) {
        return S_OK;
    }
    tell(u"OnDownloadCancel", item);
    return S_FALSE;
}
