#include "special/cef_pipe_provider.h"

#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "common/util/text_escape.h"
#include "engines/browser/browser_creation.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "platform/ui/ui_messages.h"
#include "special/new_window_browser_configuration.h"

namespace {

// The offscreen browser a pipe page runs in; transparent, so that the game shows through.
constexpr const WCHAR* kPipePageConfiguration =
    u"<configuration accelerated_compositing=\"0\" file_access_from_file_urls_allowed=\"1\" "
    u"web_security_disabled=\"1\" file_access_from_file_urls=\"1\" web_security=\"0\">\r\n"
    u"\t<window type=\"offscreen\" parent=\"0\" transparent=\"1\" />\r\n</configuration>";
constexpr LONG kPipePageWidth = 320;
constexpr LONG kPipePageHeight = 240;

constexpr std::u16string_view kMessagePrefix = u"message,";
constexpr std::u16string_view kControlPrefix = u"control,";

// The whole text as an unsigned decimal number no greater than `max`: digits only.
std::optional<UINT64> WholeUnsigned(std::u16string_view text, UINT64 max) {
    if (text.empty()) {
        return std::nullopt;
    }
    UINT64 value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const UINT64 digit = static_cast<UINT64>(c - u'0');
        if (value > (max - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

struct WindowMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// "MSG,WPARAM,LPARAM" read whole: an unsigned 32-bit, an unsigned 64-bit and a signed 64-bit
// decimal number; none when any part is missing, extra or no such number.
std::optional<WindowMessage> ParseWindowMessage(std::u16string_view text) {
    const std::size_t first = text.find(u',');
    const std::size_t second =
        first == std::u16string_view::npos ? first : text.find(u',', first + 1);
    if (second == std::u16string_view::npos) {
        return std::nullopt;
    }
    const auto message = WholeUnsigned(text.substr(0, first), 0xFFFFFFFFu);
    const auto wParam = WholeUnsigned(text.substr(first + 1, second - first - 1), ~UINT64{0});
    LONGLONG lParam = 0;
    if (!message || !wParam ||
        ParseWholeInteger(text.substr(second + 1), INT64_MIN, INT64_MAX, &lParam) !=
            WholeNumber::kNumber) {
        return std::nullopt;
    }
    return WindowMessage{static_cast<UINT>(*message), static_cast<WPARAM>(*wParam),
                         static_cast<LPARAM>(lParam)};
}

// "OnControlEvent('A', 'B');" for "A,B" (B empty without a comma), both escaped for the quotes.
CString ControlEventScript(std::u16string_view text) {
    const std::size_t comma = text.find(u',');
    const std::u16string_view a = text.substr(0, comma);
    const std::u16string_view b =
        comma == std::u16string_view::npos ? std::u16string_view() : text.substr(comma + 1);
    CString escapedA;
    CString escapedB;
    EscapeScriptString(escapedA, a);
    EscapeScriptString(escapedB, b);
    CString script;
    script.Format(u"OnControlEvent('%s', '%s');", escapedA.GetString(), escapedB.GetString());
    return script;
}

}  // namespace

CCefPipeProviderConnPipe::CCefPipeProviderConnPipe() : CJXPipesConn(1) {}

CCefPipeProviderConnPipe::~CCefPipeProviderConnPipe() {
    Disconnect(0);
}

void CCefPipeProviderConnPipe::SetBrowser(ICefBrowser* browser) {
    ComPtr<ICefBrowser> previous(browser);
    {
        CAutoLock lock(&m_lock);
        m_browser.Swap(previous);
    }
}

ComPtr<ICefBrowser> CCefPipeProviderConnPipe::TakeBrowser() {
    CAutoLock lock(&m_lock);
    return m_browser;
}

HRESULT CCefPipeProviderConnPipe::SendFrame(CJXPipesMsg* message) {
    ComPtr<CJXPipesMsg> previous(message);
    bool connected = false;
    {
        CAutoLock lock(&m_lock);
        m_lastFrame.Swap(previous);
        connected = m_connected;
    }
    // A client that connects in between gets this frame from OnConnect instead.
    if (connected) {
        Send(message);
    }
    return S_OK;
}

HRESULT CCefPipeProviderConnPipe::SendWhileConnected(CJXPipesMsg* message) {
    {
        CAutoLock lock(&m_lock);
        if (!m_connected) {
            return S_FALSE;
        }
    }
    return Send(message);
}

std::size_t CCefPipeProviderConnPipe::QueuedMessages() {
    CAutoLock lock(&m_sendLock);
    return m_sendQueue.Count();
}

void CCefPipeProviderConnPipe::OnConnect() {
    ComPtr<CJXPipesMsg> last;
    {
        CAutoLock lock(&m_lock);
        m_connected = true;
        last = m_lastFrame;
    }
    // What was queued before is stale: the client starts with the newest frame.
    {
        CAutoLock lock(&m_sendLock);
        m_sendQueue.Clear();
    }
    if (last) {
        Send(last.Get());
    }
}

void CCefPipeProviderConnPipe::OnDisconnect() {
    {
        CAutoLock lock(&m_lock);
        m_connected = false;
    }
    // Nothing waits for a client that is gone, so no frame piles up until the next one comes.
    CAutoLock lock(&m_sendLock);
    m_sendQueue.Clear();
}

HRESULT CCefPipeProviderConnPipe::OnMessage(const WCHAR* header, const BYTE* /*payload*/,
                                            UINT /*length*/) {
    const std::u16string_view text(header != nullptr ? header : u"");
    if (text.starts_with(kMessagePrefix)) {
        const std::optional<WindowMessage> parsed =
            ParseWindowMessage(text.substr(kMessagePrefix.size()));
        const ComPtr<ICefBrowser> browser = TakeBrowser();
        if (!parsed || !browser) {
            return S_OK;
        }
        if (parsed->message == WM_SIZE) {
            const DWORD size = static_cast<DWORD>(parsed->lParam);
            browser->Resize(LOWORD(size), HIWORD(size));
        } else {
            browser->SendInput(0, parsed->message, parsed->wParam, parsed->lParam, 0);
        }
    } else if (text.starts_with(kControlPrefix)) {
        const ComPtr<ICefBrowser> browser = TakeBrowser();
        if (browser) {
            BSTR script = ControlEventScript(text.substr(kControlPrefix.size())).AllocSysString();
            if (script != nullptr) {
                browser->ExecuteScript(script);
            }
            SysFreeString(script);
        }
    }
    return S_OK;
}

void CCefPipeProviderRenderCB::SetConnection(CCefPipeProviderConnPipe* connection) {
    ComPtr<CCefPipeProviderConnPipe> previous(connection);
    {
        CAutoLock lock(&m_lock);
        m_connection.Swap(previous);
    }
}

ComPtr<CJXPipesMsg> CCefPipeProviderRenderCB::FreeFrameMessage() {
    for (const ComPtr<CJXPipesMsg>& kept : m_frameMessages) {
        // Held by the list alone: no connection writes or keeps it now, and none can get it.
        if (kept->AddRef() == 2) {
            ComPtr<CJXPipesMsg> message;
            message.Attach(kept.Get());
            return message;
        }
        kept->Release();
    }
    ComPtr<CJXPipesMsg> message(new (std::nothrow) CJXPipesMsg());
    if (message && m_frameMessages.size() < kKeptFrameMessages) {
        m_frameMessages.push_back(message);
    }
    return message;
}

HRESULT CCefPipeProviderRenderCB::OnPaint(const BYTE* pixels, LONG width, LONG height) {
    ComPtr<CCefPipeProviderConnPipe> connection;
    ComPtr<CJXPipesMsg> message;
    {
        CAutoLock lock(&m_lock);
        connection = m_connection;
        if (connection) {
            message = FreeFrameMessage();
        }
    }
    if (message && SUCCEEDED(WriteFrameMessage(*message, pixels, width, height))) {
        connection->SendFrame(message.Get());
    }
    return S_OK;
}

HRESULT CCefPipeProviderRenderCB::OnAcceleratedPaint(HANDLE, LONG, LONG, LONG) {
    return E_NOTIMPL;
}

HRESULT WriteFrameMessage(CJXPipesMsg& message, const BYTE* pixels, LONG width, LONG height) {
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        static_cast<UINT64>(width) * static_cast<UINT64>(height) * 4 > kMaxPipeFrameBody) {
        return E_INVALIDARG;
    }
    const UINT bytes = static_cast<UINT>(width) * static_cast<UINT>(height) * 4;
    CString header;
    header.Format(u"frame,%d,%d", static_cast<int>(width), static_cast<int>(height));
    BYTE* payload = nullptr;
    if (const HRESULT hr = message.SetHeader(header.GetString(), bytes, &payload); FAILED(hr)) {
        return hr;
    }
    std::memcpy(payload, pixels, bytes);
    return S_OK;
}

CCefPipeProvider::~CCefPipeProvider() {
    Stop();
}

void CCefPipeProvider::Drop(LiveSet set) {
    if (set.browser) {
        set.browser->SetRenderCallback(nullptr);
    }
    if (set.connection) {
        set.connection->SetBrowser(nullptr);
    }
    if (set.renderCallback) {
        set.renderCallback->SetConnection(nullptr);
    }
}

void CCefPipeProvider::Stop() {
    LiveSet set;
    {
        CAutoLock lock(&m_lock);
        std::swap(set, m_live);
    }
    Drop(std::move(set));
}

HRESULT CCefPipeProvider::MakeBrowser(ComPtr<ICefBrowser>& browser) const {
    BSTR configuration = InitialManagerConfiguration().AllocSysString();
    const HRESULT hr = ::MakeBrowser(browser, configuration);
    SysFreeString(configuration);
    return hr;
}

HRESULT CCefPipeProvider::Start(const CString& pipeName, ICefBrowser* browser, DWORD optionFlags) {
    {
        CAutoLock lock(&m_lock);
        if (m_live.browser) {
            return E_UNEXPECTED;
        }
    }
    LiveSet set;
    set.browser = browser;
    if (!set.browser) {
        if (const HRESULT hr = MakeBrowser(set.browser); FAILED(hr)) {
            return hr;
        }
    }
    // The window's options go into the one creation: a browser is created once.
    CString configuration(kPipePageConfiguration);
    HRESULT created = ApplyNewWindowOptions(configuration, optionFlags);
    if (SUCCEEDED(created)) {
        BSTR text = configuration.AllocSysString();
        created = text != nullptr ? set.browser->Create(text) : E_OUTOFMEMORY;
        SysFreeString(text);
    }
    if (SUCCEEDED(created)) {
        created = set.browser->Resize(kPipePageWidth, kPipePageHeight);
    }
    set.connection = new (std::nothrow) CCefPipeProviderConnPipe();
    if (!set.connection) {
        Drop(std::move(set));
        return E_OUTOFMEMORY;
    }
    set.connection->SetBrowser(set.browser.Get());
    set.connection->m_securityMode = m_securityMode;
    set.connection->m_capabilityName = m_capabilityName;
    set.connection->m_sidText = m_packageSid;
    HRESULT hr = created;
    if (SUCCEEDED(hr)) {
        hr = set.connection->Listen(pipeName.GetString(), 1, 0);
    }
    if (SUCCEEDED(hr)) {
        set.renderCallback = new (std::nothrow) CCefPipeProviderRenderCB();
        hr = set.renderCallback ? S_OK : E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        set.renderCallback->SetConnection(set.connection.Get());
        hr = set.browser->SetRenderCallback(set.renderCallback.Get());
    }
    if (FAILED(hr)) {
        Drop(std::move(set));
        return hr;
    }
    {
        CAutoLock lock(&m_lock);
        std::swap(set, m_live);
    }
    Drop(std::move(set));
    return S_OK;
}

ComPtr<CCefPipeProviderConnPipe> CCefPipeProvider::TakeConnection() {
    CAutoLock lock(&m_lock);
    return m_live.connection;
}

HRESULT CCefPipeProvider::SendText(const CString& text) {
    const ComPtr<CCefPipeProviderConnPipe> connection = TakeConnection();
    if (!connection) {
        return S_FALSE;
    }
    auto* made = new (std::nothrow) CJXPipesMsg();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    const ComPtr<CJXPipesMsg> message(made);
    BYTE* payload = nullptr;
    if (const HRESULT hr = message->SetHeader(text.GetString(), 0, &payload); FAILED(hr)) {
        return hr;
    }
    return connection->SendWhileConnected(message.Get());
}

HRESULT CCefPipeProvider::SendFrame(const BYTE* pixels, LONG width, LONG height) {
    ComPtr<CCefPipeProviderRenderCB> renderCallback;
    {
        CAutoLock lock(&m_lock);
        renderCallback = m_live.renderCallback;
    }
    return renderCallback ? renderCallback->OnPaint(pixels, width, height) : S_OK;
}
