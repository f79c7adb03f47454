// A document's text written as its elements, attributes and texts arrive, without a tree: how a
// record exchange saves. The text is the one the DOM prints for the same tree (no indentation, no
// declaration, "<a/>" for an element without children, pugixml's escapes), byte for byte.
//
// Text is written in document order: an element's content before its next sibling. The stream
// follows the open elements (the chain from the document element to the element written last)
// and accepts content (text or a new child element) of any open element, which closes the
// elements opened inside it, and an attribute of any open element under a name new there: one
// written after the element's content began is moved into its start tag. Anything else (a write
// to a closed element, a name written twice) breaks the stream: it accepts nothing more, and
// whoever started it writes the records through a tree instead.
//
// Elements are named by whatever stands for them elsewhere (the DOM's node of the element): the
// stream only compares the handles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace haldor::xml {

class XmlTextStream {
public:
    using Element = const void*;

    // `document` stands for the document node, the parent of the document element.
    explicit XmlTextStream(Element document);

    // Opens `element` (named by a valid XML name) as the last child of `parent`. False, and
    // broken, when `parent` is not open.
    bool OpenElement(Element parent, Element element, std::u16string_view name);
    // How a value is given: any UTF-8 text, escaped here, or one known to hold no character
    // that needs escaping (the text of a number or a GUID), copied as it is.
    enum class ValueForm { Text, Plain };

    // An attribute of `element` (named by a valid XML name) with a value given in UTF-8. False,
    // and broken, unless `element` is open and the name new there.
    bool Attribute(Element element, std::u16string_view name, std::string_view value,
                   ValueForm form = ValueForm::Text);
    // Text appended to the content of the open `element` (UTF-8); an empty text writes nothing.
    // False, and broken, when `element` is not open.
    bool Text(Element element, std::string_view text, ValueForm form = ValueForm::Text);
    // Whether `name` is an XML name, so that the tree would take an attribute of that name.
    // Remembered for the names written lately (records pass the same text for a field each
    // time), which Attribute then writes without converting them again; an Attribute right
    // after this check, of the same unchanged text, does not even look it up again.
    bool IsWritableName(std::u16string_view name);
    // Something the stream cannot follow happened to the document.
    void Break() { m_broken = true; }
    bool Broken() const { return m_broken; }

    // Closes every open element and gives the text; the stream is then empty. Empty when broken.
    std::string Finish();

    // A buffer the writer may convert a value into before handing it over, kept so that values
    // do not each take memory of their own.
    std::string& ValueBuffer() { return m_value; }

private:
    struct OpenElementState {
        Element element;
        std::size_t nameOffset;  // where the name stands in m_text, for the end tag
        std::size_t nameLength;
        std::size_t attributesOffset;  // where the start tag's attributes begin in m_text
        std::uint64_t attributeNames;  // one bit per attribute name written (see NameBit)
        std::size_t attributeCount;
        std::size_t startTagEnd;  // where the start tag's '>' stands, once written
        bool startTagOpen;
    };

    // Closes the open elements inside the one at `depth` of m_open, and that one's start tag.
    void CloseInside(std::size_t depth);
    void CloseStartTag(OpenElementState& open);
    void CloseElement(const OpenElementState& open);
    // The depth in m_open of `element`, or npos when it is not open.
    std::size_t DepthOf(Element element) const;
    // Moves the attribute written at `attributeOffset` (up to the end) into the start tag of the
    // open element at `depth`, whose content has begun.
    void MoveIntoStartTag(std::size_t depth, std::size_t attributeOffset);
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

    // Content moved for attributes written late may add up to this many bytes per byte of text
    // (plus the allowance) before the stream gives way to a tree.
    static constexpr std::size_t kMovedBytesPerTextByte = 8;
    static constexpr std::size_t kMovedBytesAllowance = std::size_t{1} << 20;

    // A name written lately, by where its text lies, with the text it had there (it is used
    // only while the text there reads the same) and what an attribute of it starts with.
    struct KnownName {
        const char16_t* data = nullptr;
        std::u16string text;
        std::string opening;  // ` name="`
        std::uint64_t bit = 0;
    };
    // 64 sets (KnownNameSet takes 6 bits) of 4 names each, refilled in turn.
    static constexpr std::size_t kKnownNameSets = 64;
    static constexpr std::size_t kKnownNameWays = 4;
    static constexpr std::size_t kLongestKnownName = 32;
    // The first slot of the set where a name at that address is kept.
    static std::size_t KnownNameSet(std::u16string_view name);
    const KnownName* FindKnownName(std::u16string_view name);
    // The name IsWritableName checked last when it is `name`, else FindKnownName(name).
    const KnownName* TakeCheckedName(std::u16string_view name);

    static constexpr std::size_t kScannedAttributes = 16;

    std::string m_text;
    std::size_t m_bytesMoved = 0;
    // The names of one open start tag by their hashes (open addressing, 0 for a free slot; the
    // size is 0 or a power of two), and the element it is.
    std::vector<std::uint64_t> m_tagNames;
    std::size_t m_tagNameCount = 0;
    Element m_tagNamesOf = nullptr;
    std::array<KnownName, kKnownNameSets * kKnownNameWays> m_knownNames;
    std::array<unsigned char, kKnownNameSets> m_knownNameVictim{};  // the way each set fills next
    const KnownName* m_checkedName = nullptr;  // what IsWritableName found or filled last
    std::vector<OpenElementState> m_open;      // m_open[0] is the document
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
