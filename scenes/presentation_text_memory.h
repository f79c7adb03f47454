// Memory kept between the texts of a presentation and of its scenes. A large show's text is tens
// of MB, written at every change and read at every scene a page replaces; fresh pages for it each
// time (their first touch) would cost more than the writing and reading themselves.
#pragma once

#include <string>
#include <utility>

#include "common/xml/xml_dom.h"

struct PresentationTextMemory {
    // The room the presentation's text is written into (UTF-8) before it is decoded; empty
    // between writes.
    std::string written;
    // The document scene configurations are read into, emptied between loads; null until the
    // first.
    haldor::xml::DocumentPtr read;
};

// The kept document, lent to one load for as long as this lives and then given back emptied (its
// memory kept): a load that starts while another holds it makes a document of its own.
class LentTextDocument {
public:
    explicit LentTextDocument(PresentationTextMemory& memory)
        : m_memory(memory), m_document(std::exchange(memory.read, nullptr)) {}
    LentTextDocument(const LentTextDocument&) = delete;
    LentTextDocument& operator=(const LentTextDocument&) = delete;
    ~LentTextDocument() {
        if (m_document != nullptr) {
            m_document->Clear();
            m_memory.read = std::move(m_document);
        }
    }

    // The document, null when none was kept yet: the load makes one, which is then kept.
    haldor::xml::DocumentPtr& Document() { return m_document; }

private:
    PresentationTextMemory& m_memory;
    haldor::xml::DocumentPtr m_document;
};
