#include "htmlui/browser_downloads.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/environment/user_folder.h"
#include "platform/files/file_exists.h"
#include "platform/text/convert.h"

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

// Names tried beside the first before a download is declined.
constexpr int kMaxNumberedDownloadNames = 999;

// Makes `path` a path where nothing is yet: "name.ext", then "name (2).ext" and on. False when
// every name tried is taken.
bool TakeFreeName(CString& path) {
    if (!haldor::files::PathIsTaken(path.str())) {
        return true;
    }
    const int nameStart = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1;
    const int dot = path.ReverseFind(u'.');
    const int split = dot > nameStart ? dot : path.GetLength();
    const CString stem = path.Left(split);
    const CString extension = path.Mid(split);
    for (int number = 2; number <= kMaxNumberedDownloadNames + 1; ++number) {
        CString candidate;
        candidate.Format(u"%s (%d)%s", stem.GetString(), number, extension.GetString());
        if (!haldor::files::PathIsTaken(candidate.str())) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// The per-user downloads folder, made when missing; empty when it cannot be.
CString UserDownloadsFolder() {
    std::string folder;
    return haldor::environment::CreateDownloadsFolder(&folder) == ERROR_SUCCESS
               ? CString(Utf8ToUtf16(folder))
               : CString();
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
    CString target = path;
    if (!m_folder.IsEmpty() && !path.IsEmpty()) {
        if (!NamesAFile(FileNameOf(path))) {
            return false;
        }
        target = DownloadTargetPath(m_folder, path);
    } else if (!m_mayChooseFolder) {
        return false;  // nowhere it may go
    }
    if (!target.IsEmpty() && !TakeFreeName(target)) {
        return false;
    }
    path = target;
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

void BrowserDownloads::SetDetails(const CString& folder, LONG componentValue, LONG pageHandles,
                                  bool mayChooseFolder) {
    CString trimmed = mayChooseFolder ? folder : UserDownloadsFolder();
    trimmed.TrimRight(u'\\');
    CAutoLock hold(&m_lock);
    m_folder = std::move(trimmed);
    m_componentValue = componentValue;
    m_pageHandles = pageHandles;
    m_mayChooseFolder = mayChooseFolder;
}
