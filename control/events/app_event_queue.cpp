#include "control/events/app_event_queue.h"

#include "common/util/text_escape.h"

AppEventQueue::AppEventQueue(CHaldorDlg* owner) : m_owner(owner) {}

AppEventQueue::~AppEventQueue() = default;

AppEventQueueEntry::~AppEventQueueEntry() {
    SysFreeString(text1);
    SysFreeString(text2);
    SysFreeString(text3);
}

void AppEventQueue::SetPageHost(ShellPageHost* host) { m_pageHost = host; }

bool AppEventQueue::IsPageAttached() {
    return m_owner != nullptr && m_pageHost != nullptr && m_pageHost->IsPageReady(CString());
}

HRESULT AppEventQueue::RunPageScript(const CString& script) {
    return m_pageHost != nullptr ? m_pageHost->RunScript(CString(), script) : E_UNEXPECTED;
}

HRESULT AppEventQueue::PostAppOnEvent(const WCHAR* name, const WCHAR* argument1,
                                      const WCHAR* argument2) {
    if (IsPageAttached()) {
        CString a, b, c;
        EscapeScriptString(a, name);
        EscapeScriptString(b, argument1);
        EscapeScriptString(c, argument2);
        CString script;
        script.Format(u"AppOnEvent('%s', '%s', '%s');", a.GetString(), b.GetString(),
                      c.GetString());
        RunPageScript(script);
    }
    return S_OK;
}
