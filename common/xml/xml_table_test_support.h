// Whether a loaded table (xml_table.h) holds exactly the nodes of pugixml's tree of the same
// text: node for node in document order, with the same links, kinds, names, values and
// attributes, byte for byte. For the reader's tests and fuzz target only; no test framework.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/xml/xml_table.h"

namespace haldor::xml::testing {

namespace table_detail {

inline bool KindMatches(XmlRowKind kind, pugi::xml_node_type type) {
    switch (kind) {
        case XmlRowKind::kDocument:
            return type == pugi::node_document;
        case XmlRowKind::kElement:
            return type == pugi::node_element;
        case XmlRowKind::kText:
            return type == pugi::node_pcdata;
        case XmlRowKind::kCdata:
            return type == pugi::node_cdata;
        case XmlRowKind::kComment:
            return type == pugi::node_comment;
        case XmlRowKind::kProcessingInstruction:
            return type == pugi::node_pi;
        case XmlRowKind::kDeclaration:
            return type == pugi::node_declaration;
    }
    return false;
}

}  // namespace table_detail

// Empty when `table` equals the tree of `document`; otherwise what differs first.
inline std::string TableDifference(const XmlTable& table, const pugi::xml_document& document) {
    // The tree's nodes in document order, without recursion.
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node node = document; node;) {
        nodes.push_back(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
        }
        node = node ? node.next_sibling() : pugi::xml_node();
    }
    if (nodes.size() != table.rows.size()) {
        return "the tree has " + std::to_string(nodes.size()) + " nodes, the table " +
               std::to_string(table.rows.size()) + " rows";
    }
    std::unordered_map<const void*, std::uint32_t> rowOf;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        rowOf[nodes[i].internal_object()] = static_cast<std::uint32_t>(i);
    }
    const auto row = [&rowOf](pugi::xml_node node) {
        return node ? rowOf.at(node.internal_object()) : kNoRow;
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const pugi::xml_node node = nodes[i];
        const XmlRow& r = table.rows[i];
        const std::string at = "row " + std::to_string(i) + " (" + node.name() + "): ";
        int depth = 0;
        for (pugi::xml_node up = node; up; up = up.parent()) {
            depth += up.type() == pugi::node_element ? 1 : 0;
        }
        if (!table_detail::KindMatches(r.kind, node.type())) {
            return at + "kind";
        }
        if (r.parent != row(node.parent()) || r.firstChild != row(node.first_child()) ||
            r.nextSibling != row(node.next_sibling()) || r.depth != depth) {
            return at + "links or depth";
        }
        if (r.Name() != std::string_view(node.name())) {
            return at + "name " + std::string(r.Name());
        }
        if (r.Value() != std::string_view(node.value())) {
            return at + "value " + std::string(r.Value()) + " against " + node.value();
        }
        std::uint32_t attribute = r.firstAttribute;
        std::uint32_t count = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute(), ++count) {
            if (count == r.attributeCount) {
                return at + "more attributes in the tree";
            }
            const XmlAttributeRow& ar = table.attributes.at(attribute + count);
            if (ar.Name() != std::string_view(a.name()) ||
                ar.Value() != std::string_view(a.value())) {
                return at + "attribute " + a.name() + "=" + a.value() + " against " +
                       std::string(ar.Name()) + "=" + std::string(ar.Value());
            }
        }
        if (count != r.attributeCount) {
            return at + "more attributes in the table";
        }
    }
    return {};
}

}  // namespace haldor::xml::testing
