#include "htmlui/web_content_downloads.h"

#include <utility>

HRESULT WebContentDownloads::Start(ICefBrowser* browser, INT callId, const CString& frame,
                                   const WCHAR* url, bool publicOnly) {
    Download download;
    HRESULT hr = CAsyncDownloaderUnk::CreateInstance(&download.downloader);
    if (SUCCEEDED(hr)) {
        hr = CAsyncDownloaderCB::CreateInstance(&download.answer);
    }
    if (SUCCEEDED(hr)) {
        hr = download.answer->SetTarget(browser, callId, frame.GetString());
    }
    if (FAILED(hr)) {
        return hr;
    }
    download.downloader->SetPublicAddressesOnly(publicOnly);
    hr = download.downloader->Start(url, download.answer.Get(), kWebContentUserAgent, 0,
                                    kWebContentBufferSize);
    if (FAILED(hr)) {
        return hr;
    }
    // Ended downloads go after the lock is left: letting one go joins its thread.
    std::vector<Download> ended;
    bool refused = false;
    {
        CAutoLock hold(&m_lock);
        if (m_stopped) {
            refused = true;
        } else {
            std::vector<Download> running;
            running.reserve(m_downloads.size() + 1);
            for (Download& kept : m_downloads) {
                (kept.downloader->IsRunning() ? running : ended).push_back(std::move(kept));
            }
            running.push_back(download);
            m_downloads = std::move(running);
        }
    }
    if (refused) {
        download.answer->SetTarget(nullptr, 0, nullptr);
        return E_FAIL;
    }
    return S_OK;
}

void WebContentDownloads::StopAll() {
    std::vector<Download> downloads;
    {
        CAutoLock hold(&m_lock);
        m_stopped = true;
        downloads.swap(m_downloads);
    }
    // Cut off first, so that a download ending now reaches no page of an owner that is going.
    for (Download& download : downloads) {
        download.answer->SetTarget(nullptr, 0, nullptr);
    }
    for (Download& download : downloads) {
        download.downloader->Stop();
    }
}

std::size_t WebContentDownloads::Count() const {
    CAutoLock hold(&m_lock);
    return m_downloads.size();
}
