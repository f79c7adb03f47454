// What a document written as a text stream keeps, shared by every exchange wrapper of it: the
// text written so far and the chain of elements the wrappers stand for.
#pragma once

#include "common/xml/streamed_element_chain.h"
#include "common/xml/xml_text_stream.h"

namespace haldor::xml {

struct StreamedDocument {
    explicit StreamedDocument(const Node& document) : elements(document) {}

    XmlTextStream text;
    StreamedElementChain elements;
};

}  // namespace haldor::xml
