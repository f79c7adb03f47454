// Paths as the model writes them reach files here. The model composes paths with '\', as the
// platform it was designed for does; this system's files take '/'. Both are separators.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"

// The path with every '\' turned into '/' ("/opt/haldor\Haldor\HaldorData.xml" becomes
// "/opt/haldor/Haldor/HaldorData.xml"); everything else is kept as it is.
std::u16string NativePath(std::u16string_view path);

namespace haldor::files {

// The file-system form (UTF-8) of a model path, for the file calls. Paths that name nothing on
// this machine fail here rather than reach a file they never meant: a drive form ("C:\x", "c:")
// gives HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), as does an empty path; a network form (two
// leading separators, one of them '\') gives ERROR_BAD_NETPATH; a NUL gives ERROR_INVALID_NAME.
HRESULT FileSystemPath(std::u16string_view path, std::string* native);

}  // namespace haldor::files
