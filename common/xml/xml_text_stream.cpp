#include "common/xml/xml_text_stream.h"

#include <algorithm>
#include <cstring>

#include "common/xml/utf16_surrogates.h"
#include "common/xml/xml_attribute_index.h"
#include "common/xml/xml_name.h"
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

// Writes the escape of a byte the table marks, giving the end of what it wrote (at most
// kLongestEscape bytes).
constexpr std::size_t kLongestEscape = 6;  // "&quot;"
char* PutEscape(unsigned char ch, char* out) {
    std::string_view escape;
    switch (ch) {
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '>':
            escape = "&gt;";
            break;
        case '"':
            escape = "&quot;";
            break;
        default: {
            const char reference[] = {'&', '#', static_cast<char>('0' + ch / 10),
                                      static_cast<char>('0' + ch % 10), ';'};
            return std::copy(std::begin(reference), std::end(reference), out);
        }
    }
    return std::copy(escape.begin(), escape.end(), out);
}

void AppendEscapedText(std::string_view text, std::string& out, unsigned char context) {
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if ((kTextStreamEscapes.flags[ch] & context) == 0) {
            continue;
        }
        out.append(text.data() + copied, i - copied);
        copied = i + 1;
        char escape[kLongestEscape];
        out.append(escape, static_cast<std::size_t>(PutEscape(ch, escape) - escape));
    }
    out.append(text.data() + copied, text.size() - copied);
}

// Encodes and escapes `text` into `out`, which has room for kLongestEscape bytes per unit. The
// end of what was written, or null at a unit XML cannot hold.
char* PutEscapedUtf16(std::u16string_view text, char* out, unsigned char context) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            if ((kTextStreamEscapes.flags[unit] & context) == 0) {
                *out++ = static_cast<char>(unit);
            } else if (unit >= 0x20 || unit == u'\t' || unit == u'\n' || unit == u'\r') {
                out = PutEscape(static_cast<unsigned char>(unit), out);
            } else {
                return nullptr;
            }
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || (unit >= 0xE000 && unit < 0xFFFE)) {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[++i] - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            return nullptr;  // a lone surrogate, U+FFFE or U+FFFF
        }
    }
    return out;
}

bool AppendEscapedUtf16(std::u16string_view text, std::string& out, unsigned char context) {
    // In pieces, so that the room made for the longest escapes stays small for a long text.
    constexpr std::size_t kPiece = 1024;
    const std::size_t start = out.size();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = std::min(kPiece, text.size() - at);
        // A pair split between pieces is kept whole in the first.
        if (at + length < text.size() && IsHighSurrogate(text[at + length - 1])) {
            ++length;
        }
        const std::size_t written = out.size();
        out.resize(written + kLongestEscape * length);
        const char* end = PutEscapedUtf16(text.substr(at, length), out.data() + written, context);
        if (end == nullptr) {
            out.resize(start);
            return false;
        }
        out.resize(static_cast<std::size_t>(end - out.data()));
        at += length;
    }
    return true;
}

// Names are ASCII almost always: a short one is gathered on the stack and appended at once,
// between `before` and `after`; anything else is converted.
void AppendStreamName(char before, std::u16string_view name, std::string_view after,
                      std::string& out) {
    char gathered[64];
    const std::size_t length = 1 + name.size() + after.size();
    bool ascii = length <= sizeof gathered;
    for (std::size_t i = 0; ascii && i < name.size(); ++i) {
        ascii = name[i] < 0x80;
        gathered[1 + i] = static_cast<char>(name[i]);
    }
    if (!ascii) {
        out += before;
        AppendUtf8(name, out);
        out += after;
        return;
    }
    gathered[0] = before;
    std::copy(after.begin(), after.end(), gathered + 1 + name.size());
    out.append(gathered, length);
}

// A 64-bit hash of a name, never 0 (the free slot of the tag's table).
std::uint64_t TextStreamNameHash(std::string_view name) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char ch : name) {
        hash = (hash ^ static_cast<unsigned char>(ch)) * 0x100000001B3ull;
    }
    return hash | 1;
}

}  // namespace

void AppendEscapedAttributeValue(std::string_view value, std::string& out) {
    AppendEscapedText(value, out, kEscapeInAttribute);
}

void AppendEscapedText(std::string_view text, std::string& out) {
    AppendEscapedText(text, out, kEscapeInText);
}

bool AppendEscapedAttributeValue(std::u16string_view value, std::string& out) {
    return AppendEscapedUtf16(value, out, kEscapeInAttribute);
}

bool AppendEscapedText(std::u16string_view text, std::string& out) {
    return AppendEscapedUtf16(text, out, kEscapeInText);
}

XmlTextStream::XmlTextStream(Element document) {
    m_open.push_back({document, 0, 0, 0, 0, 0, 0, false});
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
        open.startTagEnd = m_text.size();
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
    const std::size_t nameOffset = m_text.size() + 1;
    AppendStreamName('<', name, {}, m_text);
    ForgetTagNames();
    m_open.push_back(
        {element, nameOffset, m_text.size() - nameOffset, m_text.size(), 0, 0, 0, true});
    return true;
}

std::size_t XmlTextStream::KnownNameSet(std::u16string_view name) {
    // The fields of one record lie close together: multiplying spreads neighbouring addresses.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name.data()) ^ name.size();
    return ((address * 0x9E3779B97F4A7C15ull) >> 58) * kKnownNameWays;
}

const XmlTextStream::KnownName* XmlTextStream::FindKnownName(std::u16string_view name) {
    const std::size_t set = KnownNameSet(name);
    for (std::size_t way = 0; way < kKnownNameWays; ++way) {
        const KnownName& slot = m_knownNames[set + way];
        // memcmp: the character traits of char16_t compare a unit at a time.
        if (slot.data == name.data() && slot.text.size() == name.size() &&
            std::memcmp(slot.text.data(), name.data(), name.size() * sizeof(char16_t)) == 0) {
            return &slot;
        }
    }
    return nullptr;
}

bool XmlTextStream::IsWritableName(std::u16string_view name) {
    m_checkedName = FindKnownName(name);
    if (m_checkedName != nullptr) {
        return true;
    }
    if (!IsXmlName(name)) {
        return false;
    }
    if (name.size() <= kLongestKnownName) {
        const std::size_t set = KnownNameSet(name);
        KnownName& slot =
            m_knownNames[set + m_knownNameVictim[set / kKnownNameWays]++ % kKnownNameWays];
        slot.data = name.data();
        slot.text.assign(name);
        slot.opening.clear();
        AppendStreamName(' ', name, "=\"", slot.opening);
        slot.bit = XmlAttributeIndex::NameBit(
            std::string_view(slot.opening).substr(1, slot.opening.size() - 3));
        m_checkedName = &slot;
    }
    return true;
}

const XmlTextStream::KnownName* XmlTextStream::TakeCheckedName(std::u16string_view name) {
    const KnownName* checked = m_checkedName;
    m_checkedName = nullptr;
    if (checked != nullptr && checked->data == name.data() && checked->text.size() == name.size()) {
        return checked;
    }
    return FindKnownName(name);
}

bool XmlTextStream::TagHolds(const OpenElementState& open, std::string_view name,
                             std::size_t end) const {
    // A value's quotes are escaped, so ` name="` is found only where an attribute of that name
    // starts.
    std::string pattern;
    pattern.reserve(name.size() + 3);
    pattern += ' ';
    pattern += name;
    pattern += "=\"";
    const std::string_view tag =
        std::string_view(m_text).substr(open.attributesOffset, end - open.attributesOffset);
    return tag.find(pattern) != std::string_view::npos;
}

bool XmlTextStream::HasAttribute(const OpenElementState& open, std::string_view name,
                                 std::size_t end) {
    if (!open.startTagOpen || open.attributeCount <= kScannedAttributes) {
        return TagHolds(open, name, end);
    }
    if (m_tagNamesOf != open.element) {
        IndexTag(open, end);
    }
    // Two names with one 64-bit hash are as good as never seen; the tag tells.
    return HasTagName(TextStreamNameHash(name)) && TagHolds(open, name, end);
}

void XmlTextStream::IndexTag(const OpenElementState& open, std::size_t end) {
    ForgetTagNames();
    m_tagNamesOf = open.element;
    // Each attribute is ` name="value"`, and no value holds a quote.
    std::size_t at = open.attributesOffset;
    while (at < end) {
        const std::size_t equals = m_text.find('=', at);
        const std::size_t closing = m_text.find('"', equals + 2);
        AddTagName(TextStreamNameHash(std::string_view(m_text).substr(at + 1, equals - at - 1)));
        at = closing + 1;
    }
}

void XmlTextStream::AddTagName(std::uint64_t hash) {
    if (2 * (m_tagNameCount + 1) > m_tagNames.size()) {
        std::vector<std::uint64_t> old = std::move(m_tagNames);
        m_tagNames.assign(old.empty() ? 64 : 2 * old.size(), 0);
        m_tagNameCount = 0;
        for (std::uint64_t kept : old) {
            if (kept != 0) {
                AddTagName(kept);
            }
        }
    }
    const std::size_t mask = m_tagNames.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (m_tagNames[slot] == hash) {
            return;
        }
        if (m_tagNames[slot] == 0) {
            m_tagNames[slot] = hash;
            ++m_tagNameCount;
            return;
        }
    }
}

bool XmlTextStream::HasTagName(std::uint64_t hash) const {
    const std::size_t mask = m_tagNames.size() - 1;
    for (std::size_t slot = hash & mask; m_tagNames[slot] != 0; slot = (slot + 1) & mask) {
        if (m_tagNames[slot] == hash) {
            return true;
        }
    }
    return false;
}

void XmlTextStream::ForgetTagNames() {
    if (m_tagNameCount != 0) {
        std::fill(m_tagNames.begin(), m_tagNames.end(), 0);
        m_tagNameCount = 0;
    }
    m_tagNamesOf = nullptr;
}

bool XmlTextStream::Attribute(Element element, std::u16string_view name16, std::string_view value,
                              ValueForm form) {
    const std::size_t depth = m_broken ? std::string::npos : DepthOf(element);
    if (depth == std::string::npos || depth == 0) {
        m_broken = true;
        return false;
    }
    OpenElementState& open = m_open[depth];
    // Written at the end at once; taken back when it turns out to repeat a name.
    const std::size_t attributeOffset = m_text.size();
    const KnownName* known = TakeCheckedName(name16);
    if (known != nullptr) {
        m_text += known->opening;
    } else {
        AppendStreamName(' ', name16, "=\"", m_text);
    }
    const std::string_view name(m_text.data() + attributeOffset + 1,
                                m_text.size() - attributeOffset - 3);
    // A second write of one name replaces the first in place, which text written in order
    // cannot do. Names rarely share a bit, so the start tag is seldom searched.
    const std::uint64_t nameBit = known != nullptr ? known->bit : XmlAttributeIndex::NameBit(name);
    const std::size_t tagEnd = open.startTagOpen ? attributeOffset : open.startTagEnd;
    if ((open.attributeNames & nameBit) != 0 && HasAttribute(open, name, tagEnd)) {
        m_text.resize(attributeOffset);
        m_broken = true;
        return false;
    }
    open.attributeNames |= nameBit;
    ++open.attributeCount;
    if (m_tagNamesOf == open.element) {
        AddTagName(TextStreamNameHash(name));
    }
    if (form == ValueForm::Plain) {
        m_text += value;
    } else {
        AppendEscapedAttributeValue(value, m_text);
    }
    m_text += '"';
    if (!open.startTagOpen) {
        MoveIntoStartTag(depth, attributeOffset);
    }
    return true;
}

void XmlTextStream::MoveIntoStartTag(std::size_t depth, std::size_t attributeOffset) {
    // A record may write an attribute of its element after the element's children (a scene's
    // transition after its items): it belongs in the start tag, before the content written so
    // far. Moving the content costs its length; should records do that so often that the moves
    // outweigh the text, a tree costs less.
    OpenElementState& open = m_open[depth];
    const std::size_t contentLength = attributeOffset - open.startTagEnd;
    m_bytesMoved += contentLength;
    if (m_bytesMoved > kMovedBytesPerTextByte * m_text.size() + kMovedBytesAllowance) {
        m_broken = true;
        return;
    }
    const std::size_t length = m_text.size() - attributeOffset;
    std::rotate(m_text.begin() + static_cast<std::ptrdiff_t>(open.startTagEnd),
                m_text.begin() + static_cast<std::ptrdiff_t>(attributeOffset), m_text.end());
    open.startTagEnd += length;
    for (std::size_t inner = depth + 1; inner < m_open.size(); ++inner) {
        m_open[inner].nameOffset += length;
        m_open[inner].attributesOffset += length;
        m_open[inner].startTagEnd += length;
    }
}

bool XmlTextStream::Text(Element element, std::string_view text, ValueForm form) {
    const std::size_t depth = m_broken ? std::string::npos : DepthOf(element);
    if (depth == std::string::npos || depth == 0) {
        m_broken = true;
        return false;
    }
    if (text.empty()) {
        return true;
    }
    CloseInside(depth);
    if (form == ValueForm::Plain) {
        m_text += text;
    } else {
        AppendEscapedText(text, m_text);
    }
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
