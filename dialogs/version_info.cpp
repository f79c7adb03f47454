#include "dialogs/version_info.h"

#include "platform/kernel/system_version.h"
#include "platform/picture/resources.h"
#include "platform/picture/version_query.h"

namespace {

constexpr WORD kVersionResourceId = 1;
constexpr UINT kTranslationBytes = 4;

// The sub-block of `name` in the resource's first translation, language and code page as eight
// hexadecimal digits; Unicode text in the user's language when there is no translation.
CString TextPath(const void* resource, const WCHAR* name) {
    void* translation = nullptr;
    UINT length = 0;
    CString path;
    if (VerQueryValueW(resource, u"\\VarFileInfo\\Translation", &translation, &length) &&
        length == kTranslationBytes) {
        const auto* bytes = static_cast<const BYTE*>(translation);
        path.Format(u"\\StringFileInfo\\%02X%02X%02X%02X\\%s", bytes[1], bytes[0], bytes[3],
                    bytes[2], name);
    } else {
        path.Format(u"\\StringFileInfo\\%04X04B0\\%s", static_cast<UINT>(GetUserDefaultLangID()),
                    name);
    }
    return path;
}

}  // namespace

CString GetVersionInfoString(HMODULE module, const WCHAR* name) {
    CString result;
    if (name == nullptr) {
        return result;
    }
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kVersionResourceId), RT_VERSION);
    const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* resource = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (resource == nullptr) {
        return result;
    }
    void* text = nullptr;
    UINT length = 0;
    if (VerQueryValueW(resource, TextPath(resource, name).GetString(), &text, &length)) {
        // Up to its zero, and never past the length the resource gives it.
        const auto* characters = static_cast<const WCHAR*>(text);
        UINT count = 0;
        while (count < length && characters[count] != 0) {
            ++count;
        }
        result = CString(characters, static_cast<int>(count));
    }
    FreeResource(loaded);
    return result;
}
