#include "control/automation/script_context_proxies.h"

HRESULT CreateHostContextProxy(IHaldorHostContext*, IZorvicHostContext** proxy) {
    if (proxy != nullptr) {
        *proxy = nullptr;
    }
    return E_NOTIMPL;
}
