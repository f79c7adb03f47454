#include "htmlui/browser_downloads.h"

#include <utility>

namespace {

// The last part of a path written with either separator.
CString FileNameOf(const CString& path) {
    const CString afterBackslash = path.Mid(path.ReverseFind(u'\\') + 1);
    return afterBackslash.Mid(afterBackslash.ReverseFind(u'/') + 1);
}

// A name that would make the target the folder itself or its parent rather than a file in it.
bool NamesAFile(const CString& name) {
    return !name.IsEmpty() && name != u"." && name != u"..";
}

}  // namespace

CString DownloadTargetPath(const CString& folder, const CString& path) {
    return folder + u"\\" + FileNameOf(path);
}

bool BrowserDownloads::Begin(UINT id, CString& path, LONG* flag) {
    CAutoLock hold(&m_lock);
    if (flag != nullptr) {
        *flag = m_componentValue;
    }
    if (m_pageHandles == 0) {
        return false;
    }
    if (!m_folder.IsEmpty() && !path.IsEmpty()) {
        if (!NamesAFile(FileNameOf(path))) {
            return false;
        }
        path = DownloadTargetPath(m_folder, path);
    }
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

void BrowserDownloads::SetDetails(const CString& folder, LONG componentValue, LONG pageHandles) {
    CString trimmed = folder;
    trimmed.TrimRight(u'\\');
    CAutoLock hold(&m_lock);
    m_folder = std::move(trimmed);
    m_componentValue = componentValue;
    m_pageHandles = pageHandles;
}
