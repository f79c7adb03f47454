#include "common/xml/xml_text_stream.h"

#include "common/xml/xml_attribute_index.h"
#include "platform/text/convert.h"

namespace haldor::xml {

namespace {

enum : unsigned char {
    kEscapeInText = 1,
    kEscapeInAttribute = 2,
};

// Which bytes each context escapes; every other byte (UTF-8 sequences included) is copied.
struct TextStreamEscapes {
    unsigned char flags[256] = {};
    constexpr TextStreamEscapes() {
        for (int ch = 0; ch < 32; ++ch) {
            flags[ch] = kEscapeInAttribute;
            if (ch != '\t' && ch != '\n' && ch != '\r') {
                flags[ch] |= kEscapeInText;
            }
        }
        flags[static_cast<unsigned char>('&')] = kEscapeInText | kEscapeInAttribute;
        flags[static_cast<unsigned char>('<')] = kEscapeInText | kEscapeInAttribute;
        flags[static_cast<unsigned char>('>')] = kEscapeInText;
        flags[static_cast<unsigned char>('"')] = kEscapeInAttribute;
    }
};
constexpr TextStreamEscapes kTextStreamEscapes;

void AppendEscapedText(std::string_view text, std::string& out, unsigned char context) {
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if ((kTextStreamEscapes.flags[ch] & context) == 0) {
            continue;
        }
        out.append(text.data() + copied, i - copied);
        copied = i + 1;
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default: {
                const char reference[] = {'&', '#', static_cast<char>('0' + ch / 10),
                                          static_cast<char>('0' + ch % 10), ';'};
                out.append(reference, sizeof reference);
            }
        }
    }
    out.append(text.data() + copied, text.size() - copied);
}

}  // namespace

void AppendEscapedAttributeValue(std::string_view value, std::string& out) {
    AppendEscapedText(value, out, kEscapeInAttribute);
}

void AppendEscapedText(std::string_view text, std::string& out) {
    AppendEscapedText(text, out, kEscapeInText);
}

XmlTextStream::XmlTextStream(Element document) {
    m_open.push_back({document, 0, 0, 0, 0, false});
}

std::size_t XmlTextStream::DepthOf(Element element) const {
    for (std::size_t depth = m_open.size(); depth-- > 0;) {
        if (m_open[depth].element == element) {
            return depth;
        }
    }
    return std::string::npos;
}

void XmlTextStream::CloseStartTag(OpenElementState& open) {
    if (open.startTagOpen) {
        m_text += '>';
        open.startTagOpen = false;
    }
}

void XmlTextStream::CloseElement(const OpenElementState& open) {
    if (open.startTagOpen) {
        m_text += "/>";
        return;
    }
    m_text += "</";
    m_text.append(m_text, open.nameOffset, open.nameLength);
    m_text += '>';
}

void XmlTextStream::CloseInside(std::size_t depth) {
    while (m_open.size() > depth + 1) {
        CloseElement(m_open.back());
        m_open.pop_back();
    }
    CloseStartTag(m_open.back());
}

bool XmlTextStream::OpenElement(Element parent, Element element, std::u16string_view name) {
    const std::size_t depth = m_broken ? std::string::npos : DepthOf(parent);
    if (depth == std::string::npos) {
        m_broken = true;
        return false;
    }
    CloseInside(depth);
    m_text += '<';
    const std::size_t nameOffset = m_text.size();
    AppendUtf8(name, m_text);
    m_open.push_back({element, nameOffset, m_text.size() - nameOffset, m_text.size(), 0, true});
    return true;
}

bool XmlTextStream::HasAttribute(const OpenElementState& open, std::string_view name) const {
    // A value's quotes are escaped, so ` name="` is found only where an attribute of that name
    // starts.
    std::string pattern;
    pattern.reserve(name.size() + 3);
    pattern += ' ';
    pattern += name;
    pattern += "=\"";
    return m_text.find(pattern, open.attributesOffset) != std::string::npos;
}

bool XmlTextStream::Attribute(Element element, std::u16string_view name16, std::string_view value) {
    if (m_broken || m_open.size() < 2 || m_open.back().element != element ||
        !m_open.back().startTagOpen) {
        m_broken = true;
        return false;
    }
    OpenElementState& open = m_open.back();
    m_name.clear();
    AppendUtf8(name16, m_name);
    const std::string_view name = m_name;
    // A second write of one name replaces the first in place, which text written in order
    // cannot do. Names rarely share a bit, so the start tag is seldom searched.
    const std::uint64_t nameBit = XmlAttributeIndex::NameBit(name);
    if ((open.attributeNames & nameBit) != 0 && HasAttribute(open, name)) {
        m_broken = true;
        return false;
    }
    open.attributeNames |= nameBit;
    m_text += ' ';
    m_text += name;
    m_text += "=\"";
    AppendEscapedAttributeValue(value, m_text);
    m_text += '"';
    return true;
}

bool XmlTextStream::Text(Element element, std::string_view text) {
    const std::size_t depth = m_broken ? std::string::npos : DepthOf(element);
    if (depth == std::string::npos || depth == 0) {
        m_broken = true;
        return false;
    }
    if (text.empty()) {
        return true;
    }
    CloseInside(depth);
    AppendEscapedText(text, m_text);
    return true;
}

std::string XmlTextStream::Finish() {
    if (m_broken) {
        m_text.clear();
        return {};
    }
    CloseInside(0);
    m_open.resize(1);
    return std::move(m_text);
}

}  // namespace haldor::xml
