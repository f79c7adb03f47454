#include "control/plugins/plugin_path.h"

#include "platform/files/path_canonical.h"

CString ResolvePluginPath(const CString& path, const CString& folder) {
    if (folder.IsEmpty() || !haldor::files::IsRelativePath(path.GetString())) {
        return path;
    }
    CString joined;
    joined.Format(u"%s\\%s", folder, path);
    return CString(haldor::files::CanonicalPath(joined.str()));
}
