// Backslash-separated paths into an audio object's `object` element, ending in an attribute:
// "tag", "custom\name", "effect:volume\config". They split as the XML paths of the path
// documents do (common/xml/xml_path.h), but their element steps differ: a segment "name:id" is
// the child element `name` whose `id` attribute is `id`, since the object holds its effects as
// `effect` elements told apart by id, not by position; a plain segment is the first child
// element of that name. An empty segment is malformed rather than skipped, because writing
// creates the elements a path names.
#pragma once

#include <string_view>

#include "common/xml/xml_dom.h"

namespace haldor::audio {

// The attribute the path names under `root`; null when any part of it is missing or the path
// is malformed (empty, or with an empty segment).
xml::Node FindPathAttribute(const xml::Node& root, std::u16string_view path);

// Sets the attribute, creating the missing elements on the way (a "name:id" segment creates
// `name` with that id). E_INVALIDARG for a malformed path, a name that is no XML name or a value
// holding a NUL.
HRESULT WritePathAttribute(const xml::Node& root, std::u16string_view path,
                           std::u16string_view value);

}  // namespace haldor::audio
