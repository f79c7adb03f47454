// How the DOM has pugixml parse a text, which the table reader (xml_table_reader.h) matches.
#pragma once

#include <pugixml.hpp>

namespace haldor::xml {

// Comments, processing instructions and the declaration are kept, as the DOM keeps them.
// White-space-only text is dropped (no parse_ws_pcdata). A DOCTYPE is skipped, never processed
// (no parse_doctype), and entity references other than the five predefined ones and character
// references stay literal text.
inline constexpr unsigned kXmlParseOptions =
    pugi::parse_default | pugi::parse_pi | pugi::parse_comments | pugi::parse_declaration;

}  // namespace haldor::xml
