// XML texts compared as trees, for tests: two documents are equal when their elements, in
// document order, have the same names, the same attributes whatever their order, and the same
// text. Test code only.
//
//   EXPECT_EQ(CanonicalXml(actual), CanonicalXml(expected));
//
// A failure then prints both trees in one canonical text, so the difference is easy to find.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/text/convert.h"

namespace haldor::xml::testing {

namespace detail {

inline void AppendCanonical(const pugi::xml_node& node, std::string& out) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        out += node.value();
        return;
    }
    if (node.type() != pugi::node_element) {
        return;
    }
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        attributes.emplace_back(attribute.name(), attribute.value());
    }
    std::sort(attributes.begin(), attributes.end());
    out += '<';
    out += node.name();
    for (const auto& [name, value] : attributes) {
        out += ' ' + name + "=\"" + value + '"';
    }
    out += '>';
    for (const pugi::xml_node& child : node.children()) {
        AppendCanonical(child, out);
    }
    out += "</";
    out += node.name();
    out += '>';
}

}  // namespace detail

// The document's tree in a canonical text: attributes sorted by name, white space between
// elements dropped, values unescaped. A text that is not well-formed gives a text saying so.
inline std::string CanonicalXml(std::u16string_view xml) {
    pugi::xml_document document;
    const std::string utf8 = Utf16ToUtf8(xml);
    const pugi::xml_parse_result parsed =
        document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        return std::string("not well-formed: ") + parsed.description() + ": " + utf8;
    }
    std::string out;
    for (const pugi::xml_node& child : document.children()) {
        detail::AppendCanonical(child, out);
    }
    return out;
}

}  // namespace haldor::xml::testing
