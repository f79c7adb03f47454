#include "common/xml/xml_table_reader.h"

#include <array>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace haldor::xml {
namespace xml_table_reader {

// Byte classes, as the tree parser tells characters apart: names start with a letter, '_', ':'
// or any byte beyond ASCII and go on with those, digits, '-' and '.'.
enum : std::uint8_t {
    kSpace = 1,       // '\t', '\n', '\r', ' '
    kNameStart = 2,   //
    kNameByte = 4,    //
    kTextStop = 8,    // '\0', '<', '&', '\r': where a text ends or needs decoding
    kValueStop = 16,  // '\0', '&', '\t', '\n', '\r', '"', '\'': the same in an attribute value
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || c == '_' || c == ':' || c >= 0x80) {
            classes[c] |= kNameStart | kNameByte;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            classes[c] |= kNameByte;
        }
    }
    for (int c : {'\t', '\n', '\r', ' '}) {
        classes[c] |= kSpace;
    }
    for (int c : {'\0', '<', '&', '\r'}) {
        classes[c] |= kTextStop;
    }
    for (int c : {'\0', '&', '\t', '\n', '\r', '"', '\''}) {
        classes[c] |= kValueStop;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

inline bool Is(char c, std::uint8_t kind) {
    return (kClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

// Values and texts are most of a document's bytes, so their scans test sixteen bytes at once
// where they can: `Found`(block) marks the bytes that may stop the scan.
#if defined(__SSE2__)
template <class Found>
[[gnu::always_inline]] inline const char* SkipBlocks(const char* in, const char* end, Found found) {
    while (end - in >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (const int mask = _mm_movemask_epi8(found(block)); mask != 0) {
            return in + __builtin_ctz(static_cast<unsigned>(mask));
        }
        in += 16;
    }
    return in;
}
#endif

// The first byte from `in` on that ends an attribute value or needs decoding in it (a quote of
// either kind, '&', '\t', '\n', '\r', or the NUL after the text); `closed` tells whether it is
// `quote`, which closes the value. Most values end at the first byte the blocks stop at, which
// the blocks' own test then shows to be the quote, without the byte being read and classed again.
[[gnu::always_inline]] inline const char* SkipValueBytes(const char* in, const char* end,
                                                         char quote, bool& closed) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8(quote);
    const __m128i ampersands = _mm_set1_epi8('&');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (end - in >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const auto atQuote =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quotes)));
        // Bytes up to 0x1F are those the maximum leaves at 0x1F.
        const auto atOther = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, ampersands),
                         _mm_cmpeq_epi8(_mm_max_epu8(block, control), control))));
        if (const unsigned stops = atQuote | atOther; stops != 0) {
            in += __builtin_ctz(stops);
            if ((atQuote & stops & (0u - stops)) != 0) {
                closed = true;
                return in;
            }
            break;  // from there on byte by byte
        }
        in += 16;
    }
#endif
    while (!Is(*in, kValueStop)) {
        ++in;
    }
    closed = *in == quote;
    return in;
}

// The first byte from `in` on that ends a text or needs decoding in it ('<', '&', '\r', or a
// NUL: the one after the text, or one in it).
[[gnu::always_inline]] inline const char* SkipTextBytes(const char* in, const char* end) {
#if defined(__SSE2__)
    const __m128i opens = _mm_set1_epi8('<');
    const __m128i ampersands = _mm_set1_epi8('&');
    const __m128i returns = _mm_set1_epi8('\r');
    const __m128i nuls = _mm_setzero_si128();
    in = SkipBlocks(in, end, [&](__m128i block) {
        return _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, opens), _mm_cmpeq_epi8(block, ampersands)),
            _mm_or_si128(_mm_cmpeq_epi8(block, returns), _mm_cmpeq_epi8(block, nuls)));
    });
#endif
    while (!Is(*in, kTextStop)) {
        ++in;
    }
    return in;
}

// The first byte in [in, end) that decoding may change ('&', '\t', '\n', '\r'; other bytes
// below 0x20 stop it too and are kept as they are), or `end`.
[[gnu::always_inline]] inline const char* SkipPlainBytes(const char* in, const char* end) {
#if defined(__SSE2__)
    const __m128i ampersands = _mm_set1_epi8('&');
    const __m128i control = _mm_set1_epi8(0x1F);
    in = SkipBlocks(in, end, [&](__m128i block) {
        return _mm_or_si128(_mm_cmpeq_epi8(block, ampersands),
                            _mm_cmpeq_epi8(_mm_max_epu8(block, control), control));
    });
#endif
    while (in != end && *in != '&' && static_cast<unsigned char>(*in) > 0x1F) {
        ++in;
    }
    return in;
}

// The first byte from `in` on that no name holds. Names are short, so they are walked a byte
// at a time, four to a test while they last.
[[gnu::always_inline]] inline const char* SkipNameBytes(const char* in) {
    while (Is(in[0], kNameByte) && Is(in[1], kNameByte) && Is(in[2], kNameByte) &&
           Is(in[3], kNameByte)) {
        in += 4;
    }
    while (Is(*in, kNameByte)) {
        ++in;
    }
    return in;
}

// The UTF-8 form of a character reference's value, for the values the reader takes.
char* WriteCodePoint(std::uint32_t code, char* out) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Decodes the reference at `in` (at its '&') to `out`, moving both past it. False for anything
// but the five predefined entities and a character reference to a character other than NUL
// (the tree parser leaves those as they are, or writes what is no UTF-8).
bool DecodeReference(const char*& in, char*& out) {
    static constexpr struct {
        std::string_view entity;
        char character;
    } kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    if (in[1] != '#') {
        for (const auto& [entity, character] : kEntities) {
            // Compared a byte at a time, in line: the text ends in a NUL, which no entity holds,
            // so the comparison stops in it.
            std::size_t same = 1;
            while (same < entity.size() && in[same] == entity[same]) {
                ++same;
            }
            if (same == entity.size()) {
                *out++ = character;
                in += entity.size();
                return true;
            }
        }
        return false;
    }
    const bool hex = in[2] == 'x';
    const char* digit = in + (hex ? 3 : 2);
    std::uint64_t code = 0;
    int digits = 0;
    for (; *digit != ';'; ++digit, ++digits) {
        const char c = *digit;
        unsigned value = 0;
        if (c >= '0' && c <= '9') {
            value = static_cast<unsigned>(c - '0');
        } else if (hex && (c | ' ') >= 'a' && (c | ' ') <= 'f') {
            value = static_cast<unsigned>((c | ' ') - 'a' + 10);
        } else {
            return false;
        }
        // Sixteen digits cannot overflow; more are not worth taking.
        if (digits == 16) {
            return false;
        }
        code = code * (hex ? 16 : 10) + value;
    }
    if (digits == 0 || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return false;
    }
    out = WriteCodePoint(static_cast<std::uint32_t>(code), out);
    in = digit + 1;
    return true;
}

class Reader {
public:
    Reader(XmlTable& table, int maxDepth)
        : m_table(table),
          m_in(table.text.View().data()),
          m_end(m_in + table.text.View().size()),
          m_maxDepth(maxDepth) {}

    bool Read();

private:
    struct Open {
        std::uint32_t row;
        std::uint32_t lastChild;
        std::uint16_t depth;  // the row's
        // The name the element's last child element keeps (see SiblingName), and its row.
        const char* lastElementName = nullptr;
        std::uint32_t lastElementNameLength = 0;
        std::uint32_t lastElement = kNoRow;
    };

    // The bytes a new child element of the innermost open element keeps as its name: those of
    // its previous sibling element when the names are equal, so that every run of siblings of
    // one name shares its first one's. The exchange walks sibling chains comparing names, and
    // one shared place stays in the cache where the elements' own places in the text do not.
    const char* SiblingName(const char* name, std::uint32_t nameLength);

    // A new row of that kind and name, the last child of the innermost open element (or the
    // document).
    std::uint32_t AddRow(XmlRowKind kind, const char* name = nullptr,
                         std::uint32_t nameLength = 0);
    void SkipSpace() {
        while (Is(*m_in, kSpace)) {
            ++m_in;
        }
    }
    // At the byte after '<'.
    bool ReadMarkup();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadQuestion();
    bool ReadExclamation();
    // From `from` (where the text starts) up to the next '<'.
    bool ReadText(const char* from);
    // White space and attributes from the reader's place up to the first byte that starts
    // neither; values must end before `limit` (at most the text's end). False for a malformed
    // attribute. `model` is the previous sibling element of the same name (else kNoRow): an
    // element of a list mostly repeats its attribute names in their order, so each attribute is
    // first taken to be named as the model's attribute in its place, which a comparison of the
    // names' bytes confirms without scanning the name. A confirmed name keeps the model's bytes,
    // as a sibling's name does. `*repeated` tells whether every name was the model's, each in
    // its place.
    bool ReadAttributes(const char* limit, std::uint32_t model = kNoRow,
                        bool* repeated = nullptr);
    // Whether the name `modelName` stands at `in`, ending there.
    bool NameRepeatsAt(const char* in, std::string_view modelName) const;
    // Whether one white space character, the name `modelName` and `="` stand at `in` as they
    // stand around the model's name (false when they do not stand so there either).
    bool SpacedNameRepeatsAt(const char* in, std::string_view modelName) const;
    // The content of a comment or CDATA section from the reader's place to `terminator`, which
    // follows it; line ends normalised.
    bool ReadDelimited(XmlRowKind kind, std::string_view terminator);

    // The value [from, to) as the row keeps it: a view of the text, or decoded into the arena.
    enum class Decoding { kNone, kText, kAttribute, kLineEnds };
    bool Keep(const char* from, const char* to, Decoding decoding, const char*& value,
              std::uint32_t& length);

    XmlTable& m_table;
    const char* m_in;
    const char* const m_end;
    const int m_maxDepth;
    std::vector<Open> m_open;
    int m_topElements = 0;
};

std::uint32_t Reader::AddRow(XmlRowKind kind, const char* name, std::uint32_t nameLength) {
    const auto index = static_cast<std::uint32_t>(m_table.rows.size());
    Open& open = m_open.back();
    XmlRow row;
    row.name = name;
    row.nameLength = nameLength;
    row.parent = open.row;
    row.depth = kind == XmlRowKind::kElement ? static_cast<std::uint16_t>(open.depth + 1)
                                             : open.depth;
    row.kind = kind;
    m_table.rows.push_back(row);
    if (open.lastChild == kNoRow) {
        m_table.rows[open.row].firstChild = index;
    } else {
        m_table.rows[open.lastChild].nextSibling = index;
    }
    open.lastChild = index;
    return index;
}

const char* Reader::SiblingName(const char* name, std::uint32_t nameLength) {
    Open& open = m_open.back();
    if (open.lastElementNameLength == nameLength &&
        std::memcmp(open.lastElementName, name, nameLength) == 0) {
        return open.lastElementName;
    }
    open.lastElementName = name;
    open.lastElementNameLength = nameLength;
    return name;
}

bool Reader::Read() {
    // Lengths and row numbers are 32-bit; a text that long goes to the tree parser. A NUL ends
    // the tree parser's scans wherever it stands, so the reader declines a text that holds one:
    // its scans stop at a NUL too, and only the one after the text ends a document it takes.
    const auto size = static_cast<std::size_t>(m_end - m_in);
    if (size >= std::numeric_limits<std::uint32_t>::max() / 2) {
        return false;
    }
    if (std::string_view(m_in, static_cast<std::size_t>(m_end - m_in))
            .starts_with("\xEF\xBB\xBF")) {
        m_in += 3;
    }
    // Room for what documents of this size usually hold, so the tables seldom move on the way:
    // untouched room costs address space only.
    m_table.rows.reserve(size / 32 + 1);
    m_table.attributes.reserve(size / 16);
    m_table.rows.emplace_back();  // the document
    m_open.push_back({0, kNoRow, 0});
    for (;;) {
        if (*m_in == '<') {
            ++m_in;
            if (!ReadMarkup()) {
                return false;
            }
            continue;
        }
        if (*m_in == '\0') {
            break;
        }
        const char* const text = m_in;
        SkipSpace();
        if (*m_in == '<' || *m_in == '\0') {
            continue;  // white space only
        }
        if (m_open.size() == 1 || !ReadText(text)) {
            return false;  // text outside the document element is left out by the tree parser
        }
    }
    return m_in == m_end && m_open.size() == 1 && m_topElements == 1;
}

bool Reader::ReadMarkup() {
    const char c = *m_in;
    if (Is(c, kNameStart)) {
        return ReadStartTag();
    }
    switch (c) {
        case '/':
            return ReadEndTag();
        case '?':
            return ReadQuestion();
        case '!':
            return ReadExclamation();
        default:
            return false;
    }
}

bool Reader::ReadStartTag() {
    if (m_open.size() == 1 && ++m_topElements > 1) {
        return false;
    }
    const std::uint16_t depth = m_open.back().depth;
    if (depth >= m_maxDepth) {
        return false;
    }
    const char* const name = m_in;
    m_in = SkipNameBytes(name);
    const auto nameLength = static_cast<std::uint32_t>(m_in - name);
    const char* const keptName = SiblingName(name, nameLength);
    const std::uint32_t model = keptName != name ? m_open.back().lastElement : kNoRow;
    const std::uint32_t index = AddRow(XmlRowKind::kElement, keptName, nameLength);
    m_open.back().lastElement = index;
    const auto firstAttribute = static_cast<std::uint32_t>(m_table.attributes.size());
    bool repeated = model != kNoRow;
    if (Is(*m_in, kSpace) && !ReadAttributes(m_end, model, &repeated)) {
        return false;
    }
    const bool closed = *m_in == '/';
    if (m_in[closed ? 1 : 0] != '>') {
        return false;
    }
    m_in += closed ? 2 : 1;
    XmlRow& row = m_table.rows[index];
    row.firstAttribute = firstAttribute;
    row.attributeCount = static_cast<std::uint32_t>(m_table.attributes.size()) - firstAttribute;
    row.repeatsNames = repeated && row.attributeCount == m_table.rows[model].attributeCount;
    if (!closed) {
        m_open.push_back({index, kNoRow, static_cast<std::uint16_t>(depth + 1)});
    }
    return true;
}

[[gnu::always_inline]] inline bool Reader::SpacedNameRepeatsAt(const char* in,
                                                               std::string_view modelName) const {
#if defined(__SSE2__)
    // Every attribute name stands after white space, so the model's bytes from the one before
    // its name are white space, the name and, for nearly every attribute, `="`: one or two blocks
    // of sixteen bytes. As many from here lie in the text, and the model's do, as it lies before.
    const std::size_t span = modelName.size() + 3;
    const std::ptrdiff_t blocks = span > 16 ? 2 : 1;
    if (span > 32 || m_end - in < 16 * blocks) {
        return false;
    }
    const char* const model = modelName.data() - 1;
    if (model[span - 2] != '=' || model[span - 1] != '"') {
        return false;
    }
    const auto equalBytes = [](const char* a, const char* b) {
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))));
    };
    if (blocks == 2 && equalBytes(in, model) != 0xFFFFu) {
        return false;
    }
    const std::size_t last = 16 * (blocks - 1);
    const unsigned wanted = (1u << (span - last)) - 1;
    return (equalBytes(in + last, model + last) & wanted) == wanted;
#else
    return false;
#endif
}

[[gnu::always_inline]] inline bool Reader::NameRepeatsAt(const char* in,
                                                         std::string_view modelName) const {
    const std::size_t length = modelName.size();
    // The byte after the name is read too: the text's NUL at the latest.
    if (static_cast<std::size_t>(m_end - in) < length || Is(in[length], kNameByte)) {
        return false;
    }
    const char* const model = modelName.data();
#if defined(__SSE2__)
    // Sixteen bytes at a time: a shorter name in one comparison when sixteen bytes from here lie
    // in the text (the model's then do, as it lies before), a longer one in blocks within it,
    // the last overlapping the one before.
    const auto equalBytes = [](const char* a, const char* b) {
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))));
    };
    if (length >= 16) {
        for (std::size_t at = 0; at + 16 < length; at += 16) {
            if (equalBytes(in + at, model + at) != 0xFFFFu) {
                return false;
            }
        }
        return equalBytes(in + length - 16, model + length - 16) == 0xFFFFu;
    }
    if (m_end - in >= 16) {
        const unsigned wanted = (1u << length) - 1;
        return (equalBytes(in, model) & wanted) == wanted;
    }
#endif
    for (std::size_t at = 0; at < length; ++at) {
        if (in[at] != model[at]) {
            return false;
        }
    }
    return true;
}

bool Reader::ReadAttributes(const char* limit, std::uint32_t model, bool* repeated) {
    // One loop for all of an element's attributes, the most frequent thing in a document.
    std::uint32_t predicted = 0;
    std::uint32_t predictedEnd = 0;
    if (model != kNoRow) {
        predicted = m_table.rows[model].firstAttribute;
        predictedEnd = predicted + m_table.rows[model].attributeCount;
    }
    const char* in = m_in;
    for (;;) {
        const char* name = nullptr;
        std::uint32_t nameLength = 0;
        bool valueOpened = false;
        if (predicted != predictedEnd) {
            // The model's attributes were read before this element's, so the row stays in place
            // while this element's are added.
            const XmlAttributeRow& modelAttribute = m_table.attributes[predicted++];
            if (SpacedNameRepeatsAt(in, modelAttribute.Name())) {
                name = modelAttribute.name;
                nameLength = modelAttribute.nameLength;
                in += nameLength + 3;
                valueOpened = true;
            } else {
                while (Is(*in, kSpace)) {
                    ++in;
                }
                if (NameRepeatsAt(in, modelAttribute.Name())) {
                    name = modelAttribute.name;
                    nameLength = modelAttribute.nameLength;
                    in += nameLength;
                }
            }
        } else {
            while (Is(*in, kSpace)) {
                ++in;
            }
        }
        if (name == nullptr) {
            if (!Is(*in, kNameStart)) {
                m_in = in;
                return true;
            }
            if (repeated != nullptr) {
                *repeated = false;
            }
            name = in;
            in = SkipNameBytes(in);
            nameLength = static_cast<std::uint32_t>(in - name);
        }
        // Mostly `="` follows the name at once (and was taken with it when it repeats); else
        // white space may stand around the '=', and either quote may open the value.
        char quote = '"';
        if (valueOpened || (in[0] == '=' && in[1] == '"')) {
            in += valueOpened ? 0 : 2;
        } else {
            while (Is(*in, kSpace)) {
                ++in;
            }
            if (*in++ != '=') {
                return false;
            }
            while (Is(*in, kSpace)) {
                ++in;
            }
            quote = *in++;
            if (quote != '"' && quote != '\'') {
                return false;
            }
        }
        const char* const value = in;
        bool plain = true;
        for (;; ++in) {
            bool closed = false;
            in = quote == '"' ? SkipValueBytes(in, m_end, '"', closed)
                              : SkipValueBytes(in, m_end, '\'', closed);
            if (closed) {
                break;
            }
            if (*in == '\0') {
                return false;
            }
            // The other quote is a plain character; the rest need decoding.
            plain = plain && (*in == '"' || *in == '\'');
        }
        const char* const valueEnd = in++;
        // The tree parser wants space between attributes.
        if (valueEnd >= limit || Is(*in, kNameStart)) {
            return false;
        }
        if (plain) {
            m_table.attributes.push_back({name, value, nameLength,
                                            static_cast<std::uint32_t>(valueEnd - value)});
            continue;
        }
        const char* decoded = nullptr;
        std::uint32_t decodedLength = 0;
        if (!Keep(value, valueEnd, Decoding::kAttribute, decoded, decodedLength)) {
            return false;
        }
        m_table.attributes.push_back({name, decoded, nameLength, decodedLength});
    }
}

bool Reader::ReadEndTag() {
    if (m_open.size() == 1) {
        return false;
    }
    ++m_in;
    const XmlRow& element = m_table.rows[m_open.back().row];
    if (static_cast<std::size_t>(m_end - m_in) < element.nameLength ||
        std::memcmp(m_in, element.name, element.nameLength) != 0) {
        return false;
    }
    m_in += element.nameLength;
    if (Is(*m_in, kNameByte)) {
        return false;
    }
    SkipSpace();
    if (*m_in != '>') {
        return false;
    }
    ++m_in;
    m_open.pop_back();
    return true;
}

bool Reader::ReadQuestion() {
    ++m_in;
    if (!Is(*m_in, kNameStart)) {
        return false;
    }
    const char* const target = m_in;
    m_in = SkipNameBytes(target);
    const auto targetLength = static_cast<std::uint32_t>(m_in - target);
    // The tree parser takes any case of "xml" for the declaration, which only the top level
    // may hold.
    const bool declaration = targetLength == 3 && (target[0] | ' ') == 'x' &&
                             (target[1] | ' ') == 'm' && (target[2] | ' ') == 'l';
    if (declaration && m_open.size() != 1) {
        return false;
    }
    const std::uint32_t index = AddRow(
        declaration ? XmlRowKind::kDeclaration : XmlRowKind::kProcessingInstruction, target,
        targetLength);
    m_table.rows[index].firstAttribute = static_cast<std::uint32_t>(m_table.attributes.size());
    if (*m_in == '?') {
        if (m_in[1] != '>') {
            return false;
        }
        m_in += 2;
        return true;
    }
    if (!Is(*m_in, kSpace)) {
        return false;
    }
    SkipSpace();
    const std::string_view rest(m_in, static_cast<std::size_t>(m_end - m_in));
    const std::size_t close = rest.find("?>");
    if (close == std::string_view::npos) {
        return false;
    }
    const char* const end = m_in + close;
    if (!declaration) {
        if (std::memchr(m_in, '\0', close) != nullptr) {
            return false;
        }
        XmlRow& row = m_table.rows[index];
        row.value = m_in;
        row.valueLength = static_cast<std::uint32_t>(close);
        m_in = end + 2;
        return true;
    }
    // The declaration holds attributes and white space up to its first "?>".
    if (!ReadAttributes(end) || m_in != end) {
        return false;
    }
    m_table.rows[index].attributeCount =
        static_cast<std::uint32_t>(m_table.attributes.size()) - m_table.rows[index].firstAttribute;
    m_in = end + 2;
    return true;
}

bool Reader::ReadExclamation() {
    ++m_in;
    if (m_in[0] == '-' && m_in[1] == '-') {
        m_in += 2;
        return ReadDelimited(XmlRowKind::kComment, "-->");
    }
    // CDATA at the top level becomes a child of the document there; it is left to the tree
    // parser, as is a document type declaration.
    if (std::strncmp(m_in, "[CDATA[", 7) == 0 && m_open.size() > 1) {
        m_in += 7;
        return ReadDelimited(XmlRowKind::kCdata, "]]>");
    }
    return false;
}

bool Reader::ReadDelimited(XmlRowKind kind, std::string_view terminator) {
    const std::string_view rest(m_in, static_cast<std::size_t>(m_end - m_in));
    const std::size_t length = rest.find(terminator);
    if (length == std::string_view::npos || std::memchr(m_in, '\0', length) != nullptr) {
        return false;
    }
    const std::uint32_t index = AddRow(kind);
    const char* const end = m_in + length;
    const bool plain = std::memchr(m_in, '\r', length) == nullptr;
    XmlRow& row = m_table.rows[index];
    if (!Keep(m_in, end, plain ? Decoding::kNone : Decoding::kLineEnds, row.value,
              row.valueLength)) {
        return false;
    }
    m_in = end + terminator.size();
    return true;
}

bool Reader::ReadText(const char* from) {
    const char* in = from;
    bool plain = true;
    for (;; ++in) {
        in = SkipTextBytes(in, m_end);
        if (*in == '<') {
            break;
        }
        if (*in == '\0') {
            return false;  // the document element is not closed
        }
        plain = false;
    }
    m_in = in;
    const std::uint32_t index = AddRow(XmlRowKind::kText);
    XmlRow& row = m_table.rows[index];
    return Keep(from, m_in, plain ? Decoding::kNone : Decoding::kText, row.value, row.valueLength);
}

bool Reader::Keep(const char* from, const char* to, Decoding decoding, const char*& value,
                  std::uint32_t& length) {
    const auto size = static_cast<std::size_t>(to - from);
    if (decoding == Decoding::kNone) {
        value = from;
        length = static_cast<std::uint32_t>(size);
        return true;
    }
    // Decoding never lengthens a text.
    char* const start = m_table.arena.Allocate(size);
    char* out = start;
    const char* in = from;
    const char lineEnd = decoding == Decoding::kAttribute ? ' ' : '\n';
    while (in != to) {
        // The bytes up to the next one that may change are copied as they are.
        const char* const plainEnd = SkipPlainBytes(in, to);
        std::memcpy(out, in, static_cast<std::size_t>(plainEnd - in));
        out += plainEnd - in;
        in = plainEnd;
        if (in == to) {
            break;
        }
        const char c = *in;
        if (c == '\r') {
            *out++ = lineEnd;
            in += in + 1 != to && in[1] == '\n' ? 2 : 1;
        } else if (c == '&' && decoding != Decoding::kLineEnds) {
            // A reference never holds the quote or '<' that ends its value or text.
            if (!DecodeReference(in, out)) {
                return false;
            }
        } else if ((c == '\n' || c == '\t') && decoding == Decoding::kAttribute) {
            *out++ = ' ';
            ++in;
        } else {
            *out++ = c;
            ++in;
        }
    }
    m_table.arena.Shrink(size - static_cast<std::size_t>(out - start));
    value = start;
    length = static_cast<std::uint32_t>(out - start);
    return true;
}

}  // namespace xml_table_reader

bool ReadXmlTable(XmlTable& table, int maxDepth) {
    table.rows.clear();
    table.attributes.clear();
    return xml_table_reader::Reader(table, maxDepth).Read();
}

}  // namespace haldor::xml
