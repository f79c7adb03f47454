// Loads arbitrary bytes as an XML document and runs path operations on it with paths and
// fragments taken from the same input. Byte 0 chooses: bit 0 the document's encoding (UTF-16
// little-endian, else UTF-8), bit 1 deep or shallow node copies, bit 2 replacing or appending
// the fragment. The rest splits at 0xFF bytes (never part of UTF-8 text) into the document, a
// path, a second path, a value and a fragment.
// Whatever the operations leave must serialise to a text that loads again, and that text must
// survive a second load and save unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/xml/xml_parser.h"
#include "fuzz/fuzz_check.h"
#include "platform/text/convert.h"

namespace {

std::u16string Decode(std::string_view bytes, bool utf16) {
    if (!utf16) {
        return Utf8ToUtf16(bytes);
    }
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return text;
}

std::vector<std::string_view> SplitParts(std::string_view rest, std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t cut = rest.find('\xFF');
        if (cut == std::string_view::npos) {
            break;
        }
        parts.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

// Owns one BSTR answer.
class Answer {
public:
    ~Answer() { SysFreeString(m_text); }
    BSTR* Out() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    std::u16string Str() const { return std::u16string(m_text, SysStringLen(m_text)); }

private:
    BSTR m_text = nullptr;
};

std::u16string SerialiseAfterLoad(const std::u16string& xml) {
    CJXXMLParser parser;
    FuzzCheck(parser.Load(xml.c_str(), false) == S_OK);
    Answer answer;
    FuzzCheck(parser.GetXml(answer.Out()) == S_OK);
    return answer.Str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const std::vector<std::string_view> parts =
        SplitParts(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 5);
    const std::u16string document = Decode(parts[0], (selector & 1) != 0);
    const std::u16string path = Utf8ToUtf16(parts[1]);
    const std::u16string secondPath = Utf8ToUtf16(parts[2]);
    const std::u16string value = Utf8ToUtf16(parts[3]);
    const std::u16string fragment = Utf8ToUtf16(parts[4]);

    CJXXMLParser parser;
    const HRESULT loaded = parser.Load(document.c_str(), false);
    FuzzCheck(loaded == S_OK || loaded == E_INVALIDARG);

    Answer answer;
    const HRESULT read = parser.GetAttribute(path.c_str(), answer.Out(), u"default");
    FuzzCheck(read == S_OK || read == S_FALSE);
    FuzzCheck(parser.GetText(path.c_str(), answer.Out(), nullptr) != E_POINTER);
    parser.CountElements(path.c_str());
    parser.SetAttribute(secondPath.c_str(), value.c_str());
    parser.GetNodeXml(path.c_str(), (selector & 2) != 0, answer.Out(), nullptr);
    if ((selector & 4) != 0) {
        parser.ReplaceXml(secondPath.c_str(), fragment.c_str());
    } else {
        parser.AppendXml(secondPath.c_str(), fragment.c_str());
    }
    parser.SetText(path.c_str(), value.c_str());

    // An empty text is refused before any document is made.
    const HRESULT serialised = parser.GetXml(answer.Out());
    FuzzCheck(serialised == S_OK || (serialised == E_UNEXPECTED && document.c_str()[0] == 0));
    if (parser.GetRootElement()) {
        const std::u16string once = SerialiseAfterLoad(answer.Str());
        FuzzCheck(SerialiseAfterLoad(once) == once);
    }
    return 0;
}
