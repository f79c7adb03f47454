// Reads a document's text into a table (xml_table.h) that holds exactly the nodes, attributes and
// values the tree parser of the DOM (xml_dom.cpp) would build from the same text with the DOM's
// options: white-space-only text dropped, the five predefined entities and character references
// decoded, line ends normalised ("\r\n" and "\r" to "\n"), and tabs and line ends in attribute
// values turned into spaces.
//
// The reader never refuses a text; it declines, and the caller parses the text the usual way,
// which then answers or refuses as it always did. It declines whatever it does not take exactly:
// a document type declaration, unknown entities, character references to no character or to
// NUL, text or CDATA outside the document element, a NUL anywhere, anything malformed, nesting
// deeper than `maxDepth`, and a document with no or several top-level elements. So it never takes
// a text the tree parser refuses. It takes UTF-8 only, with or without a byte-order mark.
//
// One pass without recursion; time and memory are linear in the text.
#pragma once

#include "common/xml/xml_table.h"

namespace haldor::xml {

// Fills `table` from `table.text`. False when the reader declines; the rows and attributes are
// then incomplete, and the text untouched.
bool ReadXmlTable(XmlTable& table, int maxDepth);

}  // namespace haldor::xml
