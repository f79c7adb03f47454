// Paths as the model writes them reach files here. The model composes paths with '\', as the
// platform it was designed for does; this system's files take '/'. Both are separators.
#pragma once

#include <string>
#include <string_view>

// The path with every '\' turned into '/' ("/opt/haldor\Haldor\HaldorData.xml" becomes
// "/opt/haldor/Haldor/HaldorData.xml"); everything else is kept as it is.
std::u16string NativePath(std::u16string_view path);
