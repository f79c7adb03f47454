// A small document object model over pugixml, giving the XML path documents and the exchange
// node the DOM behaviours they are written against.
//
// A loaded document is read into a flat table first (xml_table_reader.h), from which every read
// is answered; the first operation a table cannot serve (a change, serialisation, a copy) turns
// the document into pugixml's tree of the same text, and handles made before keep working on it.
//
// - Text is UTF-16 at this interface and UTF-8 only inside.
// - The text of an element is the text of all its descendants, concatenated in document order.
// - An absent attribute differs from an empty one; attributes keep the order they were set in.
// - Finding an attribute of an element with a hundred of them costs about what it costs on an
//   element with a few: the document indexes the large element it last searched.
// - White-space-only text between elements is dropped on load.
// - Serialisation adds no indentation and no declaration the document lacks.
// - Input is parsed safely: no DTD is processed, no entity is expanded, nothing is fetched; a
//   document nested deeper than kMaxXmlDepth, or with more than one top-level element, is refused
//   as not well-formed, and no operation lets a document grow deeper than that, so every walk of
//   a document stays bounded.
//
// A Document is shared through DocumentPtr. A Node is a light handle (element, attribute, text,
// processing instruction, comment or the document itself): it stays valid while its document
// lives and the node is not removed from it. Handles do not keep the document alive.
// Documents take no locks: one thread at a time uses a document and its nodes, for lookups too
// (they keep the document's attribute index and field layouts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "common/xml/field_layout.h"
#include "common/xml/field_name_view.h"
#include "common/xml/xml_attribute_index.h"
#include "common/xml/xml_name.h"
#include "common/xml/xml_table.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

namespace haldor::xml {

// Deepest element nesting a document may reach (the document element is at depth 1).
constexpr int kMaxXmlDepth = 1024;
// Largest file LoadFile reads.
constexpr std::size_t kMaxXmlFileBytes = std::size_t{256} << 20;

// Node types with the DOM's numbers. The XML declaration counts as a processing instruction.
enum NodeType : int {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
};

class Document;
using DocumentPtr = std::shared_ptr<Document>;

// Where the next attribute lookup on one element starts: the attribute after the one found last
// (see Node::AttributeValue). Empty until its first lookup.
class AttributeCursor {
private:
    friend class Node;
    // The element it was last used on: a tree's node or a loaded table's row.
    const void* m_element = nullptr;
    // The attribute after the one found last: in a tree (null for none), and in a table among
    // the element's attributes.
    pugi::xml_attribute_struct* m_next = nullptr;
    std::uint32_t m_nextIndex = 0;
};

class Node {
public:
    Node() = default;

    explicit operator bool() const { return !IsNull(); }
    bool IsNull() const { return m_row == kNoRow && TreePointer(m_node) == nullptr; }
    NodeType Type() const;
    bool IsElement() const { return Type() == NODE_ELEMENT; }

    // The DOM's node name: the tag of an element, the name of an attribute, the target of a
    // processing instruction ("xml" for the declaration), "#text", "#cdata-section", "#comment"
    // or "#document". Empty for a null handle.
    CString Name() const;
    // Element or document: the text of all descendant text and CDATA nodes in document order.
    // Attribute: its value. Text, CDATA, comment, processing instruction: its own text. Empty for
    // a null handle.
    CString Text() const;
    // Serialised without indentation: an element with its subtree, an attribute as name="value",
    // the document as a whole. Empty for a null handle.
    CString Xml() const;

    // The parent element or document; the owning element of an attribute; null for the document.
    Node Parent() const;
    Node FirstChild() const;  // first child node of any type (attributes are not children)
    Node NextSibling() const;
    // Element depth: 1 for the document element, 0 for the document and non-element nodes at
    // the top level; an attribute counts as its element.
    int Depth() const;

    // All child nodes of every type (text, comments, processing instructions included); 0 for
    // attributes and leaf nodes.
    int ChildCount() const;
    // Child elements with exactly this name.
    int ChildElementCount(std::u16string_view name) const;
    // The index-th (from 0) child element with exactly this name, counted among the children of
    // that name; null when there are fewer or the index is negative.
    Node ChildElement(std::u16string_view name, int index = 0) const;
    // The attribute of this element with exactly this name; null when absent (or not an element).
    Node Attribute(std::u16string_view name) const;

    // Element: sets the attribute, replacing the value of an existing one in its place, or adds it
    // after the others. E_UNEXPECTED when this is not an element; E_INVALIDARG for a name that is
    // not an XML name or a value holding a NUL. `created` (may be null) receives the attribute.
    HRESULT SetAttribute(std::u16string_view name, std::u16string_view value,
                         Node* created = nullptr) const;
    // Element or document: appends a new empty element as the last child. E_UNEXPECTED for other
    // nodes or a document that already has its document element; E_INVALIDARG for a name that is
    // not an XML name or when the element would be deeper than kMaxXmlDepth.
    HRESULT AppendElement(std::u16string_view name, Node* created = nullptr) const;
    // Element: appends a text node after the existing children (an empty text appends nothing).
    // Attribute: appends the text to the value. E_UNEXPECTED for other nodes; E_INVALIDARG for a
    // text holding a NUL.
    HRESULT AppendText(std::u16string_view text) const;
    // Element: replaces all children by one text node (none for an empty text). Attribute: sets
    // the value. Errors as AppendText.
    HRESULT SetText(std::u16string_view text) const;

    // Appends a copy of the document element of `source` as this element's last child.
    // E_UNEXPECTED when this is not an element or `source` has no document element; E_INVALIDARG
    // when the result would be deeper than kMaxXmlDepth.
    HRESULT AppendCopyOfRoot(const Document& source) const;
    // Puts a copy of the document element of `source` in this element's place under its parent
    // and removes this element (handles to it and its subtree become invalid). Errors as
    // AppendCopyOfRoot.
    HRESULT ReplaceWithCopyOfRoot(const Document& source) const;

    // What the handle stands for in the document (the owning element for an attribute; null for
    // a null handle): two handles of one element give the same identity. A loaded document's
    // nodes take new identities when it turns into a tree (see the top of this file); every
    // handle of a node then gives the new one.
    const void* Identity() const;

    friend bool operator==(const Node& a, const Node& b) {
        return a.Identity() == b.Identity() && a.AttributeIdentity() == b.AttributeIdentity();
    }

    // ---- Forms for the record exchange's hot paths: names are compared without converting
    // them, and texts are read and written as the document stores them (UTF-8). ----

    // The value of this element's attribute of that name, as the document stores it (UTF-8);
    // false when there is none. The search starts where `cursor` points when it was last used on
    // this element (else at the first attribute), and the cursor then moves to the attribute
    // after the one found: records read their fields in the order they wrote them, so each
    // lookup hits at once. The value stays valid while the attribute is unchanged.
    bool AttributeValue(std::u16string_view name, AttributeCursor& cursor,
                        std::string_view& value) const;
    // The attribute itself, found the same way.
    Node Attribute(std::u16string_view name, AttributeCursor& cursor) const;
    // The same for a record's field name (see FieldBaseName), matched without measuring it first.
    bool FieldValue(const FieldNameView& fieldName, AttributeCursor& cursor,
                    std::string_view& value) const;
    // The attributes of a table of `count` fields named nameOf(fields, i) on this element, for
    // reading them by position (field_layout.h); the lookups on `cursor` then start after the
    // last attribute found. False when the node is no element of a loaded table.
    bool LayFields(const void* fields, std::size_t count, FieldNameOf nameOf,
                   AttributeCursor& cursor, LaidOutFields& laidOut) const;
    // The next sibling element with exactly this name; null when none follows.
    Node NextSiblingElement(std::u16string_view name) const;
    // Moves to the next sibling element with this element's name (NextSiblingElement(Name()),
    // the way a list's items are walked); becomes null when none follows or this is no element.
    void StepToNextSiblingOfSameName();
    // Text() as UTF-8: a view of the stored text, or of `storage` when the text has to be
    // gathered from several nodes. Valid while the node and `storage` stay unchanged.
    std::string_view TextUtf8(std::string& storage) const;
    // SetAttribute with the value given as UTF-8. Errors as SetAttribute.
    HRESULT SetAttributeUtf8Value(std::u16string_view name, std::string_view value,
                                  Node* created = nullptr) const;

private:
    friend class Document;
    friend class StreamedElementChain;
    // A handle of a tree's node or attribute.
    Node(pugi::xml_node node, const Document* document) : m_node(node), m_document(document) {}
    Node(pugi::xml_node element, pugi::xml_attribute attribute, const Document* document)
        : m_node(element), m_attribute(attribute), m_document(document) {}
    // A handle of a loaded table's row (and attribute); kNoRow for a null handle.
    Node(const Document* document, std::uint32_t row, std::uint32_t attributeRow = kNoRow)
        : m_document(row != kNoRow ? document : nullptr),
          m_row(row),
          m_attributeRow(attributeRow) {}

    // The node a pugixml handle stands for, read without a call: every handle operation, even a
    // comparison, is a call into the library. The pointer is a protected member of the handle,
    // reached through a member pointer named in a derived class.
    struct TreeAccess : pugi::xml_node {
        static pugi::xml_node_struct* Of(const pugi::xml_node& node) {
            return node.*(&TreeAccess::_root);
        }
    };
    static pugi::xml_node_struct* TreePointer(const pugi::xml_node& node) {
        return TreeAccess::Of(node);
    }

    // The document's table while it answers reads, for a handle of one of its rows; else null.
    inline const XmlTable* ReadTable() const;
    // A handle of a table row whose document has turned into a tree, as a handle of the tree.
    Node TreeHandle() const;
    // Turns a table row's document into a tree: false when memory ran out.
    bool BecomeTree() const;
    bool IsAttribute() const { return m_attributeRow != kNoRow || !m_attribute.empty(); }
    // The attribute the handle stands for (null for other nodes), told apart like Identity().
    inline const void* AttributeIdentity() const;
    XmlAttributeIndex& AttributeIndex() const;
    // This element's attribute of that name, searched from `start` (see AttributeValue).
    pugi::xml_attribute FindAttribute(std::u16string_view name, pugi::xml_attribute start) const;
    // The same in a table, where attributes are numbered within the element (its count: none),
    // for a name as given or a plain field name.
    template <class Wanted>
    std::uint32_t FindTableAttribute(const XmlTable& table, const Wanted& name,
                                     std::uint32_t start) const;
    // The attribute AttributeValue reads, with the test of the attribute the cursor stands at,
    // `matches`(stored name), and the name the general search looks for, `fullName`().
    template <class Matches, class FullName>
    pugi::xml_attribute CursorFind(AttributeCursor& cursor, Matches&& matches,
                                   FullName&& fullName) const;
    // The same in a table: the attribute's row, or kNoRow.
    template <class Matches, class FullName>
    std::uint32_t TableCursorFind(const XmlTable& table, AttributeCursor& cursor, Matches&& matches,
                                  FullName&& fullName) const;
    // FieldValue's case of the field at the cursor of a table's element: whether the attribute
    // there passes `matches`(stored name), which then moves the cursor past it.
    template <class Matches>
    bool FieldValueAtCursor(Matches&& matches, AttributeCursor& cursor,
                            std::string_view& value) const;
    // The row of this table element's attribute of a field's name, searched from `cursor` as
    // FieldValue searches; kNoRow for none.
    std::uint32_t FieldAttributeRow(const XmlTable& table, const FieldNameView& fieldName,
                                    AttributeCursor& cursor) const;
    // FieldValue past the case of the field at the cursor of a table's element.
    bool FieldValueSearched(const FieldNameView& fieldName, AttributeCursor& cursor,
                            std::string_view& value) const;

    // pugixml handles are pointers whose changing calls are not const; changing the tree through
    // them leaves the handle itself as it was.
    mutable pugi::xml_node m_node;            // the node, or the element owning the attribute
    mutable pugi::xml_attribute m_attribute;  // set for attribute nodes only
    // The document; null only for a null handle.
    const Document* m_document = nullptr;
    // For a handle made from a loaded table: the row and attribute row (kNoRow when none).
    std::uint32_t m_row = kNoRow;
    std::uint32_t m_attributeRow = kNoRow;
};

// Writes a document's text (UTF-8) over the file at the model path through
// files::ReplaceFileDurably, as Document::SaveToFile does. E_INVALIDARG for an empty path or one
// holding a NUL.
HRESULT SaveXmlTextToFile(std::u16string_view path, std::string_view utf8);

class Document {
public:
    // A new empty document.
    static DocumentPtr Create();
    // A fresh scratch document holding a copy of `element`: with all its descendants when `deep`,
    // otherwise the element with its attributes alone. Null when `element` is not an element or
    // memory runs out.
    static DocumentPtr CopyOf(const Node& element, bool deep);

    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Replace the content by the parsed text. The previous content is gone whatever the outcome;
    // on failure the document is empty. S_OK; E_INVALIDARG for text that is not well-formed
    // (also: no document element, more than one, nesting deeper than kMaxXmlDepth, a NUL);
    // E_OUTOFMEMORY.
    HRESULT LoadXml(std::u16string_view text);
    // The same from a file (a model path, '\\' or '/', never a URL), a regular file of at most
    // kMaxXmlFileBytes, with its encoding taken from its byte-order mark or declaration. Read
    // failures are those of files::ReadWholeFile (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
    // ERROR_ACCESS_DENIED, ERROR_BAD_FILE_TYPE, ERROR_FILE_TOO_LARGE, ...); E_INVALIDARG for a
    // path holding a NUL or content that is not well-formed.
    HRESULT LoadFile(std::u16string_view path);
    // Writes the serialised document (UTF-8) over the file at the model path through
    // files::ReplaceFileDurably, so a failed save leaves the old file whole. S_OK or its failure;
    // E_INVALIDARG for an empty path or one holding a NUL.
    HRESULT SaveToFile(std::u16string_view path) const;

    // Removes every node (and forgets the units left out of their texts). The memory a loaded
    // text took stays with the document for its next load.
    void Clear();
    // Appends the XML declaration `version="..." encoding="..."` as a processing instruction.
    // E_UNEXPECTED when the document already has nodes; E_INVALIDARG for a NUL in either text.
    HRESULT AppendDeclaration(std::u16string_view version, std::u16string_view encoding);

    // The document node, the parent of the top-level nodes.
    Node AsNode() const { return m_readTable != nullptr ? Node(this, 0) : Node(m_document, this); }
    // The top-level element, or null.
    Node DocumentElement() const;
    // The whole document serialised without indentation, its declaration included when it has
    // one.
    CString Xml() const { return AsNode().Xml(); }
    // The same in UTF-8, as a file holds it.
    std::string XmlUtf8() const;

    // Units that writers left out of the texts they wrote here because XML cannot hold them
    // (xml_text_chars.h), so that a writer can report a shortened document once, not per text.
    std::size_t UnitsLeftOut() const { return m_unitsLeftOut; }
    void AddUnitsLeftOut(std::size_t count) { m_unitsLeftOut += count; }

private:
    friend class Node;
    // Takes the text of `table`: read into the table when it is `readable` and the reader takes
    // it, else parsed by pugixml as `encoding`. With `nulRefused`, a text holding a NUL is
    // refused (E_INVALIDARG) rather than parsed up to it.
    HRESULT Load(std::unique_ptr<XmlTable> table, bool readable, pugi::xml_encoding encoding,
                 bool nulRefused = false);
    // The spare table, or a new one.
    std::unique_ptr<XmlTable> TakeTable();
    // Empties a table that no longer answers and keeps it as the spare.
    void KeepTable(std::unique_ptr<XmlTable> table);
    // Parses the loaded table's text into the tree and maps the table's rows to its nodes; true
    // at once when the document is a tree already. False when memory ran out.
    bool BecomeTree() const;

    // The document turns from a table into a tree in operations that are const to callers.
    mutable pugi::xml_document m_document;
    // The loaded table, kept after the document turned into a tree for its text and arena,
    // which values handed out before still point into.
    mutable std::unique_ptr<XmlTable> m_table;
    mutable const XmlTable* m_readTable = nullptr;  // the table while it answers reads
    // An emptied table whose room the next load writes into: a document loaded again and again
    // (a scene's configuration at each change) reads each text into the memory of the last one.
    std::unique_ptr<XmlTable> m_spareTable;
    // After the turn: the tree's node for each row of the table, and attribute for each of its
    // attributes, so that handles made from the table keep working.
    mutable std::vector<pugi::xml_node_struct*> m_treeOfRow;
    mutable std::vector<pugi::xml_attribute_struct*> m_treeOfAttribute;
    std::size_t m_unitsLeftOut = 0;
    // Kept up to date by the document's nodes, whose handles are const; lookups build it.
    mutable XmlAttributeIndex m_attributeIndex;
    // The table's layouts of record fields, found by reads.
    mutable FieldLayouts m_fieldLayouts;
};

// ---- Reads of loaded tables, inline: the record exchange's reads come here ----

inline const XmlTable* Node::ReadTable() const {
    return m_row != kNoRow ? m_document->m_readTable : nullptr;
}

inline const void* Node::Identity() const {
    if (const XmlTable* table = ReadTable()) {
        return &table->rows[m_row];
    }
    if (m_row != kNoRow) {
        return TreeHandle().Identity();
    }
    return TreePointer(m_node);
}

inline const void* Node::AttributeIdentity() const {
    if (m_attributeRow == kNoRow) {
        return m_attribute.internal_object();
    }
    if (const XmlTable* table = ReadTable()) {
        return &table->attributes[m_attributeRow];
    }
    return TreeHandle().m_attribute.internal_object();
}

template <class Matches>
[[gnu::always_inline]] inline bool Node::FieldValueAtCursor(Matches&& matches,
                                                            AttributeCursor& cursor,
                                                            std::string_view& value) const {
    const XmlTable* const table = ReadTable();
    if (table == nullptr || m_attributeRow != kNoRow) {
        return false;
    }
    const XmlRow& row = table->rows[m_row];
    const std::uint32_t next = cursor.m_element == &row ? cursor.m_nextIndex : 0;
    if (next >= row.attributeCount || row.kind != XmlRowKind::kElement) {
        return false;
    }
    const XmlAttributeRow& attribute = table->attributes[row.firstAttribute + next];
    if (!matches(attribute.Name())) {
        return false;
    }
    cursor.m_element = &row;
    cursor.m_next = nullptr;
    cursor.m_nextIndex = next + 1;
    value = attribute.Value();
    return true;
}

[[gnu::always_inline]] inline bool Node::FieldValue(const FieldNameView& fieldName,
                                                    AttributeCursor& cursor,
                                                    std::string_view& value) const {
    // A record reads its fields in the order it wrote them: the one at the cursor (at the first
    // attribute of an element the cursor comes to) is the one. A plain name is matched here, as
    // bytes and without a call; every other case is FieldValueSearched's, which tries the
    // attribute at the cursor first too. (The comparison is a lambda the compiler is told to
    // inline: called, it would cost a call per field.)
    if (fieldName.Plain() &&
        FieldValueAtCursor(
            [&fieldName](std::string_view stored)
                __attribute__((always_inline)) { return fieldName.Matches(stored); },
            cursor, value)) {
        return true;
    }
    return FieldValueSearched(fieldName, cursor, value);
}

}  // namespace haldor::xml
