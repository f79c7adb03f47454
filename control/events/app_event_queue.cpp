#include "control/events/app_event_queue.h"

#include <new>

#include "app/main_dialog_messages.h"
#include "control/automation/haldor_proxy.h"
#include "control/events/escaped_script_text.h"
#include "items/video_item.h"
#include "platform/ui/message_queue.h"

namespace {

BSTR CopyText(const WCHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    BSTR copy = SysAllocString(text);
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    return copy;
}

}  // namespace

AppEventQueueEntry::AppEventQueueEntry(AppEventKind kind, const WCHAR* text1, const WCHAR* text2,
                                       const WCHAR* text3, INT integer, UINT64 value64)
    : kind(kind), integer(integer), value64(value64) {
    // The destructor does not run when a constructor throws: a failed copy frees those before it.
    try {
        this->text1 = CopyText(text1);
        this->text2 = CopyText(text2);
        this->text3 = CopyText(text3);
    } catch (...) {
        SysFreeString(this->text1);
        SysFreeString(this->text2);
        throw;
    }
}

AppEventQueueEntry::~AppEventQueueEntry() {
    SysFreeString(text1);
    SysFreeString(text2);
    SysFreeString(text3);
}

AppEventQueue::AppEventQueue(CHaldorDlg* owner) : m_owner(owner) {}

AppEventQueue::~AppEventQueue() = default;

void AppEventQueue::SetPageHost(ShellPageHost* host) {
    CAutoLock lock(&m_pageLock);
    m_pageHost = host;
}

void AppEventQueue::SetWindow(HWND window) {
    CAutoLock lock(&m_lock);
    m_window = window;
    m_posted = false;
    if (!m_entries.empty()) {
        WakeLocked();
    }
}

void AppEventQueue::RegisterAutomationObject(CHaldorProxy* proxy) {
    CAutoLock lock(&m_lock);
    m_automationObject = proxy;
}

CHaldorProxy* AppEventQueue::RegisteredAutomationObject() {
    CAutoLock lock(&m_lock);
    return m_automationObject;
}

bool AppEventQueue::IsPageAttached() {
    CAutoLock lock(&m_pageLock);
    return m_owner != nullptr && m_pageHost != nullptr && m_pageHost->IsPageReady(CString());
}

HRESULT AppEventQueue::RunPageScript(const CString& script) {
    CAutoLock lock(&m_pageLock);
    return m_pageHost != nullptr ? m_pageHost->RunScript(CString(), script) : E_UNEXPECTED;
}

template <class MakeScript>
void AppEventQueue::CallPage(MakeScript makeScript) {
    // One hold of the page lock across the question and the call, so the host asked is the
    // host called.
    CAutoLock lock(&m_pageLock);
    if (IsPageAttached()) {
        RunPageScript(makeScript());
    }
}

void AppEventQueue::Queue(AppEventKind kind, const WCHAR* text1, const WCHAR* text2,
                          const WCHAR* text3, INT integer, UINT64 value64) {
    CAutoLock lock(&m_lock);
    if (m_automationObject != nullptr) {
        AppendLocked(
            std::make_unique<AppEventQueueEntry>(kind, text1, text2, text3, integer, value64));
    }
}

void AppEventQueue::QueueEntry(std::unique_ptr<AppEventQueueEntry> entry) {
    CAutoLock lock(&m_lock);
    if (m_automationObject != nullptr) {
        AppendLocked(std::move(entry));
    }
}

void AppEventQueue::AppendLocked(std::unique_ptr<AppEventQueueEntry> entry) {
    m_entries.push_back(std::move(entry));
    WakeLocked();
}

void AppEventQueue::WakeLocked() {
    // A failed post leaves the flag clear, so the next posting tries again.
    if (!m_posted && m_window != nullptr &&
        PostMessageW(m_window, main_dialog_message::kNotifyQueue, 0, 0) != FALSE) {
        m_posted = true;
    }
}

HRESULT AppEventQueue::PostAppOnEvent(const WCHAR* name, const WCHAR* argument1,
                                      const WCHAR* argument2) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnEvent('%s', '%s', '%s');", EscapedScriptText(name),
                      EscapedScriptText(argument1), EscapedScriptText(argument2));
        return script;
    });
    Queue(AppEventKind::Event, name, argument1, argument2, 0, 0);
    return S_OK;
}

HRESULT AppEventQueue::PostShowSettings(const WCHAR* text) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnShowSettings('%s');", EscapedScriptText(text));
        return script;
    });
    Queue(AppEventKind::ShowSettings, text, nullptr, nullptr, 0, 0);
    return S_OK;
}

HRESULT AppEventQueue::PostNewFile(const WCHAR* fileText, INT flags, UINT64 duration,
                                   const WCHAR* text2) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnNewFile('%s', %d, %I64u, '%s');", EscapedScriptText(fileText), flags,
                      duration, EscapedScriptText(text2));
        return script;
    });
    Queue(AppEventKind::NewFile, fileText, text2, nullptr, flags, duration);
    return S_OK;
}

HRESULT AppEventQueue::PostLiveStreamSelected(const WCHAR* text) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnLiveStreamSelected('%s');", EscapedScriptText(text));
        return script;
    });
    Queue(AppEventKind::LiveStreamSelected, text, nullptr, nullptr, 0, 0);
    return S_OK;
}

HRESULT AppEventQueue::PostBandwidthUsage(const WCHAR* a, const WCHAR* b, const WCHAR* c) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnBandwidthUsage('%s', '%s', '%s');", EscapedScriptText(a),
                      EscapedScriptText(b), EscapedScriptText(c));
        return script;
    });
    Queue(AppEventKind::BandwidthUsage, a, b, c, 0, 0);
    return S_OK;
}

HRESULT AppEventQueue::PostRTMPCmdRecv(const WCHAR* a, const WCHAR* b, const WCHAR* c) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnRTMPCmdRecv('%s', '%s', '%s');", EscapedScriptText(a),
                      EscapedScriptText(b), EscapedScriptText(c));
        return script;
    });
    Queue(AppEventKind::RTMPCmdRecv, a, b, c, 0, 0);
    return S_OK;
}

HRESULT AppEventQueue::PostSoundInputAbort(UINT code, const WCHAR* text) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnSoundInputAbort(%u, '%s');", code, EscapedScriptText(text));
        return script;
    });
    Queue(AppEventKind::SoundInputAbort, text, nullptr, nullptr, static_cast<INT>(code), 0);
    return S_OK;
}

HRESULT AppEventQueue::NotifyItemAdded(const WCHAR* a, const WCHAR* b) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnItemAdded('%s', '%s');", EscapedScriptText(a), EscapedScriptText(b));
        return script;
    });
    Queue(AppEventKind::ItemAdded, a, b, nullptr, 0, 0);
    return S_OK;
}

HRESULT AppEventQueue::NotifyItemRemoved(const WCHAR* a) {
    CallPage([&] {
        CString script;
        script.Format(u"AppOnItemRemoved('%s');", EscapedScriptText(a));
        return script;
    });
    Queue(AppEventKind::ItemRemoved, a, nullptr, nullptr, 0, 0);
    return S_OK;
}

void AppEventQueue::Deliver() {
    {
        CAutoLock lock(&m_lock);
        // Postings from now on post a new wake message.
        m_posted = false;
    }
    for (;;) {
        std::unique_ptr<AppEventQueueEntry> entry;
        ComPtr<CHaldorProxy> proxy;
        {
            CAutoLock lock(&m_lock);
            if (m_automationObject == nullptr) {
                m_entries.clear();
                return;
            }
            if (m_entries.empty()) {
                return;
            }
            entry = std::move(m_entries.front());
            m_entries.pop_front();
            proxy = m_automationObject;
        }
        // Without the lock: a sink may post, register or unregister while it runs.
        FireAutomationEvent(*proxy, *entry);
    }
}

HRESULT AppEventQueue::FireAutomationEvent(CHaldorProxy& proxy, const AppEventQueueEntry& entry) {
    switch (entry.kind) {
        case AppEventKind::Close:
            return proxy.Fire_OnClose();
        case AppEventKind::ShowSettings:
            return proxy.Fire_OnShowSettings(entry.text1);
        case AppEventKind::NewFile:
            return proxy.Fire_OnNewFile(entry.text1, entry.integer, entry.value64, entry.text2);
        case AppEventKind::LiveStreamSelected:
            return proxy.Fire_OnLiveStreamSelected(entry.text1);
        case AppEventKind::BandwidthUsage:
            return proxy.Fire_OnBandwidthUsage(entry.text1, entry.text2, entry.text3);
        case AppEventKind::RTMPCmdRecv:
            return proxy.Fire_OnRTMPCmdRecv(entry.text1, entry.text2, entry.text3);
        case AppEventKind::FlashConfig:
            return proxy.Fire_OnFlashConfig(entry.text1, entry.text2);
        case AppEventKind::ShowSourceSettings:
            return proxy.Fire_OnShowSourceSettings();
        case AppEventKind::SoundInputAbort:
            return proxy.Fire_OnSoundInputAbort(static_cast<ULONG>(entry.integer), entry.text1);
        case AppEventKind::ItemAdded:
            return proxy.Fire_OnItemAdded(entry.text1, entry.text2);
        case AppEventKind::ItemRemoved:
            return proxy.Fire_OnItemRemoved(entry.text1);
        case AppEventKind::Event:
            return proxy.Fire_OnEvent(entry.text1, entry.text2, entry.text3);
        case AppEventKind::SetCurrentVideoItem:
            return proxy.SetCurrentVideoItem(entry.item.Get());
    }
    return E_INVALIDARG;
}
