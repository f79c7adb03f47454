// Calls the dialog passes on: to the main page's script sinks, to the global script windows, to
// the external workspaces and to the camera sharing service, each under the lock of what it
// reaches.
#include "app/main_dialog.h"
#include "control/automation/external_workspace.h"
#include "htmlui/control_html_dlg.h"
#include "outputs/cameras_share.h"

HRESULT CHaldorDlg::CreateExternalWorkspace(CDuplicationCtx** context, const CString& description) {
    return ::CreateExternalWorkspace(*this, description, context);
}

BOOL CHaldorDlg::HasHandlers(const WCHAR* event) {
    return m_eventHandlers.HasHandlers(event);
}

void CHaldorDlg::RunHandlerScript(const WCHAR* script, const WCHAR* event) {
    m_eventHandlers.RunScript(script, event);
}

void CHaldorDlg::BroadcastToGlobalScripts(const WCHAR* statement) {
    if (statement == nullptr) {
        return;
    }
    CAutoLock lock(&m_scriptLock);
    for (const auto& [name, script] : m_globalScripts) {
        // Each page is handed a copy of its own (the browser call copies the text).
        if (script && script->ScriptWindow().Browser() != nullptr) {
            script->ScriptWindow().ExecuteScript(statement);
        }
    }
}

INT CHaldorDlg::SendToCamerasShare(const CString& name, IUnknown* message) {
    CAutoLock lock(&m_camerasShareLock);
    if (m_camerasShare) {
        m_camerasShare->SendCommand(name, message);
    }
    return 0;
}
