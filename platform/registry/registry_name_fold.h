// Key and value names compare without regard to case: both sides are upper-cased character by
// character with the simple Unicode mappings, as the platform's registry does. Characters outside
// the Basic Multilingual Plane and lone surrogates stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace haldor::registry {

char16_t FoldNameUnit(char16_t unit);
std::u16string FoldName(std::u16string_view name);

}  // namespace haldor::registry
