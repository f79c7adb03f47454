// Where the program is, how it was configured, and its restart with administrator rights. The
// configuration text and the restart are for trusted pages only: the first holds every setting
// the program started with, the second starts a more powerful copy of it.
#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "app/relaunch_elevated.h"
#include "app/script_dll_property_bag.h"
#include "htmlui/page_call_functions.h"
#include "platform/mfc/win_app.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr UINT kTrustedLevel = 255;

// The text the main dialog's script property bag gives through `read`, or, without a bag, the
// one the application kept from its start (empty where no application runs).
HRESULT AnswerStartText(PageCall& call, HRESULT (IZorvicScriptDllPropertyBag::*read)(BSTR*),
                        const CString& (*kept)(const CHaldorApp&), bool trustedOnly) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (trustedOnly && call.TrustLevel() < kTrustedLevel) {
        return E_ACCESSDENIED;
    }
    if (IZorvicScriptDllPropertyBag* bag = mainDialog->m_scriptPropertyBag.Get()) {
        BSTR text = nullptr;
        const HRESULT hr = (bag->*read)(&text);
        if (FAILED(hr)) {
            return hr;
        }
        call.SetText(text != nullptr ? text : u"");
        SysFreeString(text);
        return S_OK;
    }
    const CHaldorApp* app = CHaldorApp::Running();
    call.SetText(app != nullptr ? kept(*app).GetString() : u"");
    return S_OK;
}

}  // namespace

HRESULT AppGetConfig(PageCall& call) {
    return AnswerStartText(
        call, &IZorvicScriptDllPropertyBag::GetAppConfiguration,
        [](const CHaldorApp& app) -> const CString& { return app.m_appConfigTexts.configuration; },
        true);
}

HRESULT AppGetPath(PageCall& call) {
    return AnswerStartText(
        call, &IZorvicScriptDllPropertyBag::GetFolder,
        [](const CHaldorApp& app) -> const CString& { return app.m_moduleFolder; }, false);
}

HRESULT AppGetPathName(PageCall& call) {
    return AnswerStartText(
        call, &IZorvicScriptDllPropertyBag::GetModulePath,
        [](const CHaldorApp& app) -> const CString& { return app.m_modulePath; }, false);
}

HRESULT AppRestartAsAdmin(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (call.TrustLevel() < kTrustedLevel) {
        return E_ACCESSDENIED;
    }
    const CHaldorApp* app = CHaldorApp::Running();
    if (app == nullptr) {
        return E_UNEXPECTED;
    }
    const HRESULT started = RelaunchElevated(app->m_modulePath, app->CommandLineText());
    if (started == 0) {
        PostMessageW(mainDialog->m_hWnd, WM_QUIT, 0, 0);
    }
    call.SetInteger(started);
    return S_OK;
}
