#include "platform/files/native_path.h"

#include <algorithm>

std::u16string NativePath(std::u16string_view path) {
    std::u16string native(path);
    std::replace(native.begin(), native.end(), u'\\', u'/');
    return native;
}
