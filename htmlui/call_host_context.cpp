#include "htmlui/call_host_context.h"

#include "app/host_context.h"
#include "app/main_dialog.h"
#include "platform/com/com_ptr.h"

HRESULT CallHostContext(CHaldorDlg& mainDialog, const WCHAR* function, const WCHAR* const* texts,
                        UINT count, IZorvicScriptDllContext* callback) {
    ComPtr<IZorvicHostContext> context;
    {
        CAutoLock hold(&mainDialog.m_hostContextLock);
        context = mainDialog.m_hostContext;
    }
    if (!context) {
        return E_UNEXPECTED;
    }
    return context->Call(function, texts, count, callback);
}
