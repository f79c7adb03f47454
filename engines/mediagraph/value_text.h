// Conversions the engine's value operations share: texts to numbers by the program's rule (the
// leading number, 0 when none), numbers to texts, and texts out as new BSTRs.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/text/bstr.h"

namespace haldor::mediagraph {

LONGLONG LeadingNumber(std::u16string_view text);
std::u16string NumberText(LONGLONG value);
std::string HexText(ULONGLONG value);
// S_OK with a new BSTR of the text in *out; E_OUTOFMEMORY (and null) when it cannot be made.
HRESULT NewBstr(std::u16string_view text, BSTR* out);
// ASCII letters lowered: value names and paths compare without regard to case.
std::u16string LowerCase(std::u16string_view text);
// The text of a possibly null wide string.
std::u16string TextOf(const WCHAR* text);

}  // namespace haldor::mediagraph
