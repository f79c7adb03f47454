// The exchange node: how every persisted record reads and writes itself through one operation.
//
// A record's ExchangeXml receives a CXMLSerializeNode standing for the record's element. While
// `loading` is set it fills the record from the tree; otherwise it writes the record into it. The
// same sequence of field steps (ExchangeField) serves both directions:
//
//   bool CHaldorDataRes::ExchangeXml(CXMLSerializeNode& node) {
//       node.ExchangeField(u"width", NODE_ATTRIBUTE, width, 0);
//       node.ExchangeField(u"desc", NODE_ATTRIBUTE, desc, CString());
//       return true;
//   }
//
// A root wrapper owns the document; child wrappers share it and stand for one element or
// attribute. Wrappers are values: copying one shares its node and document. One thread uses a
// tree from its root wrapper to the end; wrappers take no locks.
//
// Lists and maps of records are exchanged by the container operations declared below and defined
// in serialize_list.h.
#pragma once

#include <concepts>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/xml/serialize_node_values.h"
#include "common/xml/xml_dom.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/text/cstring.h"

namespace haldor::xml {
struct StreamedDocument;
}

using haldor::xml::NODE_ATTRIBUTE;
using haldor::xml::NODE_ELEMENT;

class CXMLSerializeNode;

// The base of records held by value: ExchangeXml is their first virtual operation.
class CXMLSerializable {
public:
    virtual bool ExchangeXml(CXMLSerializeNode& node) = 0;

protected:
    CXMLSerializable() = default;
    CXMLSerializable(const CXMLSerializable&) = default;
    CXMLSerializable& operator=(const CXMLSerializable&) = default;
    // Virtual, so that a record class derived further is always destroyed whole, whichever of
    // its types holds it.
    virtual ~CXMLSerializable() = default;
};

// The primary interface of reference-counted records: ExchangeXml follows QueryInterface, AddRef
// and Release.
struct IXMLSerializable : IUnknown {
    static constexpr InterfaceId<IXMLSerializable> iid{
        {0x3C8E5B21, 0x7D4A, 0x4F0E, {0x9A, 0x6B, 0x52, 0x1D, 0xE8, 0x30, 0xC4, 0x17}}};
    virtual bool ExchangeXml(CXMLSerializeNode& node) = 0;
};

// Cuts `name` at its first colon and gives the decimal reading of the text after it ("item:2"
// becomes "item" and 2); a name without a colon stays whole and gives 0.
int SplitListName(CString& name);

class CXMLSerializeNode {
public:
    // A root wrapper without node and document.
    CXMLSerializeNode(bool loading, int mode) : loading(loading), mode(mode) {}

    // ---- Documents ----

    // A fresh empty document whose document node becomes the current node. Used before writing.
    HRESULT NewDocument();
    // Parses the text (or reads and parses the file at the path when `isFile`), into the wrapper's
    // document, made first when there is none. True with the document node as the current node;
    // false (no node) when the text is not well-formed or the file cannot be read. Outside XML is
    // safe here: no DTD, no entities, nothing fetched, nesting bounded.
    bool LoadDocument(const CString& text, bool isFile);
    // The whole document as XML text, without a declaration it does not hold; empty without one.
    CString GetDocumentXml() const;
    // The current node as XML text; empty without a node.
    CString GetXml() const;
    // Writes the document to the path through a temporary file renamed over the old one, so a
    // failed save leaves the old file whole. S_OK, the failure, or E_UNEXPECTED without a document.
    HRESULT SaveDocument(const CString& path) const;

    // Records written as a new document whose document element is `element`, and its text
    // (UTF-8, what SaveDocument would write and GetDocumentXml give): `write`(node) fills the
    // element in mode `mode`. The text is written as the records go, without a tree; when they
    // write out of document order (see xml_text_stream.h) they are written again through a tree,
    // so the text is the same either way; `streamed` (may be null) tells which way it went.
    // An empty `utf8` lends its memory: the text is written into it, so a caller that writes a
    // long text again and again passes the string of the last one, emptied, and no fresh memory
    // is taken. S_OK; E_FAIL when `write` gives false (`utf8` holds what it held, though an
    // empty one may have lost its memory); E_OUTOFMEMORY.
    template <class Write>
    static HRESULT WriteDocumentText(const WCHAR* element, int mode, Write&& write,
                                     std::string& utf8, bool* streamed = nullptr) {
        return WriteDocumentTextWith(
            element, mode,
            [](void* context, CXMLSerializeNode& node) {
                return (*static_cast<std::remove_reference_t<Write>*>(context))(node);
            },
            const_cast<void*>(static_cast<const void*>(&write)), utf8, streamed);
    }

    // ---- Navigation ----

    // A wrapper for the named child, with this wrapper's options, flag, mode and document.
    // Loading: the attribute of the base name (kind NODE_ATTRIBUTE), or the i-th child element of
    // that name for "name:i" (a plain name is index 0); no node when missing. Saving: a new
    // attribute set on this element (replacing the value of one of the same name, in its place),
    // or a new element appended as the last child whatever the index, so the i-th call for a name
    // makes the i-th child of that name. With `reuseExisting`, saving takes the first child
    // element of the name exactly as passed when there is one. Every kind but NODE_ATTRIBUTE is an
    // element.
    CXMLSerializeNode GetChild(const WCHAR* name, int kind, bool reuseExisting) const;
    // Loading: the value of this element's attribute of the base name, as the document stores it
    // (UTF-8), found as GetChild finds an attribute (where this wrapper's attribute lookups
    // stand, which then go on after it) without making a wrapper; false when there is none. The
    // view is valid while the document is unchanged.
    bool LoadedAttributeText(const haldor::xml::FieldNameView& name, std::string_view& text) const;
    // Without a node 0; for an empty name every child node whatever its type (text included);
    // otherwise the child elements of that name; -1 when the name cannot be selected (not an XML
    // name).
    int CountChildren(const WCHAR* name) const;
    // A new attribute (kind NODE_ATTRIBUTE) or element of that name, made by the document. Nodes
    // of this DOM always live in the tree, so the new one is attached at once: the attribute set
    // empty on the current element, the element appended as its last child. None when the DOM
    // refuses (no node, not an element for an attribute, not an XML name).
    haldor::xml::Node CreateChildNode(int kind, const WCHAR* name) const;
    // Kind NODE_ATTRIBUTE: the current element's attribute of that name. Otherwise the index-th
    // (from 0) child element of that name. None when missing.
    haldor::xml::Node FindChildNode(int kind, const WCHAR* name, int index) const;

    // ---- Typed values ----
    // Each reads the field from the current node (an attribute's value, or an element's text:
    // all its descendant text) or writes it (set as an attribute's value, appended as an
    // element's text). False without a node; while reading also false for an empty text (for
    // GUIDs for anything but the braced form), the field then holding the reading of the empty
    // text. Texts that are not numbers read as their leading number, 0 when there is none.
    // Writing leaves out of a string the units XML cannot hold (xml_text_chars.h) and logs the
    // first string of a document that lost some; the field itself keeps them.

    bool ExchangeInt(INT& value);         // "%i"; saturates at the 32-bit limits
    bool ExchangeBool(BYTE& value);       // "%i" of the byte; the low 8 bits of the reading
    bool ExchangeUInt32(DWORD& value);    // "%I64d"; the low 32 bits of a 64-bit reading
    bool ExchangeInt64(INT64& value);     // "%I64d"; saturates at the 64-bit limits
    bool ExchangeUInt64(UINT64& value);   // "%I64u"; "-1" reads as 2^64 - 1
    bool ExchangeFloat(float& value);     // "%.9e" of the value as a double
    bool ExchangeDouble(double& value);   // "%.9e"
    bool ExchangeGuid(GUID& value);       // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    bool ExchangeString(CString& value);  // the text unchanged; an empty text reads as empty

    // ---- Records ----

    // The record's ExchangeXml on this wrapper; false without a node.
    bool ExchangeObject(CXMLSerializable& record);
    // The same for a reference-counted record; false without a node or record.
    bool ExchangeCounted(IXMLSerializable* record);

    // The field step. The child is GetChild(name, kind, false), or a copy of this wrapper for an
    // empty name (the field is the current node's own text). When the typed exchange gives false
    // while reading, the field takes `defaultValue`; writing never changes the field, whatever
    // it gives. Gives the typed exchange's result.
    template <class T>
    bool ExchangeField(const haldor::xml::FieldNameView& name, int kind, T& field,
                       const std::type_identity_t<T>& defaultValue);
    // The field step of an attribute field of a record's table while reading: what
    // ExchangeField(name, NODE_ATTRIBUTE, field, defaultValue) does on a loading node.
    template <class T>
    bool ReadTableField(const haldor::xml::FieldNameView& name, T& field,
                        const std::type_identity_t<T>& defaultValue);
    // The same from the attribute's text, already found (null when the element has none): as a
    // field read by its layout (LayFields) takes it.
    template <class T>
    static bool ReadFieldText(const std::string_view* text, T& field,
                              const std::type_identity_t<T>& defaultValue);
    // Lays a record's table of fields out on the current element while reading
    // (haldor::xml::Node::LayFields): the field steps after it look up attributes from the last
    // attribute it found. False when the node is no element of a loaded table.
    bool LayFields(const void* fields, std::size_t count, haldor::xml::FieldNameOf nameOf,
                   haldor::xml::LaidOutFields& laidOut) {
        return node.LayFields(fields, count, nameOf, m_attributeCursor, laidOut);
    }
    // The field step of a member record, whose default is a newly constructed record.
    template <std::derived_from<CXMLSerializable> Record>
    bool ExchangeField(const WCHAR* name, int kind, Record& field);

    // ---- Containers (serialize_list.h) ----
    // Every element is a child element of this wrapper's element named `itemName`, in container
    // order, with no wrapping element. Each gives true when every element exchanged (true for an
    // empty container) and stops at the first that did not. A read takes at most kMaxListItems
    // elements (serialize_list.h) and gives false when there were more.

    // Value lists. Reading: a linked list is cleared and refilled with default-constructed
    // records; a vector is resized to the number of item elements, keeping its first records.
    template <std::derived_from<CXMLSerializable> Record>
    bool ExchangeList(const WCHAR* itemName, std::vector<Record>& list);
    template <std::derived_from<CXMLSerializable> Record>
    bool ExchangeList(const WCHAR* itemName, std::list<Record>& list);
    // Counted lists. Reading: the list is cleared, then `makeElement(ComPtr<Element>&)` gives one
    // new object per item element (an HRESULT). When one cannot be made, the list is cleared and
    // the exchange gives false.
    template <class Element, class MakeElement>
    bool ExchangeCountedList(const WCHAR* itemName, std::list<ComPtr<Element>>& list,
                             MakeElement&& makeElement);
    // Keyed collections, in ascending ordinal key order; the key is the attribute "__map_id" of
    // each item element (the empty key when absent), and a key met twice keeps the later entry.
    // A string map keeps the value as the element's text.
    bool ExchangeStringMap(const WCHAR* itemName, std::map<CString, CString>& map);
    // A record map keeps the value record's fields on the element; `makeValue()` gives the record
    // a read starts from. A value whose exchange gives false is not stored and ends the read.
    template <std::derived_from<CXMLSerializable> Record, class MakeValue>
    bool ExchangeMap(const WCHAR* itemName, std::map<CString, Record>& map, MakeValue&& makeValue);
    template <std::derived_from<CXMLSerializable> Record>
    bool ExchangeMap(const WCHAR* itemName, std::map<CString, Record>& map) {
        return ExchangeMap(itemName, map, [] { return Record(); });
    }

    // Options asked for by whoever started the exchange (records test "stats"); copied into every
    // child wrapper.
    std::map<CString, CString> options;
    // True while reading a tree into records, false while writing records into a tree.
    bool loading;
    // The write mode: 0 one attribute per field, 1 the packed attributes of the records that
    // have them.
    int mode;
    // The current node: the document node of a root wrapper, or the element or attribute a child
    // wrapper stands for. Null for none.
    haldor::xml::Node node;
    // The document the nodes belong to, shared by every wrapper derived from one root wrapper.
    haldor::xml::DocumentPtr document;

private:
    using WriteElement = bool (*)(void* context, CXMLSerializeNode& node);
    static HRESULT WriteDocumentTextWith(const WCHAR* element, int mode, WriteElement write,
                                         void* context, std::string& utf8, bool* streamed);
    // Whether writes go to the text stream (which has not broken) rather than to the tree.
    bool Streaming() const;
    // Breaks the stream, if any: what was asked cannot be answered from text written in order.
    void LeaveStream() const;

    // A wrapper like this one (options, flag, mode, document) standing for `child`.
    CXMLSerializeNode ChildWrapper(haldor::xml::Node child) const;
    haldor::xml::Node CreateChild(int kind, std::u16string_view name) const;
    haldor::xml::Node FindChild(int kind, std::u16string_view name, int index) const;
    template <class T>
    bool ExchangeTyped(T& field);
    // What every typed exchange does: read the node's text into the field, or write the field.
    template <class T>
    bool ExchangeValue(T& field);
    // Write a field into the stream (serialize_node_stream.cpp): as the attribute of a record
    // field's name (see FieldBaseName), or as text of the element. False where the tree would
    // refuse the write.
    template <class T>
    bool WriteFieldToStream(const WCHAR* name, const T& field);
    template <class T>
    bool WriteTextToStream(const T& field);
    // The typed exchange of an attribute field, as on GetChild(name, NODE_ATTRIBUTE, false) but
    // without a child wrapper (defined for the scalar field types): reading, and writing, which
    // takes the name's text alone.
    template <class T>
    bool ReadAttribute(const haldor::xml::FieldNameView& name, T& field);
    template <class T>
    bool WriteAttribute(const WCHAR* name, const T& field);

    // Where the next attribute lookup on this element starts.
    // (A lookup cache, so const navigation moves it too.)
    mutable haldor::xml::AttributeCursor m_attributeCursor;
    // While a document is written as text: the stream, shared by every wrapper of the document,
    // and the element of it this wrapper stands for. The document then holds the chain of open
    // elements alone (streamed_element_chain.h), so that a record still finds its element's
    // ancestors.
    std::shared_ptr<haldor::xml::StreamedDocument> m_stream;
    std::uint64_t m_streamElement = 0;
    // GetChild's new element while streaming (serialize_node_stream.cpp).
    CXMLSerializeNode StreamedChild(std::u16string_view name) const;

    friend class CXMLSerializeItemCursor;
};

template <class T>
bool CXMLSerializeNode::ExchangeTyped(T& field) {
    if constexpr (std::is_same_v<T, INT>) {
        return ExchangeInt(field);
    } else if constexpr (std::is_same_v<T, BYTE>) {
        return ExchangeBool(field);
    } else if constexpr (std::is_same_v<T, DWORD>) {
        return ExchangeUInt32(field);
    } else if constexpr (std::is_same_v<T, INT64>) {
        return ExchangeInt64(field);
    } else if constexpr (std::is_same_v<T, UINT64>) {
        return ExchangeUInt64(field);
    } else if constexpr (std::is_same_v<T, float>) {
        return ExchangeFloat(field);
    } else if constexpr (std::is_same_v<T, double>) {
        return ExchangeDouble(field);
    } else if constexpr (std::is_same_v<T, GUID>) {
        return ExchangeGuid(field);
    } else if constexpr (std::is_same_v<T, CString>) {
        return ExchangeString(field);
    } else {
        static_assert(std::is_same_v<T, CString>, "no typed exchange for this field type");
        return false;
    }
}

template <class T>
[[gnu::always_inline]] inline bool CXMLSerializeNode::ExchangeField(
    const haldor::xml::FieldNameView& name, int kind, T& field,
    const std::type_identity_t<T>& defaultValue) {
    bool exchanged = false;
    if (name.Text() == nullptr || *name.Text() == u'\0') {
        CXMLSerializeNode self(*this);
        exchanged = self.ExchangeTyped(field);
    } else if (kind == NODE_ATTRIBUTE) {
        exchanged = loading ? ReadAttribute(name, field) : WriteAttribute(name.Text(), field);
    } else {
        CXMLSerializeNode child = GetChild(name.Text(), kind, false);
        exchanged = child.ExchangeTyped(field);
    }
    if (!exchanged && loading) {
        field = defaultValue;
    }
    return exchanged;
}

template <std::derived_from<CXMLSerializable> Record>
bool CXMLSerializeNode::ExchangeField(const WCHAR* name, int kind, Record& field) {
    CXMLSerializeNode child =
        name == nullptr || *name == u'\0' ? *this : GetChild(name, kind, false);
    const bool exchanged = child.ExchangeObject(field);
    if (!exchanged && loading) {
        field = Record();
    }
    return exchanged;
}

// Reading a field straight from its attribute, as the typed exchange on a child wrapper for the
// attribute would; without a node (or on a node that is no element) the lookup fails. Every field
// of a load comes here, so the lookup at the cursor and the conversion stand in the record's own
// exchange code: a call for each field cost more than they do.
template <class T>
[[gnu::always_inline]] inline bool CXMLSerializeNode::ReadAttribute(
    const haldor::xml::FieldNameView& name, T& field) {
    std::string_view text;
    return node.FieldValue(name, m_attributeCursor, text) && haldor::xml::ReadValue(text, field);
}

template <class T>
bool CXMLSerializeNode::ReadFieldText(const std::string_view* text, T& field,
                                      const std::type_identity_t<T>& defaultValue) {
    if (text != nullptr && haldor::xml::ReadValue(*text, field)) {
        return true;
    }
    field = defaultValue;
    return false;
}

// The container templates belong to the class; they live in their own header, included here so
// that every caller of the class has them.
#include "common/xml/serialize_list.h"  // IWYU pragma: export
