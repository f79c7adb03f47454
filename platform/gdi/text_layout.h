// Breaking text into lines and placing its characters, as DrawText lays text out: prefixes,
// line breaks, word wrapping, tab stops and end ellipses. Pure arithmetic over advances.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace gdi_impl {

struct LaidOutChar {
    char32_t ch = 0;
    int x = 0;  // from the start of the line
    int advance = 0;
    int source = 0;  // index of its first UTF-16 unit in the text
    bool underlined = false;
};

struct LaidOutLine {
    std::vector<LaidOutChar> chars;
    int width = 0;
};

struct TextLayoutOptions {
    UINT format = 0;        // DT_ flags: prefixes, single line, word break, tabs, end ellipsis
    int wrapWidth = 0;      // the width lines are broken and cut to
    int tabWidth = 0;       // distance between tab stops, with DT_EXPANDTABS
    bool ellipsis = false;  // cut lines with "..." (only when drawing)
};

using AdvanceFunction = std::function<int(char32_t)>;

// At least one line; a text that ends with a line break has no empty line after it.
std::vector<LaidOutLine> LayOutText(std::u16string_view text, const TextLayoutOptions& options,
                                    const AdvanceFunction& advanceOf);

}  // namespace gdi_impl
