// Backslash paths that address elements and attributes below a document's root element.
//
// A path splits at every backslash; an empty text has no components, and consecutive
// backslashes or one at either end give empty components, which walks skip. A component is an
// element name, optionally followed by one blank and a decimal index N: the N-th child element
// of that name, counted from 0.
#pragma once

#include <string_view>
#include <vector>

#include "common/xml/xml_dom.h"
#include "platform/base/types.h"

namespace haldor::xml {

using XmlPath = std::vector<std::u16string_view>;

// The components of `path`, as views into it; none for a null or empty path.
XmlPath SplitXmlPath(std::u16string_view path);
XmlPath SplitXmlPath(const WCHAR* path);

struct XmlPathStep {
    std::u16string_view name;
    // 0 for the first element of the name: also without an index and for a negative one.
    int index = 0;
};

// Splits a component at its first blank. The text after it reads as a decimal integer: leading
// white space, an optional sign, digits up to the first non-digit (none read as 0), saturating
// at the 32-bit limits.
XmlPathStep ParseXmlPathStep(std::u16string_view component);

// The element reached from `root` by walking `components` (the last one left out with
// `leaveLast`), skipping empty ones: `root` when nothing is left to walk, null when an element
// on the way is missing.
Node FindXmlPathElement(const Node& root, const XmlPath& components, bool leaveLast);

// The attribute named by the last component of `path` on the element the others name below
// `root`: null when the path has no components, its last one is empty or anything is missing.
Node FindXmlPathAttribute(const Node& root, std::u16string_view path);

}  // namespace haldor::xml
