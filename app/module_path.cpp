#include "app/module_path.h"

#include "platform/module/executable_folder.h"

namespace {

int LastSeparator(const CString& path) {
    const std::u16string_view text(path.GetString(), static_cast<size_t>(path.GetLength()));
    const size_t found = text.find_last_of(u"\\/");
    return found == std::u16string_view::npos ? -1 : static_cast<int>(found);
}

}  // namespace

CString GetModuleFileNameString() {
    const std::u16string name = GetExecutableFileName();
    if (name.empty()) {
        return CString();
    }
    return CString((GetExecutableFolder() + u"\\" + name).c_str());
}

CString GetModuleRelativePath(const CString& modulePath, const WCHAR* name) {
    if (modulePath.IsEmpty() || name == nullptr) {
        return modulePath;
    }
    const int separator = LastSeparator(modulePath);
    if (separator < 0) {
        return CString();
    }
    return modulePath.Left(separator + 1) + name;
}

ModulePathParts SplitModulePath(const CString& modulePath) {
    const int separator = LastSeparator(modulePath);
    if (separator < 0) {
        return {modulePath, modulePath};
    }
    return {modulePath.Left(separator), modulePath.Mid(separator + 1)};
}

bool IsAbsolutePath(const CString& path) {
    if (path.IsEmpty()) {
        return false;
    }
    if (path[0] == u'\\' || path[0] == u'/') {
        return true;
    }
    return path.GetLength() >= 2 && path[1] == u':';
}

CString PathBelowFolder(const CString& folder, const CString& path) {
    if (IsAbsolutePath(path)) {
        return path;
    }
    return folder + u"\\" + path;
}
