#include "platform/files/native_path.h"

#include <algorithm>

#include "platform/files/path_canonical.h"
#include "platform/text/convert.h"

std::u16string NativePath(std::u16string_view path) {
    std::u16string native(path);
    std::replace(native.begin(), native.end(), u'\\', u'/');
    return native;
}

namespace haldor::files {
namespace {

bool IsDriveForm(std::u16string_view path) {
    // Setting bit 5 folds ASCII capitals to small letters and moves no other character into a-z.
    const char16_t letter = path.size() >= 2 ? static_cast<char16_t>(path[0] | 0x20) : u'\0';
    return letter >= u'a' && letter <= u'z' && path[1] == u':';
}

// "//home/u" is an ordinary path here; only a '\' among the two makes it a network name.
bool IsNetworkForm(std::u16string_view path) {
    return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) &&
           (path[0] == u'\\' || path[1] == u'\\');
}

}  // namespace

HRESULT FileSystemPath(std::u16string_view path, std::string* native) {
    native->clear();
    if (path.find(u'\0') != std::u16string_view::npos) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    }
    if (path.empty() || IsDriveForm(path)) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    if (IsNetworkForm(path)) {
        return HRESULT_FROM_WIN32(ERROR_BAD_NETPATH);
    }
    *native = Utf16ToUtf8(NativePath(path));
    return S_OK;
}

}  // namespace haldor::files
