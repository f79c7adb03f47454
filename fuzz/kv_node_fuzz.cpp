// Parses arbitrary bytes as a name=value list text. The first byte chooses the encoding of the
// rest (bit 0: UTF-16 little-endian, else UTF-8) and, with its other bits, the start position.
// Whatever parses must write back to a text that parses to the same tree and is written again
// unchanged; escaping must always be undone by unescaping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings/kv_node.h"
#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"

namespace {

CString DecodeText(const std::uint8_t* data, std::size_t size, bool utf16) {
    if (!utf16) {
        return CString(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    }
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return CString(std::move(text));
}

bool SameTree(const KvNode& a, const KvNode& b) {
    if (a.name != b.name || a.value != b.value || a.children.size() != b.children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!SameTree(a.children[i], b.children[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool utf16 = (data[0] & 1) != 0;
    const CString text = DecodeText(data + 1, size - 1, utf16);
    // Mostly 0, sometimes inside the text, sometimes just past its end.
    const int start = (data[0] >> 1) % (text.GetLength() + 2);

    KvNode node;
    int pos = start;
    const HRESULT hr = node.Parse(text, pos);
    FuzzCheck(hr == S_OK || hr == E_INVALIDARG);
    if (start <= text.GetLength()) {
        FuzzCheck(pos >= start && pos <= text.GetLength());
    }

    if (hr == S_OK) {
        CString written;
        FuzzCheck(node.Write(written) == S_OK);
        KvNode reparsed;
        int end = 0;
        FuzzCheck(reparsed.Parse(written, end) == S_OK);
        FuzzCheck(end == written.GetLength());
        FuzzCheck(SameTree(node, reparsed));
        CString rewritten;
        reparsed.Write(rewritten);
        FuzzCheck(rewritten == written);

        // Paths taken from the text must not disturb a lookup.
        CString value;
        node.GetString(text.GetString(), value, nullptr);
    }

    CString escaped;
    CString unescaped;
    KvEscape(escaped, text);
    KvUnescape(unescaped, escaped);
    FuzzCheck(unescaped == text);
    return 0;
}
