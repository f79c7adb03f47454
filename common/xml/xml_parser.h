// CJXXMLParser: one XML document whose elements and attributes are addressed by backslash paths
// below the root element (see xml_path.h for the path form).
//
// Texts come in as wide strings, where null means a missing text (not an empty one), and go out
// as new BSTRs the caller frees. S_FALSE means that nothing was found and the default was given
// back. Running out of memory while copying a text out throws std::bad_alloc.
//
// Without a document every path operation behaves as if the root element were missing: reads
// give their defaults or 0, writes give E_FAIL, and the document-level operations E_UNEXPECTED.
// Nothing is cached between calls: every path operation walks from the root element afresh.
// No locks are taken; a parser may be made on one thread and used on another.
#pragma once

#include "common/xml/xml_dom.h"
#include "common/xml/xml_path.h"
#include "platform/base/hresult.h"
#include "platform/text/bstr.h"

class CJXXMLParser {
public:
    using Node = haldor::xml::Node;

    // The highest index a path may create elements up to: "name N" appends up to N + 1
    // elements, so outside input must not choose N freely.
    static constexpr int kMaxCreatedIndex = 10000;

    CJXXMLParser() = default;
    // A copy shares the document, as a second reference to it.
    CJXXMLParser(const CJXXMLParser&) = default;
    CJXXMLParser& operator=(const CJXXMLParser&) = default;
    virtual ~CJXXMLParser();

    // Document level.

    // Drops the current document and starts an empty one.
    HRESULT CreateDocument();
    // A new document holding the declaration (version 1.0, `encoding` or "UTF-8" when null or
    // empty) and an empty root element. E_INVALIDARG for a null or empty root name (the new
    // empty document stays); otherwise the first failing DOM call's code.
    HRESULT CreateNew(const WCHAR* rootName, const WCHAR* encoding);
    // Replaces the document by the parsed text, or with `isFile` by the parsed file (a path,
    // never a URL). E_POINTER for null, E_INVALIDARG for empty. Text: E_INVALIDARG when not
    // well-formed. File: E_ACCESSDENIED when the result has no root element (missing, unreadable
    // or not well-formed), E_OUTOFMEMORY passed on. A failure leaves an empty document.
    HRESULT Load(const WCHAR* text, bool isFile);
    // Writes the document to `path` through a temporary file renamed over it, so a failed save
    // leaves the old file whole. E_POINTER, E_INVALIDARG (empty), E_UNEXPECTED (no document),
    // or the save's result.
    HRESULT SaveToFile(const WCHAR* path);
    // The whole document as XML text. E_POINTER, E_UNEXPECTED (no document).
    HRESULT GetXml(BSTR* xml);
    // The root element, or null. Valid while this document lives.
    Node GetRootElement() const;
    // The root element's tag name. E_POINTER, E_UNEXPECTED (no root element).
    HRESULT GetRootName(BSTR* name);

    // Path level.

    // The element reached by walking `components` (the last one left out with `leaveLast`);
    // the root element when nothing is left to walk; null when something is missing.
    Node FindElement(const haldor::xml::XmlPath& components, bool leaveLast) const;
    // The same walk, creating what is missing; null without a root element, when a DOM call
    // fails or when a step would create beyond kMaxCreatedIndex.
    Node CreateElementPath(const haldor::xml::XmlPath& components, bool includeLast);
    // Appends max(count, 0) + 1 elements named `name` as the last children of `parent`, each
    // holding one text node with `text` when that is not empty; `last` (may be null) receives
    // the last one. E_UNEXPECTED (no document), E_POINTER (null name or parent), E_INVALIDARG
    // (empty name, count above kMaxCreatedIndex), or the first failing DOM call's code; elements
    // appended before a failure stay.
    HRESULT AppendElements(const WCHAR* name, const WCHAR* text, Node parent, int count,
                           Node* last);
    // Creates what is missing of the element named by all components. E_POINTER; E_FAIL when
    // the path has no components or the element cannot be made.
    HRESULT EnsureElement(const WCHAR* path);
    // The attribute named by the last component on the element named by the others. S_OK with
    // its value; S_FALSE with a copy of the default (null for a null default) when the path has
    // no components, the element or the attribute is missing or the name is empty. E_POINTER.
    HRESULT GetAttribute(const WCHAR* path, BSTR* value, const WCHAR* defaultValue);
    // One attribute of `element`. E_POINTER, E_INVALIDARG (empty name); an absent attribute is
    // DISP_E_TYPEMISMATCH (it has no value to convert to text); an empty one is S_OK with "".
    HRESULT GetAttributeOf(Node element, const WCHAR* name, BSTR* value);
    // Sets the attribute named by the last component, creating the elements of the others.
    // E_POINTER; E_FAIL (no components, elements cannot be made); E_INVALIDARG for an empty or
    // invalid attribute name (the created elements stay).
    HRESULT SetAttribute(const WCHAR* path, const WCHAR* value);
    // The text of all descendants of the element named by all components (the root element for
    // a path without components): S_OK; S_FALSE with a copy of the default when it is missing.
    HRESULT GetText(const WCHAR* path, BSTR* text, const WCHAR* defaultText);
    // Replaces the content of the element named by all components, created when missing, by
    // the text. E_POINTER; E_FAIL (no components, cannot be made).
    HRESULT SetText(const WCHAR* path, const WCHAR* text);
    // The number of child elements named by the last component (a plain name, never indexed) of
    // the element named by the others; 0 for a null or empty path or a missing element.
    UINT CountElements(const WCHAR* path);
    // The element named by all components, copied (with its descendants when `deep`) into a
    // scratch document, as XML text: S_OK. S_FALSE with a copy of the default when the path
    // has no components, the element is missing or the copy fails. E_POINTER.
    HRESULT GetNodeXml(const WCHAR* path, bool deep, BSTR* xml, const WCHAR* defaultXml);
    // Parses `xml` and appends its root element as the last child of the element named by all
    // components, which is created when missing. E_POINTER; E_FAIL (no components, cannot be
    // made); E_INVALIDARG for empty or not well-formed text (the element stays created).
    HRESULT AppendXml(const WCHAR* path, const WCHAR* xml);
    // Parses `xml` and puts its root element in the place of the element named by all
    // components. E_POINTER; E_FAIL (no components, element missing: nothing is created);
    // E_INVALIDARG for empty or not well-formed text.
    HRESULT ReplaceXml(const WCHAR* path, const WCHAR* xml);

private:
    // The element named by all components of `path` (not null), created when missing: E_FAIL
    // when the path has no components or the element cannot be made.
    HRESULT EnsureElementAt(const WCHAR* path, Node* element);
    HRESULT AppendNamedElements(std::u16string_view name, std::u16string_view text, Node parent,
                                int count, Node* last);

    haldor::xml::DocumentPtr document;
};
