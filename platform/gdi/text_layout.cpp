#include "platform/gdi/text_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_text.h"

namespace gdi_impl {
namespace {

struct TextUnit {
    char32_t ch;
    int source;
    bool underlined;
};

constexpr int kMaxLinePosition = 1 << 30;

bool IsBreakingSpace(char32_t ch) {
    return ch == U' ' || ch == U'\t';
}
bool IsLineBreak(char32_t ch) {
    return ch == U'\r' || ch == U'\n';
}

// UTF-16 to code points (a lone surrogate becomes U+FFFD), with "&" prefixes resolved unless
// DT_NOPREFIX: "&&" is "&", "&x" is an underlined x, a final "&" is dropped.
std::vector<TextUnit> Decode(std::u16string_view text, bool prefixes) {
    std::vector<TextUnit> units;
    units.reserve(text.size());
    bool underlineNext = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int source = static_cast<int>(i);
        char32_t ch = text[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            ch = 0xFFFD;
        }
        if (prefixes && ch == U'&' && !underlineNext) {
            underlineNext = true;
            continue;
        }
        units.push_back(TextUnit{ch, source, underlineNext && ch != U'&'});
        underlineNext = false;
    }
    return units;
}

// Splits at CR LF, CR or LF; no empty paragraph follows a final break.
std::vector<std::vector<TextUnit>> SplitParagraphs(const std::vector<TextUnit>& units) {
    std::vector<std::vector<TextUnit>> paragraphs(1);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!IsLineBreak(units[i].ch)) {
            paragraphs.back().push_back(units[i]);
            continue;
        }
        if (units[i].ch == U'\r' && i + 1 < units.size() && units[i + 1].ch == U'\n') {
            ++i;
        }
        if (i + 1 < units.size()) {
            paragraphs.emplace_back();
        }
    }
    return paragraphs;
}

class LineBuilder {
public:
    LineBuilder(const TextLayoutOptions& options, const AdvanceFunction& advanceOf)
        : options_(options), advanceOf_(advanceOf) {}

    int AdvanceAt(char32_t ch, int x) const {
        std::int64_t advance = advanceOf_(ch);
        if (ch == U'\t' && (options_.format & DT_EXPANDTABS) != 0 && options_.tabWidth > 0) {
            advance = (x / options_.tabWidth + std::int64_t{1}) * options_.tabWidth - x;
        }
        return static_cast<int>(std::clamp<std::int64_t>(advance, 0, kMaxLinePosition));
    }

    // Positions stop growing at kMaxLinePosition, far outside any bitmap, so that absurdly
    // long texts never overflow.
    static int Advanced(int x, int advance) {
        return static_cast<int>(
            std::min<std::int64_t>(std::int64_t{x} + advance, kMaxLinePosition));
    }

    void Append(LaidOutLine& line, const TextUnit& unit) const {
        const int advance = AdvanceAt(unit.ch, line.width);
        line.chars.push_back(
            LaidOutChar{unit.ch, line.width, advance, unit.source, unit.underlined});
        line.width = Advanced(line.width, advance);
    }

    // The width the line would reach with units [first, last) appended.
    int WidthWith(const LaidOutLine& line, const std::vector<TextUnit>& units, std::size_t first,
                  std::size_t last) const {
        int x = line.width;
        for (std::size_t i = first; i < last; ++i) {
            x = Advanced(x, AdvanceAt(units[i].ch, x));
        }
        return x;
    }

    static int EndOf(const LaidOutLine& line) {
        return line.chars.empty() ? 0 : Advanced(line.chars.back().x, line.chars.back().advance);
    }

    static void TrimTrailingSpaces(LaidOutLine& line) {
        while (!line.chars.empty() && IsBreakingSpace(line.chars.back().ch)) {
            line.chars.pop_back();
        }
        line.width = EndOf(line);
    }

    // Breaks before a word that would pass the wrap width, unless it starts the line; the
    // spaces at a break belong to no line.
    void Wrap(const std::vector<TextUnit>& units, std::vector<LaidOutLine>& lines) const {
        LaidOutLine line;
        bool lineHasWord = false;
        std::size_t i = 0;
        while (i < units.size()) {
            if (IsBreakingSpace(units[i].ch)) {
                Append(line, units[i++]);
                continue;
            }
            std::size_t end = i;
            while (end < units.size() && !IsBreakingSpace(units[end].ch)) {
                ++end;
            }
            if (lineHasWord && WidthWith(line, units, i, end) > options_.wrapWidth) {
                TrimTrailingSpaces(line);
                lines.push_back(std::move(line));
                line = LaidOutLine{};
            }
            for (; i < end; ++i) {
                Append(line, units[i]);
            }
            lineHasWord = true;
        }
        lines.push_back(std::move(line));
    }

    // Cuts characters from the end until the rest and "..." fit the wrap width.
    void CutWithEllipsis(LaidOutLine& line) const {
        const int dot = AdvanceAt(U'.', 0);
        while (!line.chars.empty() &&
               std::int64_t{line.width} + 3 * std::int64_t{dot} > options_.wrapWidth) {
            line.chars.pop_back();
            line.width = EndOf(line);
        }
        const int source = line.chars.empty() ? 0 : line.chars.back().source;
        for (int i = 0; i < 3; ++i) {
            line.chars.push_back(LaidOutChar{U'.', line.width, dot, source, false});
            line.width = Advanced(line.width, dot);
        }
    }

private:
    const TextLayoutOptions& options_;
    const AdvanceFunction& advanceOf_;
};

}  // namespace

std::vector<LaidOutLine> LayOutText(std::u16string_view text, const TextLayoutOptions& options,
                                    const AdvanceFunction& advanceOf) {
    const UINT format = options.format;
    const std::vector<TextUnit> units = Decode(text, (format & DT_NOPREFIX) == 0);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool wordBreak = !singleLine && (format & DT_WORDBREAK) != 0;
    const LineBuilder builder(options, advanceOf);

    std::vector<LaidOutLine> lines;
    const std::vector<std::vector<TextUnit>> paragraphs =
        singleLine ? std::vector<std::vector<TextUnit>>{units} : SplitParagraphs(units);
    for (const std::vector<TextUnit>& paragraph : paragraphs) {
        if (wordBreak) {
            builder.Wrap(paragraph, lines);
        } else {
            LaidOutLine line;
            for (const TextUnit& unit : paragraph) {
                builder.Append(line, unit);
            }
            lines.push_back(std::move(line));
        }
        // Only the end of a paragraph is cut with an ellipsis; a wrapped line that is too
        // wide holds one long word, which is clipped instead.
        if (options.ellipsis && lines.back().width > options.wrapWidth) {
            builder.CutWithEllipsis(lines.back());
        }
    }
    return lines;
}

}  // namespace gdi_impl
