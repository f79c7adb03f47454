// The input hooks of game control ("game:hook"): the game-input thread, and either the hot-key
// hook thread that posts the desktop's input to it or a script plug-in that hooks input itself.
#include <vector>

#include "app/main_dialog.h"
#include "platform/text/bstr.h"

namespace {

constexpr const WCHAR* kHookAddThread = u"Zorvic.System.HotkeysHookAddThread";
constexpr const WCHAR* kHookRemoveThread = u"Zorvic.System.HotkeysHookRemoveThread";
constexpr const WCHAR* kHookControl = u"Zorvic.System.HotkeysHookControl";
constexpr INT kPluginHookRunning = 8;
constexpr INT kHotKeyHookRunning = 4;

CString FormatUnsigned(DWORD value) {
    CString text;
    text.Format(u"%u", value);
    return text;
}

}  // namespace

void CHaldorDlg::CallHookPlugins(const WCHAR* function, std::initializer_list<CString> arguments) {
    BSTR name = SysAllocString(function);
    std::vector<BSTR> texts;
    texts.reserve(arguments.size());
    for (const CString& argument : arguments) {
        texts.push_back(argument.AllocSysString());
    }
    BSTR result = nullptr;
    // The main dialog has no page script context of its own to hand the plug-ins as caller.
    CallScriptPluginFunction(nullptr, name, texts.data(), static_cast<UINT>(texts.size()), &result,
                             TRUE);
    SysFreeString(result);
    for (BSTR text : texts) {
        SysFreeString(text);
    }
    SysFreeString(name);
}

void CHaldorDlg::SetHookControlTarget(HWND window) {
    const DWORD type = m_gameControl.connection.type;
    if (m_pluginHookThreadId != 0) {
        CString handle;
        handle.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<INT_PTR>(window)));
        CallHookPlugins(kHookControl, {handle, FormatUnsigned(type)});
    } else {
        m_gameHotKeyHookThread.SetControlTarget(window, 0, type);
    }
}

void CHaldorDlg::RemovePluginHookThread() {
    if (m_pluginHookThreadId != 0) {
        CallHookPlugins(kHookRemoveThread, {FormatUnsigned(m_pluginHookThreadId)});
        m_pluginHookThreadId = 0;
    }
}

void CHaldorDlg::StopGameHooks() {
    RemovePluginHookThread();
    StopGameHookThreads();
}

HRESULT CHaldorDlg::SetGameHookMode(INT mode) {
    StopGameHooks();
    if (mode == 0) {
        return S_OK;
    }
    m_gameHookMessageThread.SetHookFlags(mode);
    HRESULT hr = m_gameHookMessageThread.Start();
    if ((mode & CZorvicVesmarHookMsgThr::kPluginHooksInput) == 0) {
        m_gameHotKeyHookThread.SetTargetThreadId(m_gameHookMessageThread.ThreadId());
        if (SUCCEEDED(hr)) {
            hr = m_gameHotKeyHookThread.Start();
        }
    } else if (SUCCEEDED(hr)) {
        m_pluginHookThreadId = m_gameHookMessageThread.ThreadId();
        CallHookPlugins(kHookAddThread, {FormatUnsigned(m_pluginHookThreadId)});
    }
    if (FAILED(hr)) {
        StopGameHooks();
    }
    return hr;
}

INT CHaldorDlg::GameHookMode() {
    return (m_pluginHookThreadId != 0 ? kPluginHookRunning : 0) |
           (m_gameHotKeyHookThread.IsRunning() ? kHotKeyHookRunning : 0);
}
