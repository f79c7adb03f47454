// What plug-in contexts answer before plug-in libraries are loaded: this file goes when the
// plug-in host comes. It will walk the module table in key order under the table lock, call
// each library's call export with the arguments unchanged and answer the first non-zero answer.
#include "control/plugins/global_script_context.h"

INT CGlobalScriptContext::CallPlugins(IZorvicScriptDllContext*, BSTR, BSTR*, UINT, BSTR*) {
    return 0;  // no library is loaded, so no plug-in handles the call
}
