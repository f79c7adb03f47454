#include "htmlui/call_host_context.h"

#include "app/host_context.h"
#include "app/main_dialog.h"
#include "platform/com/com_ptr.h"

HRESULT CallHostContext(CHaldorDlg& mainDialog, const WCHAR* function, const WCHAR* const* texts,
                        UINT count, IZorvicScriptDllContext* callback) {
    // Called without the lock: the call may run long and reach back into the main dialog.
    const ComPtr<IZorvicHostContext> context = mainDialog.GetHostContext();
    if (!context) {
        return E_UNEXPECTED;
    }
    return context->Call(function, texts, count, callback);
}
