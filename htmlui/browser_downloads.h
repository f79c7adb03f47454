// The downloads of a page's browser as its HTML dialog keeps them: which the page cancelled, and
// where the page wants them ("DownloadSetDetails"). The component's threads report downloads
// while page calls change the details and cancel downloads from others, so each operation takes
// the lock.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engines/browser/browser_component.h"
#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class BrowserDownloads {
public:
    BrowserDownloads() = default;
    BrowserDownloads(const BrowserDownloads&) = delete;
    BrowserDownloads& operator=(const BrowserDownloads&) = delete;

    // A download begins: `flag`, when given, receives the value the page asked the component to
    // get back with each download. False declines it: the page does not handle downloads, or no
    // place is left for it. Otherwise the download is known, not cancelled, and `path` becomes
    // where it lands: in the page's folder while that still lies within `roots`, else in the
    // first root (the user's download folder), under the suggested name cut to a plain file
    // name and never over an existing file (download_places.h).
    bool Begin(UINT id, CString& path, LONG* flag, const std::vector<CString>& roots);
    // The page cancels a download: true when it is one the dialog knows, now marked.
    bool Cancel(UINT id);
    // Whether the page cancelled the download; a cancelled one is forgotten.
    bool TakeCancelled(UINT id);
    // A download that completed or was cancelled by the component.
    void Forget(UINT id);
    // The page's folder, the value handed back to the component with each download, and whether
    // the page handles downloads (not 0). An empty folder (trailing backslashes dropped) is the
    // user's download folder; another must be an existing folder within `roots`, else it is
    // refused and the page's folder stays as it was. A page that may not choose
    // (`mayChooseFolder` false: its caller is not fully trusted) gets the user's download folder
    // whatever it names. Whether the folder it named was taken.
    bool SetDetails(const CString& folder, LONG componentValue, LONG pageHandles,
                    const std::vector<CString>& roots, bool mayChooseFolder);

private:
    CCritSec m_lock;
    std::map<UINT, bool> m_cancelled;  // under m_lock: the known downloads, by id
    CString m_folder;                  // under m_lock: resolved; empty for the first root
    LONG m_componentValue = 0;         // under m_lock
    LONG m_pageHandles = 0;            // under m_lock
};

// Tells the page of a download's state: "<function>('<state>');" in its main frame.
using TellPageOfDownload = std::function<void(const WCHAR* function, ICefDownloadItem* item)>;

// The component's download-begin for a page whose downloads `downloads` keeps: S_FALSE declines
// it (BrowserDownloads::Begin); otherwise `path` is where it lands and the page hears
// "OnDownloadBegin". E_POINTER without an item; the failure of reading its id.
HRESULT BeginPageDownload(BrowserDownloads& downloads, ICefDownloadItem* item, CString& path,
                          LONG* flag, const std::vector<CString>& roots,
                          const TellPageOfDownload& tell);
// The component's download-update: the page hears "OnDownloadUpdate"; a download that is over
// is forgotten; one the page cancelled is forgotten, the page hears "OnDownloadCancel", and the
// answer is S_FALSE (1), which has the component cancel it. E_POINTER without an item.
HRESULT UpdatePageDownload(BrowserDownloads& downloads, ICefDownloadItem* item,
                           const TellPageOfDownload& tell);
