#include "app/host_context_cef.h"

HRESULT CreateHostContext(ICefBrowser* /*target*/, IZorvicHostContext** context) {
    if (context == nullptr) {
        return E_POINTER;
    }
    *context = nullptr;
    return E_NOTIMPL;
}
