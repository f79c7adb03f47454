#include "common/util/environment_text.h"

#include <string>

#include "platform/environment/environment_variables.h"

bool ExpandEnvironmentText(const CString& text, CString& expanded) {
    const DWORD needed = ExpandEnvironmentStringsW(text, nullptr, 0);
    if (needed == 0) {
        return false;
    }
    std::u16string result(needed, u'\0');
    const DWORD written = ExpandEnvironmentStringsW(text, result.data(), needed);
    if (written == 0 || written > needed) {
        return false;  // the environment changed in between
    }
    expanded = CString(result.c_str());
    return true;
}
