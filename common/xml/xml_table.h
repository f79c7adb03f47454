// A loaded document's nodes as a flat table, which the reader (xml_table_reader.h) builds from
// the document's text in one pass. Reading a loaded document is what the record exchange does
// most, and a table answers it without building a linked tree of nodes: rows in document order
// linked by index, each element's attributes side by side, names and values as views of the text
// (or, where a value needed decoding, of the table's arena). A document that is changed turns
// into a tree instead (xml_dom.h); the table then only keeps the text and the arena alive, since
// views handed out before stay valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/read_bytes.h"

namespace haldor::xml {

// No row: the parent of the document, the end of a chain of children.
inline constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

enum class XmlRowKind : std::uint8_t {
    kDocument,
    kElement,
    kText,
    kCdata,
    kComment,
    kProcessingInstruction,
    kDeclaration,
};

struct XmlRow {
    const char* name = nullptr;   // element: its tag; processing instruction: its target
    const char* value = nullptr;  // text, CDATA, comment, processing instruction: the content
    std::uint32_t nameLength = 0;
    std::uint32_t valueLength = 0;
    std::uint32_t parent = kNoRow;
    std::uint32_t firstChild = kNoRow;
    std::uint32_t nextSibling = kNoRow;
    // Element and declaration: its attributes are attributes[firstAttribute, + attributeCount).
    std::uint32_t firstAttribute = 0;
    std::uint32_t attributeCount = 0;
    // Elements at or above this one (the document element is 1; a text counts its element).
    std::uint16_t depth = 0;
    XmlRowKind kind = XmlRowKind::kDocument;
    // Element: its attributes have the names of its previous sibling element's, which has its
    // name, in the same order (and keep their bytes).
    bool repeatsNames = false;

    std::string_view Name() const { return {name, nameLength}; }
    std::string_view Value() const { return {value, valueLength}; }
};

struct XmlAttributeRow {
    const char* name = nullptr;
    const char* value = nullptr;
    std::uint32_t nameLength = 0;
    std::uint32_t valueLength = 0;

    std::string_view Name() const { return {name, nameLength}; }
    std::string_view Value() const { return {value, valueLength}; }
};

// Room for the values that needed decoding, taken in chunks that never move.
class XmlTableArena {
public:
    // `size` bytes at the end of the arena; Shrink gives back what the last one did not use.
    char* Allocate(std::size_t size);
    void Shrink(std::size_t unused) {
        m_next -= unused;
        m_free += unused;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char* m_next = nullptr;
    std::size_t m_free = 0;
};

// The text a table is read from, followed by a NUL as the reader wants it: written into a
// buffer of its own or taken over from a file's read bytes, whichever way it arrives, so that it
// is never copied or cleared first. The buffer outlives its text: a later text written into it
// takes its room when it fits.
class XmlTableText {
public:
    // Room for a text of `size` bytes, which the caller writes.
    char* Allocate(std::size_t size);
    // Room for a text of `size` bytes that starts with the first `kept` bytes written to the
    // room before (Allocate's); the caller writes the rest.
    char* Grow(std::size_t size, std::size_t kept);
    // Takes over the bytes of a file as the text.
    void Adopt(files::ReadBytes text);
    // No text; the buffer's room stays for the next one.
    void Empty();
    std::string_view View() const { return m_view; }

private:
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_room = 0;  // bytes m_buffer holds, the NUL's included
    files::ReadBytes m_bytes;
    std::string_view m_view;
};

struct XmlTable {
    // The UTF-8 text the table was read from.
    XmlTableText text;
    // rows[0] is the document; the nodes follow in document order.
    std::vector<XmlRow> rows;
    std::vector<XmlAttributeRow> attributes;
    XmlTableArena arena;

    // Empties the table for another text, keeping the room of its text, rows and attributes: a
    // document loaded again with a text of about the same size takes no fresh memory (for a
    // large one, the first touch of fresh pages costs more than reading it).
    void Reset();

    // The row after the subtree of `row` in document order (rows.size() for none): the subtree
    // is the rows between.
    std::uint32_t RowAfterSubtree(std::uint32_t row) const;
    // The first element named `name` among `row` and its next siblings; kNoRow for none.
    std::uint32_t ElementRowFrom(std::uint32_t row, std::u16string_view name) const;
    // The first element among the next siblings of the element at `row` with its name; kNoRow
    // for none.
    std::uint32_t NextElementRowOfSameName(std::uint32_t row) const;
    // How many elements named `name` are among `row` and its next siblings.
    std::uint32_t ElementCountFrom(std::uint32_t row, std::u16string_view name) const;
};

}  // namespace haldor::xml
