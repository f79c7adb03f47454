#include "engines/companions/audio_proxy_server.h"

#include "engines/companions/companions_module.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

namespace haldor::companions {
namespace {
constexpr char kAudioProxyServerKind[] = "AudioProxyServer";
}

AudioProxyServer::AudioProxyServer(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kAudioProxyServerKind) {}

AudioProxyServer::~AudioProxyServer() {
    if (m_thread == nullptr) {
        return;
    }
    if (WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT) {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, INFINITE);
    }
    CloseHandle(m_thread);
}

DWORD AudioProxyServer::ServeMessages(LPVOID) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    Journaled(kAudioProxyServerKind, "ThreadEnded", std::to_string(msg.wParam), S_OK);
    return static_cast<DWORD>(msg.wParam);
}

HRESULT AudioProxyServer::SetName(const WCHAR* name) {
    std::string arguments = JournalText(name);
    if (HRESULT failure = ScriptedFailure(kAudioProxyServerKind, "SetName", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (name == nullptr) {
        return Journaled(kAudioProxyServerKind, "SetName", arguments, E_POINTER);
    }
    {
        std::lock_guard lock(m_lock);
        m_name = name;
    }
    return Journaled(kAudioProxyServerKind, "SetName", arguments, S_OK);
}

HRESULT AudioProxyServer::SetValue(LONG value) {
    std::string arguments = std::to_string(value);
    if (HRESULT failure = ScriptedFailure(kAudioProxyServerKind, "SetValue", arguments);
        FAILED(failure)) {
        return failure;
    }
    return Journaled(kAudioProxyServerKind, "SetValue", arguments, S_OK);
}

HRESULT AudioProxyServer::Start() {
    if (HRESULT failure = ScriptedFailure(kAudioProxyServerKind, "Start", {}); FAILED(failure)) {
        return failure;
    }
    std::lock_guard lock(m_lock);
    if (m_name.empty()) {
        return Journaled(kAudioProxyServerKind, "Start", {}, E_UNEXPECTED);
    }
    if (m_thread != nullptr) {
        return Journaled(kAudioProxyServerKind, "Start", {}, S_FALSE);
    }
    m_thread = CreateThread(nullptr, 0, ServeMessages, this, 0, &m_threadId);
    if (m_thread == nullptr) {
        return Journaled(kAudioProxyServerKind, "Start", {}, HRESULT_FROM_WIN32(GetLastError()));
    }
    return Journaled(kAudioProxyServerKind, "Start", {}, S_OK);
}

HRESULT AudioProxyServer::GetThread(DWORD* threadId, HANDLE* thread) {
    if (HRESULT failure = ScriptedFailure(kAudioProxyServerKind, "GetThread", {});
        FAILED(failure)) {
        return failure;
    }
    if (threadId == nullptr || thread == nullptr) {
        return Journaled(kAudioProxyServerKind, "GetThread", {}, E_POINTER);
    }
    std::lock_guard lock(m_lock);
    if (m_thread == nullptr) {
        return Journaled(kAudioProxyServerKind, "GetThread", {}, E_UNEXPECTED);
    }
    if (!DuplicateHandle(GetCurrentProcess(), m_thread, GetCurrentProcess(), thread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return Journaled(kAudioProxyServerKind, "GetThread", {},
                         HRESULT_FROM_WIN32(GetLastError()));
    }
    *threadId = m_threadId;
    return Journaled(kAudioProxyServerKind, "GetThread", {}, S_OK);
}

}  // namespace haldor::companions
