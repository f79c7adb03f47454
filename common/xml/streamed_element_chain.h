// The tree a document keeps while it is written as a text stream (xml_text_stream.h): the chain
// of the elements open at the time, one element per depth, each reused by every element written
// at its depth. Writers of the stream hold nodes of it, so that a record being saved still finds
// its element's ancestors and their names (as a scene finds how deeply it is nested) without a
// tree of every element written. Nothing else is kept: a node stands for whichever element is
// open at its depth now, under elements at the other depths that may no longer be open; the
// stream's handles tell the elements apart. Nodes are never removed, so every node handed out
// stays valid while the document lives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "common/xml/xml_dom.h"

namespace haldor::xml {

class StreamedElementChain {
public:
    // `document` is the document node of a document without elements.
    explicit StreamedElementChain(const Node& document);

    // The node standing for a new element named `utf8Name` (an XML name) at `depth` (1 for the
    // document element) under the one standing at depth - 1. Null where a tree refuses the
    // element too: a second document element, or one deeper than kMaxXmlDepth; also for a
    // depth past the chain's end and when memory runs out.
    Node Open(std::size_t depth, const std::string& utf8Name);

private:
    std::vector<pugi::xml_node> m_chain;  // m_chain[0] is the document node
    const Document* m_document;
};

}  // namespace haldor::xml
