#include "common/xml/streamed_element_chain.h"

#include <cstring>

namespace haldor::xml {

StreamedElementChain::StreamedElementChain(const Node& document)
    : m_chain{document.m_node}, m_document(document.m_document) {}

Node StreamedElementChain::Open(std::size_t depth, const std::string& utf8Name) {
    if (depth == 0 || depth > m_chain.size() || depth > static_cast<std::size_t>(kMaxXmlDepth) ||
        (depth == 1 && m_chain.size() > 1)) {
        return Node();
    }
    if (depth == m_chain.size()) {
        const pugi::xml_node made = m_chain.back().append_child(utf8Name.c_str());
        if (!made) {
            return Node();
        }
        m_chain.push_back(made);
        return Node(made, m_document);
    }
    pugi::xml_node& reused = m_chain[depth];
    if (std::strcmp(reused.name(), utf8Name.c_str()) != 0 && !reused.set_name(utf8Name.c_str())) {
        return Node();
    }
    return Node(reused, m_document);
}

}  // namespace haldor::xml
