// Pairs of numbers as the property keys write them: "%d,%d", two decimals and one comma.
#pragma once

#include <array>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

CString FormatNumberPair(const std::array<DWORD, 2>& pair);

// The leading decimal numbers of the first two comma-separated pieces of `text` (0 for a piece
// without one); false, with `numbers` untouched, for a text without a comma. Only the text up to
// the second comma is looked at.
bool ReadNumberPair(const CString& text, std::array<LONG, 2>& numbers);
