// Paths as text: whether a model path is relative, and its shortest form, worked out from the
// text alone (no file is looked at, so a link in the path is not followed). Both '\' and '/'
// separate.
#pragma once

#include <string>
#include <string_view>

namespace haldor::files {

// The model writes either separator, and both mean the same.
constexpr bool IsPathSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

// A path is absolute when it begins with '/', the root of this machine's file system; any other
// path is relative: the empty one, a drive-letter path, and one that begins with '\', which
// configurations written for the program's folder use for "below this folder".
bool IsRelativePath(std::u16string_view path);

// The path with "." and empty components dropped, each ".." taking away the component before
// it, and '/' between components. A ".." with nothing before it is dropped at the root of an
// absolute path and kept in a relative one. The root alone is "/".
std::u16string CanonicalPath(std::u16string_view path);

}  // namespace haldor::files
