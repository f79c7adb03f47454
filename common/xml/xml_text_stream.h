// A document's text written as its elements, attributes and texts arrive, without a tree: how a
// record exchange saves. The text is the one the DOM prints for the same tree (no indentation, no
// declaration, "<a/>" for an element without children, pugixml's escapes), byte for byte.
//
// Text is written in document order: an element's content before its next sibling. The stream
// follows the open elements (the chain from the document element to the element written last)
// and accepts content (text or a new child element) of any open element, which closes the
// elements opened inside it, and an attribute of any open element under a name new there: one
// written after the element's content began is kept aside and moved into its start tag, with any
// others such, when the element closes. Anything else (a write
// to a closed element, a name written twice) breaks the stream: it accepts nothing more, and
// whoever started it writes the records through a tree instead.
//
// Elements are named by the handles the stream gives out as it opens them, each new one never
// given before: a writer holding the handle of an element long closed is told apart from the
// element now open in its place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haldor::xml {

class XmlTextStream {
public:
    using Element = std::uint64_t;
    // No element: the handle of none.
    static constexpr Element kNoElement = 0;

    XmlTextStream();

    // Writes the text into the memory of `room` (its content dropped): a writer that writes a
    // long text again and again hands in the memory of the last one, so that the text takes
    // neither fresh pages nor copies as it grows.
    void WriteInto(std::string room) {
        m_text = std::move(room);
        m_text.clear();
    }

    // The handle of the document node, the parent of the document element.
    static Element Document() { return kDocumentElement; }
    bool IsDocument(Element element) const { return element == kDocumentElement; }
    // The depth of the open `element` (0 for the document), or npos when it is not open.
    std::size_t DepthOf(Element element) const;
    // Whether the open `element` has had a child element.
    bool HasChildElement(Element element) const;

    // A name checked and prepared for writing.
    struct PreparedName {
        const char16_t* data = nullptr;  // where the name's text lay when it was prepared
        std::u16string text;
        std::string utf8;
        std::string opening;  // ` name="`, how an attribute of the name starts
        // The opening's first bytes, padded, so that an opening no longer than this is copied in
        // one move of a fixed size.
        std::array<char, 16> openingHead{};
        std::uint64_t bit = 0;
    };
    // The prepared form of `name`, or null when it is no XML name. Names are remembered by where
    // their text lies (records pass the same text for a field each time) while that text reads
    // the same, so a name is checked and converted once. Valid until the next name is asked for.
    const PreparedName* CheckedName(std::u16string_view name);

    // Opens a new element named `name` (an XML name) as the last child of `parent`, closing
    // the elements open inside `parent`. Its handle; kNoElement, and broken, when `parent` is
    // not open.
    Element OpenElement(Element parent, const PreparedName& name);
    // How a value is given: any UTF-8 text, escaped here, or one known to hold no character
    // that needs escaping (the text of a number or a GUID), copied as it is.
    enum class ValueForm { Text, Plain };

    // Text appended to the content of the open `element` (UTF-8); an empty text writes nothing.
    // False, and broken, when `element` is not open.
    bool Text(Element element, std::string_view text, ValueForm form = ValueForm::Text);
    // Something the stream cannot follow happened to the document.
    void Break() { m_broken = true; }
    bool Broken() const { return m_broken; }

    // ---- A record's field written as an attribute, its value straight into the text ----

    // The attribute name of a record field (its text up to a ':' or the end) as CheckedName
    // prepares it.
    const PreparedName* FieldName(const char16_t* fieldName);
    // Starts the attribute `name` of `element`; the value follows (ValueRoom and ValueEnd, or
    // AppendEscapedValue), then EndAttribute. False, and broken, unless `element` is open and
    // the name new there.
    bool BeginAttribute(Element element, const PreparedName& name);
    // Where the value's next `bytes` bytes are written; ValueEnd takes the end of what was.
    char* ValueRoom(std::size_t bytes) { return Room(bytes); }
    void ValueEnd(const char* end) { m_length = static_cast<std::size_t>(end - m_text.data()); }
    // Appends UTF-16 text, encoded and escaped for an attribute value. False, with nothing
    // appended, when it holds a unit XML cannot hold (xml_text_chars.h).
    bool AppendEscapedValue(std::u16string_view text);
    void EndAttribute() {
        Put('"');
        if (!m_open[m_attributeDepth].startTagOpen) {
            KeepLate(m_attributeDepth, m_attributeOffset);
        }
    }

    // Closes every open element and gives the text; the stream is then empty. Empty when broken.
    std::string Finish();

    // A buffer the writer may convert a value into before handing it over, kept so that values
    // do not each take memory of their own.
    std::string& ValueBuffer() { return m_value; }

private:
    struct OpenElementState {
        Element element;
        bool hasChildElement;
        std::size_t nameOffset;  // where the name stands in m_text, for the end tag
        std::size_t nameLength;
        std::size_t attributesOffset;  // where the start tag's attributes begin in m_text
        std::uint64_t attributeNames;  // one bit per attribute name written (see NameBit)
        std::size_t attributeCount;
        std::size_t startTagEnd;  // where the start tag's '>' stands, once written
        bool startTagOpen;
        // Whether attributes written after the content began wait for the start tag (in
        // m_lateAttributes at the element's depth) until the element closes.
        bool hasLate;
    };

    // Closes the open elements inside the one at `depth` of m_open, and that one's start tag.
    void CloseInside(std::size_t depth);
    void CloseStartTag(OpenElementState& open);
    void CloseElement(std::size_t depth);
    // Takes the attribute written at `attributeOffset` (up to the end) out of the text, kept for
    // the start tag of the open element at `depth`, whose content has begun.
    void KeepLate(std::size_t depth, std::size_t attributeOffset);
    // Puts the attributes kept for the start tag of the open element at `depth` into it, moving
    // the content after it.
    void MoveLateIntoStartTag(std::size_t depth);
    // Whether the start tag of `open`, before `end`, already holds an attribute of that name.
    // A start tag with few attributes is searched; one with more gets a table of its names while
    // it is being written, so that a record with a hundred fields does not search its own tag
    // for each of them.
    bool HasAttribute(const OpenElementState& open, std::string_view name, std::size_t end);
    bool TagHolds(const OpenElementState& open, std::string_view name, std::size_t end) const;
    // Fills the table with the names of the start tag of `open`, which ends at `end`.
    void IndexTag(const OpenElementState& open, std::size_t end);
    void AddTagName(std::uint64_t hash);
    bool HasTagName(std::uint64_t hash) const;
    void ForgetTagNames();

    // The text is m_text's first m_length bytes; the rest is room already made, so that values
    // are written in place.
    char* Room(std::size_t bytes) {
        if (m_text.size() - m_length < bytes) {
            Grow(bytes);
        }
        return m_text.data() + m_length;
    }
    void Grow(std::size_t bytes);
    void Put(std::string_view text);
    void Put(char ch) { *Room(1) = ch, ++m_length; }
    std::string_view Written() const { return {m_text.data(), m_length}; }
    void PutEscapedUtf8(std::string_view text, unsigned char context);

    // Content moved for attributes written late may add up to this many bytes per byte of text
    // (plus the allowance) before the stream gives way to a tree.
    static constexpr std::size_t kMovedBytesPerTextByte = 8;
    static constexpr std::size_t kMovedBytesAllowance = std::size_t{1} << 20;

    // 64 sets (NameSet takes 6 bits) of 4 names each, refilled in turn.
    static constexpr std::size_t kKnownNameSets = 64;
    static constexpr std::size_t kKnownNameWays = 4;
    static constexpr std::size_t kLongestKnownName = 32;
    // The first slot of the set where a name at that address is kept.
    static std::size_t NameSet(const char16_t* data);
    static constexpr Element kDocumentElement = 1;

    static constexpr std::size_t kScannedAttributes = 16;

    std::string m_text;
    std::size_t m_length = 0;
    std::size_t m_bytesMoved = 0;
    // The attribute being written: the depth of its element and where it starts.
    std::size_t m_attributeDepth = 0;
    std::size_t m_attributeOffset = 0;
    // The names of one open start tag by their hashes (open addressing, 0 for a free slot; the
    // size is 0 or a power of two), and the element it is.
    std::vector<std::uint64_t> m_tagNames;
    std::size_t m_tagNameCount = 0;
    Element m_tagNamesOf = kNoElement;
    Element m_lastElement = kDocumentElement;
    std::array<PreparedName, kKnownNameSets * kKnownNameWays> m_knownNames;
    std::array<unsigned char, kKnownNameSets> m_knownNameVictim{};  // the way each set fills next
    PreparedName m_longName;
    std::vector<OpenElementState> m_open;  // m_open[0] is the document
    // The late attributes of the open elements by depth; kept, so that their memory is reused.
    std::vector<std::string> m_lateAttributes;
    std::string m_value;
    bool m_broken = false;
};

// The escapes the DOM prints: in an attribute value '&', '<', '"' and the control characters
// (as "&#NN;"); in text '&', '<', '>' and the controls but tab, line feed and carriage return.
void AppendEscapedAttributeValue(std::string_view value, std::string& out);
void AppendEscapedText(std::string_view text, std::string& out);
// The same from UTF-16 text, encoded and escaped in one pass. False, with `out` as it was, when
// the text holds a unit XML cannot hold (xml_text_chars.h), which the caller leaves out first.
bool AppendEscapedAttributeValue(std::u16string_view value, std::string& out);
bool AppendEscapedText(std::u16string_view text, std::string& out);

}  // namespace haldor::xml
