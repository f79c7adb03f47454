#include "common/xml/xml_text_stream.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Escapes UTF-8 text, handing `put` the runs copied as they are and the escapes between them.
template <class Put>
void EscapeUtf8(std::string_view text, unsigned char context, Put&& put) {
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if ((kTextStreamEscapes.flags[ch] & context) == 0) {
            continue;
        }
        put(text.substr(copied, i - copied));
        copied = i + 1;
        char escape[kLongestEscape];
        put(std::string_view(escape, static_cast<std::size_t>(PutEscape(ch, escape) - escape)));
    }
    put(text.substr(copied));
}

void AppendEscapedText(std::string_view text, std::string& out, unsigned char context) {
    EscapeUtf8(text, context, [&out](std::string_view run) { out += run; });
}

#if defined(__SSE2__)
// Copies the leading units of `text` that stand for themselves in `context` (printable ASCII
// without the context's escapes), eight at a time, narrowed to bytes; gives how many. Most text a
// record saves is such.
std::size_t PutPlainAsciiUnits(std::u16string_view text, char* out, unsigned char context) {
    const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i firstPrintable = _mm_set1_epi16(0x20);
    const __m128i ampersand = _mm_set1_epi16('&');
    const __m128i less = _mm_set1_epi16('<');
    // The third escape: '"' in an attribute value, '>' in text.
    const __m128i third = _mm_set1_epi16(context == kEscapeInAttribute ? '"' : '>');
    std::size_t done = 0;
    for (; done + 8 <= text.size(); done += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + done));
        const __m128i escaped = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, ampersand), _mm_cmpeq_epi16(units, less)),
            _mm_or_si128(_mm_cmpeq_epi16(units, third), _mm_cmplt_epi16(units, firstPrintable)));
        const __m128i wide = _mm_and_si128(units, notAscii);
        const __m128i plain = _mm_andnot_si128(escaped, _mm_cmpeq_epi16(wide, _mm_setzero_si128()));
        if (_mm_movemask_epi8(plain) != 0xFFFF) {
            break;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(units, units));
    }
    return done;
}
#else
std::size_t PutPlainAsciiUnits(std::u16string_view, char*, unsigned char) {
    return 0;
}
#endif

// Encodes and escapes `text` into `out`, which has room for kLongestEscape bytes per unit. The
// end of what was written, or null at a unit XML cannot hold.
char* PutEscapedUtf16(std::u16string_view text, char* out, unsigned char context) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            if ((kTextStreamEscapes.flags[unit] & context) == 0) {
                // A run of such units is taken by blocks where there are whole ones.
                const std::size_t plain =
                    text.size() - i >= 8 ? PutPlainAsciiUnits(text.substr(i), out, context) : 0;
                if (plain != 0) {
                    out += plain;
                    i += plain - 1;
                } else {
                    *out++ = static_cast<char>(unit);
                }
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

// Encodes and escapes `text` in pieces at the room `makeRoom`(bytes) gives, handing the end of
// each piece to `wrote`: the room made for the longest escapes stays small for a long text.
// False at a unit XML cannot hold.
template <class MakeRoom, class Wrote>
bool PutEscapedPieces(std::u16string_view text, unsigned char context, MakeRoom&& makeRoom,
                      Wrote&& wrote) {
    constexpr std::size_t kPiece = 1024;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = std::min(kPiece, text.size() - at);
        // A pair split between pieces is kept whole in the first.
        if (at + length < text.size() && IsHighSurrogate(text[at + length - 1])) {
            ++length;
        }
        const char* end =
            PutEscapedUtf16(text.substr(at, length), makeRoom(kLongestEscape * length), context);
        if (end == nullptr) {
            return false;
        }
        wrote(end);
        at += length;
    }
    return true;
}

bool AppendEscapedUtf16(std::u16string_view text, std::string& out, unsigned char context) {
    const std::size_t start = out.size();
    const bool written = PutEscapedPieces(
        text, context,
        [&out](std::size_t bytes) {
            const std::size_t written = out.size();
            out.resize(written + bytes);
            return out.data() + written;
        },
        [&out](const char* end) { out.resize(static_cast<std::size_t>(end - out.data())); });
    if (!written) {
        out.resize(start);
    }
    return written;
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

XmlTextStream::XmlTextStream() {
    m_open.push_back({kDocumentElement, false, 0, 0, 0, 0, 0, 0, false, false});
}

void XmlTextStream::Grow(std::size_t bytes) {
    // The string's own growth keeps the copies linear; the room beyond the text is made (and
    // cleared) a piece at a time, so that what is cleared is about the text's length.
    constexpr std::size_t kRoomPiece = std::size_t{16} << 10;
    m_text.resize(m_length + bytes + kRoomPiece);
}

void XmlTextStream::Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    m_length += text.size();
}

std::size_t XmlTextStream::DepthOf(Element element) const {
    for (std::size_t depth = m_open.size(); depth-- > 0;) {
        if (m_open[depth].element == element) {
            return depth;
        }
    }
    return std::string::npos;
}

bool XmlTextStream::HasChildElement(Element element) const {
    const std::size_t depth = DepthOf(element);
    return depth != std::string::npos && m_open[depth].hasChildElement;
}

void XmlTextStream::CloseStartTag(OpenElementState& open) {
    if (open.startTagOpen) {
        open.startTagEnd = m_length;
        Put('>');
        open.startTagOpen = false;
    }
}

void XmlTextStream::CloseElement(std::size_t depth) {
    if (m_open[depth].hasLate) {
        MoveLateIntoStartTag(depth);
    }
    const OpenElementState& open = m_open[depth];
    if (open.startTagOpen) {
        Put("/>");
        return;
    }
    char* out = Room(open.nameLength + 3);  // before the name is read: it may move the text
    *out++ = '<';
    *out++ = '/';
    out = std::copy_n(m_text.data() + open.nameOffset, open.nameLength, out);
    *out = '>';
    m_length += open.nameLength + 3;
}

void XmlTextStream::CloseInside(std::size_t depth) {
    while (m_open.size() > depth + 1) {
        CloseElement(m_open.size() - 1);
        m_open.pop_back();
    }
    CloseStartTag(m_open.back());
}

XmlTextStream::Element XmlTextStream::OpenElement(Element parent, const PreparedName& name) {
    const std::size_t depth = m_broken ? std::string::npos : DepthOf(parent);
    if (depth == std::string::npos) {
        m_broken = true;
        return kNoElement;
    }
    CloseInside(depth);
    m_open[depth].hasChildElement = true;
    Put('<');
    const std::size_t nameOffset = m_length;
    Put(name.utf8);
    ForgetTagNames();
    m_open.push_back(
        {++m_lastElement, false, nameOffset, name.utf8.size(), m_length, 0, 0, 0, true, false});
    return m_lastElement;
}

std::size_t XmlTextStream::NameSet(const char16_t* data) {
    // The fields of one record lie close together: multiplying spreads neighbouring addresses.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(data);
    return ((address * 0x9E3779B97F4A7C15ull) >> 58) * kKnownNameWays;
}

const XmlTextStream::PreparedName* XmlTextStream::CheckedName(std::u16string_view name) {
    const std::size_t set = NameSet(name.data());
    for (std::size_t way = 0; way < kKnownNameWays; ++way) {
        const PreparedName& slot = m_knownNames[set + way];
        // memcmp: the character traits of char16_t compare a unit at a time.
        if (slot.data == name.data() && slot.text.size() == name.size() &&
            std::memcmp(slot.text.data(), name.data(), name.size() * sizeof(char16_t)) == 0) {
            return &slot;
        }
    }
    if (!IsXmlName(name)) {
        return nullptr;
    }
    PreparedName& slot =
        name.size() <= kLongestKnownName
            ? m_knownNames[set + m_knownNameVictim[set / kKnownNameWays]++ % kKnownNameWays]
            : m_longName;
    slot.data = name.data();
    slot.text.assign(name);
    slot.utf8.clear();
    AppendUtf8(name, slot.utf8);
    slot.opening.clear();
    slot.opening += ' ';
    slot.opening += slot.utf8;
    slot.opening += "=\"";
    slot.openingHead.fill('\0');
    std::copy_n(slot.opening.data(), std::min(slot.opening.size(), slot.openingHead.size()),
                slot.openingHead.data());
    slot.bit = XmlAttributeIndex::NameBit(slot.utf8);
    return &slot;
}

const XmlTextStream::PreparedName* XmlTextStream::FieldName(const char16_t* fieldName) {
    const std::size_t set = NameSet(fieldName);
    for (std::size_t way = 0; way < kKnownNameWays; ++way) {
        const PreparedName& slot = m_knownNames[set + way];
        if (slot.data != fieldName) {
            continue;
        }
        // The text there must still be the name, ending where the name did.
        const std::size_t length = slot.text.size();
        std::size_t i = 0;
        while (i < length && fieldName[i] == slot.text[i]) {
            ++i;
        }
        if (i == length && (fieldName[i] == u'\0' || fieldName[i] == u':')) {
            return &slot;
        }
    }
    return CheckedName(FieldBaseName(fieldName));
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
    const auto depth = static_cast<std::size_t>(&open - m_open.data());
    return Written().substr(open.attributesOffset, end - open.attributesOffset).find(pattern) !=
               std::string_view::npos ||
           (open.hasLate && m_lateAttributes[depth].find(pattern) != std::string::npos);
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
    const std::string_view text = Written();
    std::size_t at = open.attributesOffset;
    while (at < end) {
        const std::size_t equals = text.find('=', at);
        const std::size_t closing = text.find('"', equals + 2);
        AddTagName(TextStreamNameHash(text.substr(at + 1, equals - at - 1)));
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
    m_tagNamesOf = kNoElement;
}

bool XmlTextStream::BeginAttribute(Element element, const PreparedName& name) {
    const std::size_t depth = m_broken ? std::string::npos : DepthOf(element);
    if (depth == std::string::npos || depth == 0) {
        m_broken = true;
        return false;
    }
    OpenElementState& open = m_open[depth];
    // A second write of one name replaces the first in place, which text written in order
    // cannot do. Names rarely share a bit, so the start tag is seldom searched.
    const std::size_t tagEnd = open.startTagOpen ? m_length : open.startTagEnd;
    if ((open.attributeNames & name.bit) != 0 && HasAttribute(open, name.utf8, tagEnd)) {
        m_broken = true;
        return false;
    }
    open.attributeNames |= name.bit;
    ++open.attributeCount;
    if (m_tagNamesOf == open.element) {
        AddTagName(TextStreamNameHash(name.utf8));
    }
    m_attributeDepth = depth;
    m_attributeOffset = m_length;
    const std::size_t length = name.opening.size();
    char* out = Room(std::max(length, name.openingHead.size()));
    if (length <= name.openingHead.size()) {
        std::memcpy(out, name.openingHead.data(), name.openingHead.size());
    } else {
        std::memcpy(out, name.opening.data(), length);
    }
    m_length += length;
    return true;
}

bool XmlTextStream::AppendEscapedValue(std::u16string_view text) {
    const std::size_t start = m_length;
    const bool written = PutEscapedPieces(
        text, kEscapeInAttribute, [this](std::size_t bytes) { return Room(bytes); },
        [this](const char* end) { ValueEnd(end); });
    if (!written) {
        m_length = start;
    }
    return written;
}

void XmlTextStream::PutEscapedUtf8(std::string_view text, unsigned char context) {
    EscapeUtf8(text, context, [this](std::string_view run) { Put(run); });
}

void XmlTextStream::KeepLate(std::size_t depth, std::size_t attributeOffset) {
    if (m_lateAttributes.size() <= depth) {
        m_lateAttributes.resize(depth + 1);
    }
    std::string& late = m_lateAttributes[depth];
    if (!m_open[depth].hasLate) {
        late.clear();
        m_open[depth].hasLate = true;
    }
    late.append(m_text, attributeOffset, m_length - attributeOffset);
    m_length = attributeOffset;
}

void XmlTextStream::MoveLateIntoStartTag(std::size_t depth) {
    OpenElementState& open = m_open[depth];
    const std::string& late = m_lateAttributes[depth];
    open.hasLate = false;
    // A record may write an attribute of its element after the element's children (a scene's
    // transition after its items): it belongs in the start tag, before the content. The content
    // moves once for all of them; should records nest such elements so deeply that the moves
    // outweigh the text, a tree costs less.
    const std::size_t contentLength = m_length - open.startTagEnd;
    m_bytesMoved += contentLength;
    if (m_bytesMoved > kMovedBytesPerTextByte * m_length + kMovedBytesAllowance) {
        m_broken = true;
        return;
    }
    const std::size_t length = late.size();
    Room(length);
    char* tagEnd = m_text.data() + open.startTagEnd;
    std::memmove(tagEnd + length, tagEnd, contentLength);
    std::memcpy(tagEnd, late.data(), length);
    m_length += length;
    open.startTagEnd += length;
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
        Put(text);
    } else {
        PutEscapedUtf8(text, kEscapeInText);
    }
    return true;
}

std::string XmlTextStream::Finish() {
    if (!m_broken) {
        CloseInside(0);  // may still break, moving late attributes
    }
    m_open.resize(1);
    if (m_broken) {
        m_text.clear();
        m_length = 0;
        return {};
    }
    m_text.resize(m_length);
    m_length = 0;
    return std::move(m_text);
}

}  // namespace haldor::xml
