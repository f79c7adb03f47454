// Fetching a URL's content for a page without blocking it: a worker thread downloads the body
// and hands it, or the error, to a callback, which answers the calling frame of the page with
// "OnAsyncCallback(id, "<Base64>");" or "OnAsyncCallback(id, <HRESULT>);".
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "common/threads/worker_thread.h"
#include "engines/browser/browser_component.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/net/internet.h"
#include "platform/text/cstring.h"

// The most body bytes a download keeps to hand over whole: a page's request must not make the
// host hold any amount of memory, and the size is handed over in 32 bits.
inline constexpr std::uint64_t kMaxWebContentBytes = 64ull * 1024 * 1024;

// What a download hands its outcome to, on the download's thread.
struct IAsyncDownloaderCB : IUnknown {
    // {5A0B7E3C-2D41-4F6A-9E8B-1C7D3F2A6B90}
    static constexpr InterfaceId<IAsyncDownloaderCB> iid{
        {0x5A0B7E3C, 0x2D41, 0x4F6A, {0x9E, 0x8B, 0x1C, 0x7D, 0x3F, 0x2A, 0x6B, 0x90}}};

    // Bytes of the body: all of it at once, or each piece as read (see CAsyncDownloader::Start).
    // Null and 0 for an empty body.
    virtual HRESULT OnData(const BYTE* data, UINT size) = 0;
    // The download failed or was stopped; no OnData follows.
    virtual HRESULT OnError(HRESULT error) = 0;
};

// The answer of one "GetWebContent" call: the page's browser, the call's id and the calling frame.
class CAsyncDownloaderCB : public ComObject<IAsyncDownloaderCB> {
public:
    // Replaces what `slot` holds with a new callback without target; E_POINTER without a slot,
    // E_OUTOFMEMORY (the slot as it was) when it cannot be made.
    static HRESULT CreateInstance(ComPtr<CAsyncDownloaderCB>* slot);
    CAsyncDownloaderCB(const CAsyncDownloaderCB&) = delete;
    CAsyncDownloaderCB& operator=(const CAsyncDownloaderCB&) = delete;

    // Where the answer goes; a null target cuts the callback off, so that later outcomes reach
    // no page. A null frame name is the main frame. E_OUTOFMEMORY when the name cannot be copied.
    HRESULT SetTarget(ICefBrowser* target, INT callId, const WCHAR* frameName);

    // "OnAsyncCallback(<id>, "<the bytes in Base64>");" in the frame; the browser's answer, or
    // RPC_E_DISCONNECTED without a target.
    HRESULT OnData(const BYTE* data, UINT size) override;
    // "OnAsyncCallback(<id>, <error as a signed number>);" in the frame, likewise.
    HRESULT OnError(HRESULT error) override;

private:
    CAsyncDownloaderCB() = default;
    ~CAsyncDownloaderCB() override = default;
    // Runs the script made for the target's call id in its frame, outside the lock.
    template <class MakeScript>
    HRESULT Answer(MakeScript makeScript);

    CCritSec m_lock;
    ComPtr<ICefBrowser> m_target;  // under m_lock
    INT m_callId = 0;              // under m_lock
    CString m_frameName;           // under m_lock; empty for the main frame
};

// One download at a time on a thread of its own. Start and Stop are serialised; the thread never
// takes the lock they hold.
class CAsyncDownloader : public CAMThread2 {
public:
    CAsyncDownloader();
    // Stops the download (as Stop) and lets its events go.
    ~CAsyncDownloader() override;
    CAsyncDownloader(const CAsyncDownloader&) = delete;
    CAsyncDownloader& operator=(const CAsyncDownloader&) = delete;

    // For the downloads started from now on: whether they may reach only public addresses
    // (internet.h SetInternetPublicAddressesOnly), as a less trusted page's must.
    void SetPublicAddressesOnly(bool publicOnly);
    // Stops what runs, then starts downloading `url` with `userAgent`, answering `callback`:
    // `deliveryMode` 0 hands the whole body over once at the end (at most kMaxWebContentBytes,
    // beyond which the download fails with HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)), any other
    // value each piece as it is read, into a buffer of `bufferSize` bytes. E_POINTER for a null
    // URL, callback or agent; E_INVALIDARG for an empty URL or agent or a buffer size of 0;
    // E_OUTOFMEMORY without the buffer; E_FAIL when the session or the thread cannot be made.
    // Failures of the download itself reach the callback: one OnError with the request's error
    // as an HRESULT (an address that is not http or https gives 0x80072EE6).
    HRESULT Start(const WCHAR* url, IAsyncDownloaderCB* callback, const WCHAR* userAgent,
                  INT deliveryMode, UINT bufferSize);
    // Stops a running download, whose callback then hears OnError(E_ABORT), and lets go of what
    // the last download held. Any thread but the download's own.
    void Stop();

    DWORD ThreadProc() override;

private:
    static void OnInternetStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                 DWORD infoLength);
    // Waits for the stop or the completion of a pending operation: true once it completed.
    bool WaitForCompletion();
    // The result of the last completion as an HRESULT: S_OK when it succeeded.
    HRESULT LastCompletion() const;
    // Reads the body to its end; false when the download ended otherwise (already reported).
    bool ReadBody();
    // Hands the whole body over (delivery mode 0).
    void DeliverWholeBody();
    // Closes the request handle, once, whoever closes it first.
    void CloseUrlHandle();
    void StopLocked();

    CCritSec m_lock;                     // serialises Start and Stop
    HANDLE m_stopEvent = nullptr;        // manual reset
    HANDLE m_completionEvent = nullptr;  // auto reset
    CString m_url;
    CString m_userAgent;
    ComPtr<IAsyncDownloaderCB> m_callback;
    INT m_deliveryMode = 0;
    bool m_publicOnly = false;  // under m_lock
    DWORD m_filled = 0;
    HINTERNET m_internet = nullptr;
    std::atomic<HINTERNET> m_urlHandle{nullptr};
    // The last asynchronous result, as the request's thread reports it.
    std::atomic<DWORD_PTR> m_lastResult{0};
    std::atomic<DWORD> m_lastError{0};
    std::vector<BYTE> m_readBuffer;
    std::vector<std::vector<BYTE>> m_fullPieces;
    std::uint64_t m_pieceBytes = 0;  // the bytes of m_fullPieces
};

// The downloader as a counted object, so that owners can keep a list of them; the last release
// stops and joins its thread.
class CAsyncDownloaderUnk : public ComObject<IUnknown>, public CAsyncDownloader {
public:
    // As CAsyncDownloaderCB::CreateInstance.
    static HRESULT CreateInstance(ComPtr<CAsyncDownloaderUnk>* slot);

private:
    CAsyncDownloaderUnk() = default;
    // The thread is joined here, before any base part goes: it runs through this object.
    ~CAsyncDownloaderUnk() override { Stop(); }
};
