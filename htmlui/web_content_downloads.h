// The downloads a page started with "GetWebContent": each is kept until its thread has ended,
// and all of them stop, without a word to the page, when their owner goes.
#pragma once

#include <cstddef>
#include <vector>

#include "engines/browser/browser_component.h"
#include "htmlui/async_downloader.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

// How pages' content requests are made: the user agent they announce and the piece they read.
inline constexpr const WCHAR* kWebContentUserAgent = u"Zorvic/Ostrel";
inline constexpr UINT kWebContentBufferSize = 16384;

class WebContentDownloads {
public:
    WebContentDownloads() = default;
    ~WebContentDownloads() { StopAll(); }
    WebContentDownloads(const WebContentDownloads&) = delete;
    WebContentDownloads& operator=(const WebContentDownloads&) = delete;

    // Starts fetching `url` whole for a page: the answer runs in `frame` of `browser` under
    // `callId` (async_downloader.h). With `publicOnly` no address of this machine or a private
    // network is reached. Downloads whose thread has ended are dropped first. The failure of
    // making or starting the download; E_FAIL once StopAll ran.
    HRESULT Start(ICefBrowser* browser, INT callId, const CString& frame, const WCHAR* url,
                  bool publicOnly);
    // Stops every download without answering its page, and refuses later starts: for an owner
    // that is going. Returns once every download's thread has ended. Any thread.
    void StopAll();
    // The downloads kept now.
    std::size_t Count() const;

private:
    struct Download {
        ComPtr<CAsyncDownloaderUnk> downloader;
        ComPtr<CAsyncDownloaderCB> answer;
    };

    mutable CCritSec m_lock;
    std::vector<Download> m_downloads;  // under m_lock
    bool m_stopped = false;             // under m_lock
};
