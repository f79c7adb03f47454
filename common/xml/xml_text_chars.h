// The characters an XML 1.0 document can hold in its texts, and texts cut down to them.
//
// XML 1.0 has no form for NUL, for the other C0 controls but tab, line feed and carriage return,
// for U+FFFE and U+FFFF, or for a surrogate without its partner: not even a character reference
// may name them. A model text holding one (a script property a page stored, a name pasted from
// elsewhere) therefore cannot be written as it is. Writers leave such units out, so that the rest
// of the text and the rest of the document are still written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace haldor::xml {

// The text with every unit XML 1.0 cannot hold left out, and how many were left out. Without
// any (the usual case) the result is `text` itself; otherwise it is a view of `storage`.
std::u16string_view XmlWritableText(std::u16string_view text, std::u16string& storage,
                                    std::size_t& leftOut);

}  // namespace haldor::xml
