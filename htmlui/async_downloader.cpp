#include "htmlui/async_downloader.h"

#include <new>
#include <string>
#include <utility>

#include "common/util/base64.h"
#include "htmlui/browser_script.h"
#include "htmlui/counted_instance.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/win32_result.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace {

// COM on the download's thread: multithreaded, without OLE1 DDE.
constexpr DWORD kDownloadThreadApartment = 4;
constexpr DWORD kUrlFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                            INTERNET_FLAG_PRAGMA_NOCACHE | FTP_TRANSFER_TYPE_BINARY;

// "OnAsyncCallback(<id>, "<Base64 of the bytes>");": the alphabet needs no escape in a literal.
CString BodyAnswer(INT callId, const BYTE* data, UINT size) {
    std::string encoded;
    if (size != 0) {
        SIZE_T length = Base64DecodeTable::Base64EncodedLength(size);
        encoded.resize(length);
        if (FAILED(Base64DecodeTable::Base64Encode(data, size, encoded.data(), &length))) {
            throw std::bad_alloc();
        }
        encoded.resize(length);
    }
    CString head;
    head.Format(u"%s(%d, \"", kAsyncAnswerFunction, callId);
    std::u16string script = head.str();
    script.reserve(script.size() + encoded.size() + 3);
    script.append(encoded.begin(), encoded.end());
    script += u"\");";
    return CString(std::move(script));
}

}  // namespace

// ---- the answer ----

HRESULT CAsyncDownloaderCB::CreateInstance(ComPtr<CAsyncDownloaderCB>* slot) {
    return CreateCountedInstance(slot, [] { return new CAsyncDownloaderCB(); });
}

HRESULT CAsyncDownloaderCB::SetTarget(ICefBrowser* target, INT callId, const WCHAR* frameName) {
    ComPtr<ICefBrowser> old;
    try {
        CString frame(frameName != nullptr ? frameName : u"");
        CAutoLock hold(&m_lock);
        old = std::exchange(m_target, ComPtr<ICefBrowser>(target));
        m_callId = callId;
        m_frameName = std::move(frame);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The old target goes once the lock is left.
    old = nullptr;
    return S_OK;
}

template <class MakeScript>
HRESULT CAsyncDownloaderCB::Answer(MakeScript makeScript) {
    ComPtr<ICefBrowser> target;
    INT callId = 0;
    CString frame;
    try {
        CAutoLock hold(&m_lock);
        target = m_target;
        callId = m_callId;
        frame = m_frameName;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!target) {
        return RPC_E_DISCONNECTED;
    }
    try {
        const CString script = makeScript(callId);
        return RunScriptInBrowser(target.Get(), script.GetString(), frame.GetString());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CAsyncDownloaderCB::OnData(const BYTE* data, UINT size) {
    return Answer([data, size](INT callId) { return BodyAnswer(callId, data, size); });
}

HRESULT CAsyncDownloaderCB::OnError(HRESULT error) {
    return Answer([error](INT callId) { return NumberAnswer(callId, error); });
}

// ---- the download ----

CAsyncDownloader::CAsyncDownloader() : CAMThread2(1, kDownloadThreadApartment) {}

CAsyncDownloader::~CAsyncDownloader() {
    Stop();
    CAutoLock hold(&m_lock);
    m_readBuffer = {};
    if (m_stopEvent != nullptr) {
        CloseHandle(m_stopEvent);
    }
    if (m_completionEvent != nullptr) {
        CloseHandle(m_completionEvent);
    }
}

void CAsyncDownloader::SetPublicAddressesOnly(bool publicOnly) {
    CAutoLock hold(&m_lock);
    m_publicOnly = publicOnly;
}

HRESULT CAsyncDownloader::Start(const WCHAR* url, IAsyncDownloaderCB* callback,
                                const WCHAR* userAgent, INT deliveryMode, UINT bufferSize) {
    CAutoLock hold(&m_lock);
    StopLocked();
    if (url == nullptr || callback == nullptr || userAgent == nullptr) {
        return E_POINTER;
    }
    if (bufferSize == 0) {
        return E_INVALIDARG;
    }
    try {
        m_url = url;
        m_userAgent = userAgent;
        if (m_url.IsEmpty() || m_userAgent.IsEmpty()) {
            return E_INVALIDARG;
        }
        m_callback = callback;
        m_deliveryMode = deliveryMode;
        m_readBuffer.clear();
        m_readBuffer.resize(bufferSize);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_filled = 0;
    if (m_stopEvent == nullptr) {
        m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    if (m_completionEvent == nullptr) {
        m_completionEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    if (m_stopEvent == nullptr || m_completionEvent == nullptr) {
        return E_FAIL;
    }
    ResetEvent(m_stopEvent);
    ResetEvent(m_completionEvent);
    m_internet = InternetOpenW(m_userAgent.GetString(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                               nullptr, INTERNET_FLAG_ASYNC);
    if (m_internet == nullptr) {
        return E_FAIL;
    }
    if (InternetSetStatusCallbackW(m_internet, &CAsyncDownloader::OnInternetStatus) ==
            InternetInvalidStatusCallback() ||
        !SetInternetPublicAddressesOnly(m_internet, m_publicOnly ? TRUE : FALSE) ||
        !CAMThread2::Start()) {
        StopLocked();
        return E_FAIL;
    }
    return S_OK;
}

void CAsyncDownloader::Stop() {
    CAutoLock hold(&m_lock);
    StopLocked();
}

void CAsyncDownloader::StopLocked() {
    if (m_stopEvent != nullptr) {
        SetEvent(m_stopEvent);
    }
    CAMThread2::Stop(0);
    CloseUrlHandle();
    if (m_internet != nullptr) {
        InternetSetStatusCallbackW(m_internet, nullptr);
        InternetCloseHandle(m_internet);
        m_internet = nullptr;
    }
    m_fullPieces.clear();
    m_pieceBytes = 0;
    m_readBuffer.clear();
    m_callback = nullptr;
}

void CAsyncDownloader::CloseUrlHandle() {
    if (const HINTERNET handle = m_urlHandle.exchange(nullptr)) {
        InternetCloseHandle(handle);
    }
}

void CAsyncDownloader::OnInternetStatus(HINTERNET /*handle*/, DWORD_PTR context, DWORD status,
                                        LPVOID info, DWORD /*infoLength*/) {
    auto* self = reinterpret_cast<CAsyncDownloader*>(context);
    const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
    if (status == INTERNET_STATUS_HANDLE_CREATED) {
        self->m_urlHandle = reinterpret_cast<HINTERNET>(result->dwResult);
    } else if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
        self->m_lastResult = result->dwResult;
        self->m_lastError = result->dwError;
        SetEvent(self->m_completionEvent);
    }
}

bool CAsyncDownloader::WaitForCompletion() {
    const HANDLE waits[2] = {m_stopEvent, m_completionEvent};
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

HRESULT CAsyncDownloader::LastCompletion() const {
    return m_lastResult != 0 ? S_OK : HResultFromWin32Error(m_lastError);
}

DWORD CAsyncDownloader::ThreadProc() {
    const HINTERNET opened = InternetOpenUrlW(m_internet, m_url.GetString(), nullptr, 0, kUrlFlags,
                                              reinterpret_cast<DWORD_PTR>(this));
    if (opened != nullptr) {
        m_urlHandle = opened;
    } else if (const DWORD error = GetLastError(); error != ERROR_IO_PENDING) {
        m_callback->OnError(HResultFromWin32Error(error));
        return 0;
    } else if (!WaitForCompletion()) {
        // A stopped download still answers its page, so that no call waits for ever.
        m_callback->OnError(E_ABORT);
        return 0;
    } else if (const HRESULT hr = LastCompletion(); FAILED(hr)) {
        m_callback->OnError(hr);
        return 0;
    }
    if (!ReadBody()) {
        return 0;
    }
    CloseUrlHandle();
    if (m_deliveryMode == 0) {
        DeliverWholeBody();
    }
    m_fullPieces.clear();
    m_pieceBytes = 0;
    m_readBuffer.clear();
    m_callback = nullptr;
    return 0;
}

bool CAsyncDownloader::ReadBody() {
    const auto bufferSize = static_cast<DWORD>(m_readBuffer.size());
    for (;;) {
        INTERNET_BUFFERSW buffers;
        buffers.lpvBuffer = m_readBuffer.data() + m_filled;
        buffers.dwBufferLength = bufferSize - m_filled;
        if (!InternetReadFileExW(m_urlHandle, &buffers, IRF_ASYNC,
                                 reinterpret_cast<DWORD_PTR>(this))) {
            const DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) {
                m_callback->OnError(HResultFromWin32Error(error));
                return false;
            }
            if (!WaitForCompletion()) {
                m_callback->OnError(E_ABORT);
                return false;
            }
            if (const HRESULT hr = LastCompletion(); FAILED(hr)) {
                m_callback->OnError(hr);
                return false;
            }
        }
        const DWORD read = buffers.dwBufferLength;
        if (read == 0) {
            return true;
        }
        if (m_deliveryMode != 0) {
            m_callback->OnData(m_readBuffer.data() + m_filled, read);
            continue;
        }
        if (m_pieceBytes + m_filled + read > kMaxWebContentBytes) {
            m_callback->OnError(HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
            return false;
        }
        m_filled += read;
        if (m_filled == bufferSize) {
            try {
                m_fullPieces.push_back(m_readBuffer);
            } catch (const std::bad_alloc&) {
                m_callback->OnError(E_OUTOFMEMORY);
                return false;
            }
            m_pieceBytes += bufferSize;
            m_filled = 0;
        }
    }
}

void CAsyncDownloader::DeliverWholeBody() {
    const std::uint64_t total = m_pieceBytes + m_filled;
    if (total == 0) {
        m_callback->OnData(nullptr, 0);
        return;
    }
    std::vector<BYTE> block;
    try {
        block.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        m_callback->OnError(E_OUTOFMEMORY);
        return;
    }
    for (const std::vector<BYTE>& piece : m_fullPieces) {
        block.insert(block.end(), piece.begin(), piece.end());
    }
    block.insert(block.end(), m_readBuffer.begin(), m_readBuffer.begin() + m_filled);
    m_callback->OnData(block.data(), static_cast<UINT>(block.size()));
}

// ---- the counted form ----

HRESULT CAsyncDownloaderUnk::CreateInstance(ComPtr<CAsyncDownloaderUnk>* slot) {
    return CreateCountedInstance(slot, [] { return new CAsyncDownloaderUnk(); });
}
