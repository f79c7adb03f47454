// The downloads of a page's browser as its HTML dialog keeps them: which the page cancelled, and
// where the page wants them ("DownloadSetDetails"). The component's threads report downloads
// while page calls change the details and cancel downloads from others, so each operation takes
// the lock.
#pragma once

#include <map>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class BrowserDownloads {
public:
    BrowserDownloads() = default;
    BrowserDownloads(const BrowserDownloads&) = delete;
    BrowserDownloads& operator=(const BrowserDownloads&) = delete;

    // A download begins: `flag`, when given, receives the value the page asked the component to
    // get back with each download. False declines it: the page does not handle downloads, the
    // name the download would get in the page's folder names no file (empty, "." or ".."), a
    // page that may not choose a folder has no folder or path to put it in, or every free name
    // tried is taken. Otherwise the download is known, not cancelled, and with a folder set a
    // `path` that is not empty moves into that folder (DownloadTargetPath). A path where
    // something is already (a file, a folder or a link) is never taken: " (2)", " (3)", ... go
    // before the name's extension until a name is free.
    bool Begin(UINT id, CString& path, LONG* flag);
    // The page cancels a download: true when it is one the dialog knows, now marked.
    bool Cancel(UINT id);
    // Whether the page cancelled the download; a cancelled one is forgotten.
    bool TakeCancelled(UINT id);
    // A download that completed or was cancelled by the component.
    void Forget(UINT id);
    // The page's folder (its trailing backslashes dropped), the value handed back to the
    // component with each download, and whether the page handles downloads (not 0). A page that
    // may not choose (`mayChooseFolder` false: its caller is not fully trusted) gets the
    // per-user downloads folder whatever it names, or none when that cannot be made.
    void SetDetails(const CString& folder, LONG componentValue, LONG pageHandles,
                    bool mayChooseFolder);

private:
    CCritSec m_lock;
    std::map<UINT, bool> m_cancelled;  // under m_lock: the known downloads, by id
    CString m_folder;                  // under m_lock, without a trailing backslash
    LONG m_componentValue = 0;         // under m_lock
    LONG m_pageHandles = 0;            // under m_lock
    bool m_mayChooseFolder = true;     // under m_lock
};

// "<folder>\<name>": the name is the text after the path's last "\", and of that the text after
// its last "/".
CString DownloadTargetPath(const CString& folder, const CString& path);
