#include "control/plugins/plugin_version.h"

#include "control/plugins/plugin_path.h"
#include "platform/module/library_version.h"

BOOL GetScriptPluginVersion(const CString& library, const CString& pluginFolder, CString* text) {
    std::u16string version;
    const DWORD error = haldor::module::ReadLibraryVersion(
        ResolvePluginPath(library, pluginFolder).str(), &version);
    if (error != ERROR_SUCCESS) {
        text->Format(u"load error %u", error);
        return FALSE;
    }
    *text = CString(std::move(version));
    return TRUE;
}
