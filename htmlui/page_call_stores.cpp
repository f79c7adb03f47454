// The main dialog's two shared text stores, read by name. Their property keys need level 255, so
// a page reads them only at that level: the direct read must not be a way around the dispatcher.
#include "app/locked_text_store.h"
#include "app/main_dialog.h"
#include "htmlui/page_call_functions.h"

namespace {

constexpr UINT kStoreLevel = 255;

HRESULT ReadStore(PageCall& call, LockedTextStore CHaldorDlg::*store, bool lowerCaseName) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    if (call.TrustLevel() < kStoreLevel) {
        return E_ACCESSDENIED;
    }
    CString name(call.Text(0));
    if (lowerCaseName) {
        // The rule the dispatcher lower-cases its keys by, so the store's names are met.
        name.MakeLower();
    }
    CString value;
    {
        LockedTextStore& texts = mainDialog->*store;
        CAutoLock lock(&texts.lock);
        const auto found = texts.values.find(name);
        if (found != texts.values.end()) {
            value = found->second;
        }
    }
    call.SetText(value.GetString());
    return S_OK;
}

}  // namespace

HRESULT GetGlobalProperty(PageCall& call) {
    return ReadStore(call, &CHaldorDlg::m_videoItemProperties, true);
}

HRESULT GetProtectedProperty(PageCall& call) {
    return ReadStore(call, &CHaldorDlg::m_protectedProperties, false);
}
