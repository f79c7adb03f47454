// XML names: what an element or attribute may be called. The DOM refuses to make a node of any
// other name, so a path component or field name can never inject markup into a document.
#pragma once

#include <string_view>

namespace haldor::xml {

// True when `name` is a non-empty XML 1.0 Name (letters, digits and the few punctuation marks
// the standard allows, not starting with a digit, '-' or '.'). Lone surrogates are refused.
bool IsXmlName(std::u16string_view name);

}  // namespace haldor::xml
