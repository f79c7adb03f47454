// Conversions between UTF-16 and UTF-8 for whole documents and their values. Markup and numbers
// are ASCII, so runs of ASCII are copied in blocks; everything else goes through the platform's
// converters (platform/text/convert.h), which stay the one place that decodes and encodes UTF-8,
// and the results are the same as theirs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace haldor::xml {

void AppendUtf8(std::u16string_view text, std::string& out);
void AppendUtf16(std::string_view text, std::u16string& out);

// The length of the text's UTF-8 form, and that form written to `out`, which holds that many
// bytes: for a buffer that must be sized before it is filled.
std::size_t Utf8Length(std::u16string_view text);
void WriteUtf8(std::u16string_view text, char* out);

// Converts UTF-8 that arrives in pieces cut anywhere, even inside a character, as a writer hands
// out a serialised document; the result is that of converting the whole text at once.
class Utf16Appender {
public:
    explicit Utf16Appender(std::u16string& out) : m_out(out) {}

    void Append(std::string_view piece);
    // Converts what is still held back; call once after the last piece.
    void Finish();

private:
    std::u16string& m_out;
    std::string m_pending;  // a last character that may continue in the next piece
};

inline std::string ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(text, out);
    return out;
}

inline std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    AppendUtf16(text, out);
    return out;
}

}  // namespace haldor::xml
