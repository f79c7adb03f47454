#include "dialogs/version_info.h"

#include <string_view>

CString GetVersionInfoString(const WCHAR* name) {
    if (name != nullptr && std::u16string_view(name) == u"FileVersion") {
        // Made from the project version by the build.
        return CString(HALDOR_FILE_VERSION);
    }
    return CString();
}
