// The exchange of one packed settings attribute, shared by the item and source records.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/text/cstring.h"

// Saving writes the text `format` gives, when `write`. Reading hands `parse` the attribute's
// text (empty when the attribute is empty); without the attribute it hands it the empty text
// when `parseWhenAbsent`, and otherwise leaves the group as the single attributes set it:
// formatting those values and parsing them again would give them back.
template <class Format, class Parse>
void ExchangePacked(CXMLSerializeNode& node, const WCHAR* name, bool write, bool parseWhenAbsent,
                    Format format, Parse parse) {
    CString text;
    if (!node.loading) {
        if (write) {
            format(text);
            node.GetChild(name, NODE_ATTRIBUTE, false).ExchangeString(text);
        }
        return;
    }
    CXMLSerializeNode attribute = node.GetChild(name, NODE_ATTRIBUTE, false);
    if (attribute.node) {
        attribute.ExchangeString(text);
    } else if (!parseWhenAbsent) {
        return;
    }
    parse(text.GetString());
}
