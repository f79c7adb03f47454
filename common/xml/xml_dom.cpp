#include "common/xml/xml_dom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/xml/xml_name.h"
#include "common/xml/xml_text_stream.h"
#include "platform/files/file_read.h"
#include "platform/files/file_replace.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Comments, processing instructions and the declaration are kept, as the DOM keeps them.
// White-space-only text is dropped (no parse_ws_pcdata). A DOCTYPE is skipped, never processed
// (no parse_doctype), and entity references other than the five predefined ones and character
// references stay literal text.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_pi | pugi::parse_comments | pugi::parse_declaration;
constexpr unsigned kFormatOptions = pugi::format_raw | pugi::format_no_declaration;

class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

class Utf16Writer final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        m_appender.Append(std::string_view(static_cast<const char*>(data), size));
    }
    std::u16string Finish() {
        m_appender.Finish();
        return std::move(m_text);
    }

private:
    std::u16string m_text;
    Utf16Appender m_appender{m_text};
};

CString FromUtf8(const char* text) {
    return CString(Utf8ToUtf16(text));
}

// The UTF-8 form of a name or value, NUL-terminated as pugixml takes it. Names and number texts
// are short and are converted on the stack; only long texts take the heap.
class Utf8Text {
public:
    explicit Utf8Text(std::u16string_view text) {
        // A unit never takes more than three bytes.
        if (text.size() < sizeof m_inline / 3) {
            m_length = WriteUtf8(text, m_inline);
            m_inline[m_length] = '\0';
            m_text = m_inline;
        } else {
            m_heap = Utf16ToUtf8(text);
            m_length = m_heap.size();
            m_text = m_heap.c_str();
        }
    }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;

    const char* c_str() const { return m_text; }
    std::size_t size() const { return m_length; }

private:
    char m_inline[256];
    std::string m_heap;
    const char* m_text = nullptr;
    std::size_t m_length = 0;
};

// The node a pugixml handle stands for, read without a call: every handle operation, even a
// comparison, is a call into the library, and the attribute reads of the record exchange compare
// elements for every field. The pointer is a protected member of the handle, reached through a
// member pointer named in a derived class.
struct DomNodePointer : pugi::xml_node {
    static const pugi::xml_node_struct* Of(const pugi::xml_node& node) {
        return node.*(&DomNodePointer::_root);
    }
};

bool HasNul(std::u16string_view text) {
    return text.find(u'\0') != std::u16string_view::npos;
}

bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The next node after `node` in document order within the subtree of `top`, without recursion.
pugi::xml_node NextInSubtree(pugi::xml_node node, pugi::xml_node top) {
    if (pugi::xml_node child = node.first_child()) {
        return child;
    }
    while (node != top) {
        if (pugi::xml_node sibling = node.next_sibling()) {
            return sibling;
        }
        node = node.parent();
    }
    return pugi::xml_node();
}

// Element levels in the subtree of `top` (1 for an element without child elements, 0 for a
// node that is no element), walked without recursion.
int SubtreeHeight(pugi::xml_node top) {
    int height = 0;
    int depth = 0;
    pugi::xml_node node = top;
    while (node) {
        if (node.type() == pugi::node_element) {
            ++depth;
            height = std::max(height, depth);
        }
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        // Leave the node and every ancestor that has no next sibling, dropping their levels.
        for (;;) {
            if (node.type() == pugi::node_element) {
                --depth;
            }
            if (node == top) {
                return height;
            }
            if (pugi::xml_node sibling = node.next_sibling()) {
                node = sibling;
                break;
            }
            node = node.parent();
        }
    }
    return height;
}

// A freshly parsed document must have one document element and stay within the depth bound.
bool IsWellShaped(const pugi::xml_document& document) {
    int elements = 0;
    int height = 0;
    for (pugi::xml_node child : document.children()) {
        if (child.type() == pugi::node_element) {
            ++elements;
            height = std::max(height, SubtreeHeight(child));
        }
    }
    return elements == 1 && height <= kMaxXmlDepth;
}

HRESULT ParseResultToHresult(const pugi::xml_parse_result& result) {
    switch (result.status) {
        case pugi::status_ok:
            return S_OK;
        case pugi::status_out_of_memory:
            return E_OUTOFMEMORY;
        default:
            return E_INVALIDARG;
    }
}

}  // namespace

// ---- Node ----

// The start is tried first, as the cursor of AttributeValue wants. Then the index answers for the
// element it covers, and the summary rules out most names the element it covers lacks; otherwise
// the element is scanned from `start` to its last attribute and from its first to `start`. When
// that passed many attributes, an element not summarised yet is indexed for the next searches if
// the name was there (read out of order) and summarised if it was not: a summary costs a
// fraction of an index and is all a record reading its fields in order needs. A summarised
// element is indexed once its long scans have passed a few times its attributes.
pugi::xml_attribute Node::FindAttribute(std::u16string_view name, pugi::xml_attribute start) const {
    if (start && NameEquals(start.name(), name)) {
        return start;
    }
    if (m_attributeIndex->Covers(m_node.internal_object())) {
        return m_attributeIndex->Find(name);
    }
    XmlAttributeNameSummary& summary = m_attributeIndex->Summary();
    const bool summarised = summary.Covers(m_node.internal_object());
    if (summarised && !summary.MayHold(name)) {
        return pugi::xml_attribute();
    }
    std::size_t scanned = 0;
    const auto scan = [&](pugi::xml_attribute from, pugi::xml_attribute to) {
        for (pugi::xml_attribute attribute = from; attribute != to;
             attribute = attribute.next_attribute(), ++scanned) {
            if (NameEquals(attribute.name(), name)) {
                return attribute;
            }
        }
        return pugi::xml_attribute();
    };
    pugi::xml_attribute found = scan(start ? start.next_attribute() : start, {});
    if (!found) {
        found = scan(m_node.first_attribute(), start);
    }
    if (scanned > XmlAttributeIndex::kScanLimit) {
        if (summarised ? summary.SpendScan(scanned) : static_cast<bool>(found)) {
            m_attributeIndex->Build(m_node);
        } else if (!summarised) {
            summary.Build(m_node);
        }
    }
    return found;
}

NodeType Node::Type() const {
    if (IsAttribute()) {
        return NODE_ATTRIBUTE;
    }
    switch (m_node.type()) {
        case pugi::node_document:
            return NODE_DOCUMENT;
        case pugi::node_element:
            return NODE_ELEMENT;
        case pugi::node_pcdata:
            return NODE_TEXT;
        case pugi::node_cdata:
            return NODE_CDATA_SECTION;
        case pugi::node_comment:
            return NODE_COMMENT;
        case pugi::node_pi:
        case pugi::node_declaration:
            return NODE_PROCESSING_INSTRUCTION;
        case pugi::node_doctype:
            return NODE_DOCUMENT_TYPE;
        default:
            return NODE_INVALID;
    }
}

CString Node::Name() const {
    switch (Type()) {
        case NODE_ATTRIBUTE:
            return FromUtf8(m_attribute.name());
        case NODE_ELEMENT:
        case NODE_PROCESSING_INSTRUCTION:
            return FromUtf8(m_node.name());
        case NODE_TEXT:
            return CString(u"#text");
        case NODE_CDATA_SECTION:
            return CString(u"#cdata-section");
        case NODE_COMMENT:
            return CString(u"#comment");
        case NODE_DOCUMENT:
            return CString(u"#document");
        default:
            return CString();
    }
}

CString Node::Text() const {
    std::string storage;
    return CString(Utf8ToUtf16(TextUtf8(storage)));
}

CString Node::Xml() const {
    if (IsNull()) {
        return CString();
    }
    if (IsAttribute()) {
        // Escaped as the attribute is printed within its element.
        std::string xml = std::string(m_attribute.name()) + "=\"";
        AppendEscapedAttributeValue(m_attribute.value(), xml);
        xml += '"';
        return CString(Utf8ToUtf16(xml));
    }
    // Converted piece by piece as it is written, so the UTF-8 form is never held whole.
    Utf16Writer writer;
    m_node.print(writer, "", kFormatOptions, pugi::encoding_utf8);
    return CString(writer.Finish());
}

Node Node::Parent() const {
    if (IsAttribute()) {
        return Node(m_node, m_attributeIndex);
    }
    return Node(m_node.parent(), m_attributeIndex);
}

Node Node::FirstChild() const {
    return IsAttribute() ? Node() : Node(m_node.first_child(), m_attributeIndex);
}

Node Node::NextSibling() const {
    return IsAttribute() ? Node() : Node(m_node.next_sibling(), m_attributeIndex);
}

int Node::Depth() const {
    int depth = 0;
    for (pugi::xml_node node = m_node; node; node = node.parent()) {
        if (node.type() == pugi::node_element) {
            ++depth;
        }
    }
    return depth;
}

int Node::ChildCount() const {
    if (IsAttribute()) {
        return 0;
    }
    int count = 0;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        ++count;
    }
    return count;
}

int Node::ChildElementCount(std::u16string_view name) const {
    if (IsAttribute()) {
        return 0;
    }
    int count = 0;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && NameEquals(child.name(), name)) {
            ++count;
        }
    }
    return count;
}

Node Node::ChildElement(std::u16string_view name, int index) const {
    if (IsAttribute() || index < 0) {
        return Node();
    }
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && NameEquals(child.name(), name) && index-- == 0) {
            return Node(child, m_attributeIndex);
        }
    }
    return Node();
}

Node Node::Attribute(std::u16string_view name) const {
    if (IsAttribute() || m_node.type() != pugi::node_element) {
        return Node();
    }
    const pugi::xml_attribute attribute = FindAttribute(name, m_node.first_attribute());
    return attribute ? Node(m_node, attribute, m_attributeIndex) : Node();
}

HRESULT Node::SetAttribute(std::u16string_view name, std::u16string_view value,
                           Node* created) const {
    const Utf8Text utf8(value);
    return SetAttributeUtf8Value(name, std::string_view(utf8.c_str(), utf8.size()), created);
}

HRESULT Node::AppendElement(std::u16string_view name, Node* created) const {
    const NodeType type = Type();
    if (type != NODE_ELEMENT && type != NODE_DOCUMENT) {
        return E_UNEXPECTED;
    }
    if (type == NODE_DOCUMENT && m_node.find_child([](pugi::xml_node child) {
            return child.type() == pugi::node_element;
        })) {
        return E_UNEXPECTED;
    }
    if (!IsXmlName(name) || Depth() + 1 > kMaxXmlDepth) {
        return E_INVALIDARG;
    }
    pugi::xml_node element = m_node.append_child(Utf8Text(name).c_str());
    if (!element) {
        return E_OUTOFMEMORY;
    }
    if (created != nullptr) {
        *created = Node(element, m_attributeIndex);
    }
    return S_OK;
}

HRESULT Node::AppendText(std::u16string_view text) const {
    if (IsAttribute()) {
        if (HasNul(text)) {
            return E_INVALIDARG;
        }
        std::string value = m_attribute.value();
        AppendUtf8(text, value);
        return m_attribute.set_value(value.data(), value.size()) ? S_OK : E_OUTOFMEMORY;
    }
    if (m_node.type() != pugi::node_element) {
        return E_UNEXPECTED;
    }
    if (HasNul(text)) {
        return E_INVALIDARG;
    }
    if (text.empty()) {
        return S_OK;
    }
    const Utf8Text value(text);
    pugi::xml_node node = m_node.append_child(pugi::node_pcdata);
    return node && node.set_value(value.c_str(), value.size()) ? S_OK : E_OUTOFMEMORY;
}

HRESULT Node::SetText(std::u16string_view text) const {
    if (IsAttribute()) {
        if (HasNul(text)) {
            return E_INVALIDARG;
        }
        const Utf8Text value(text);
        return m_attribute.set_value(value.c_str(), value.size()) ? S_OK : E_OUTOFMEMORY;
    }
    if (m_node.type() != pugi::node_element) {
        return E_UNEXPECTED;
    }
    if (HasNul(text)) {
        return E_INVALIDARG;
    }
    m_attributeIndex->Forget();  // it may cover an element about to go
    m_node.remove_children();
    return AppendText(text);
}

HRESULT Node::AppendCopyOfRoot(const Document& source) const {
    const Node root = source.DocumentElement();
    if (!IsElement() || !root) {
        return E_UNEXPECTED;
    }
    if (Depth() + SubtreeHeight(root.m_node) > kMaxXmlDepth) {
        return E_INVALIDARG;
    }
    return m_node.append_copy(root.m_node) ? S_OK : E_OUTOFMEMORY;
}

HRESULT Node::ReplaceWithCopyOfRoot(const Document& source) const {
    const Node root = source.DocumentElement();
    if (!IsElement() || !root) {
        return E_UNEXPECTED;
    }
    if (Depth() - 1 + SubtreeHeight(root.m_node) > kMaxXmlDepth) {
        return E_INVALIDARG;
    }
    pugi::xml_node parent = m_node.parent();
    if (!parent.insert_copy_before(root.m_node, m_node)) {
        return E_OUTOFMEMORY;
    }
    m_attributeIndex->Forget();  // it may cover an element about to go
    parent.remove_child(m_node);
    return S_OK;
}

// ---- UTF-8 forms ----

std::string_view Node::TextUtf8(std::string& storage) const {
    if (IsNull()) {
        return {};
    }
    if (IsAttribute()) {
        return m_attribute.value();
    }
    switch (m_node.type()) {
        case pugi::node_element:
        case pugi::node_document: {
            // Most elements hold one text node or none; only the rest need the gathering walk.
            pugi::xml_node first = m_node.first_child();
            if (!first) {
                return {};
            }
            if (IsTextNode(first) && !first.next_sibling()) {
                return first.value();
            }
            storage.clear();
            for (pugi::xml_node node = first; node; node = NextInSubtree(node, m_node)) {
                if (IsTextNode(node)) {
                    storage += node.value();
                }
            }
            return storage;
        }
        case pugi::node_declaration: {
            storage.clear();
            for (pugi::xml_attribute attribute : m_node.attributes()) {
                if (!storage.empty()) {
                    storage += ' ';
                }
                storage = storage + attribute.name() + "=\"" + attribute.value() + '"';
            }
            return storage;
        }
        default:
            return m_node.value();
    }
}

template <class Matches, class FullName>
pugi::xml_attribute Node::CursorFind(AttributeCursor& cursor, Matches&& matches,
                                     FullName&& fullName) const {
    if (IsAttribute()) {
        return {};
    }
    const pugi::xml_node_struct* const element = DomNodePointer::Of(m_node);
    pugi::xml_attribute start;
    if (element != nullptr && cursor.m_element == element) {
        start = cursor.m_next;  // the element was found to be one when the cursor came to it
    } else {
        if (m_node.type() != pugi::node_element) {
            return {};
        }
        cursor.m_element = element;
        start = m_node.first_attribute();
    }
    // The usual case, tried here without the calls of the general search: a null start has the
    // empty name, which no attribute name equals.
    pugi::xml_attribute found;
    if (matches(start.name())) {
        found = start;
    } else {
        found = FindAttribute(fullName(), start);
        if (!found) {
            cursor.m_next = start;
            return {};
        }
    }
    cursor.m_next = found.next_attribute();
    return found;
}

bool Node::AttributeValue(std::u16string_view name, AttributeCursor& cursor,
                          std::string_view& value) const {
    const pugi::xml_attribute found = Attribute(name, cursor).m_attribute;
    if (!found) {
        return false;
    }
    value = found.value();
    return true;
}

Node Node::Attribute(std::u16string_view name, AttributeCursor& cursor) const {
    const pugi::xml_attribute found = CursorFind(
        cursor, [name](const char* stored) { return !name.empty() && NameEquals(stored, name); },
        [name] { return name; });
    return found ? Node(m_node, found, m_attributeIndex) : Node();
}

bool Node::FieldValue(const char16_t* fieldName, AttributeCursor& cursor,
                      std::string_view& value) const {
    const bool named = fieldName != nullptr && *fieldName != u'\0' && *fieldName != u':';
    const pugi::xml_attribute found = CursorFind(
        cursor,
        [named, fieldName](const char* stored) {
            return named && FieldNameEquals(stored, fieldName);
        },
        [fieldName] { return FieldBaseName(fieldName); });
    if (!found) {
        return false;
    }
    value = found.value();
    return true;
}

Node Node::NextSiblingElement(std::u16string_view name) const {
    if (IsAttribute()) {
        return Node();
    }
    for (pugi::xml_node node = m_node.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && NameEquals(node.name(), name)) {
            return Node(node, m_attributeIndex);
        }
    }
    return Node();
}

HRESULT Node::SetAttributeUtf8Value(std::u16string_view name, std::string_view value,
                                    Node* created) const {
    if (!IsElement()) {
        return E_UNEXPECTED;
    }
    if (!IsXmlName(name) || value.find('\0') != std::string_view::npos) {
        return E_INVALIDARG;
    }
    // Small elements are searched by pugixml itself, which costs less than walking them through
    // its handles; a new element being filled is not searched at all.
    const Utf8Text nameUtf8(name);
    const std::string_view nameView(nameUtf8.c_str(), nameUtf8.size());
    pugi::xml_node_struct* const element = m_node.internal_object();
    const bool indexed = m_attributeIndex->Covers(element);
    const std::uint64_t nameBit = XmlAttributeIndex::NameBit(nameView);
    pugi::xml_attribute attribute;
    if (indexed) {
        attribute = m_attributeIndex->Find(name);
    } else {
        m_attributeIndex->StartWriteTo(element,
                                       [this] { return !m_node.first_attribute().empty(); });
        if (m_attributeIndex->MayHaveWritten(nameBit)) {
            attribute = m_node.attribute(nameUtf8.c_str());
        }
    }
    if (!attribute) {
        attribute = m_node.append_attribute(nameUtf8.c_str());
        if (attribute) {
            if (indexed) {
                m_attributeIndex->Add(attribute);
            }
            m_attributeIndex->Summary().Appended(element, nameView);
        }
    }
    if (!indexed) {
        m_attributeIndex->WroteName(nameBit);
    }
    if (!attribute || !attribute.set_value(value.data(), value.size())) {
        return E_OUTOFMEMORY;
    }
    if (created != nullptr) {
        *created = Node(m_node, attribute, m_attributeIndex);
    }
    return S_OK;
}

// ---- Document ----

DocumentPtr Document::Create() {
    return std::make_shared<Document>();
}

DocumentPtr Document::CopyOf(const Node& element, bool deep) {
    if (!element.IsElement()) {
        return nullptr;
    }
    DocumentPtr copy = Create();
    pugi::xml_node made;
    if (deep) {
        made = copy->m_document.append_copy(element.m_node);
    } else {
        made = copy->m_document.append_child(element.m_node.name());
        for (pugi::xml_attribute attribute : element.m_node.attributes()) {
            if (made && !made.append_copy(attribute)) {
                made = pugi::xml_node();
            }
        }
    }
    return made ? copy : nullptr;
}

HRESULT Document::LoadXml(std::u16string_view text) {
    Clear();
    // The text is converted straight into a buffer the document takes over and parses in place,
    // so a large document is not copied once more.
    const std::size_t size = Utf8Length(text);
    char* utf8 = static_cast<char*>(pugi::get_memory_allocation_function()(size > 0 ? size : 1));
    if (utf8 == nullptr) {
        return E_OUTOFMEMORY;
    }
    WriteUtf8(text, utf8);
    // A NUL in the text is the only way to a NUL byte in its UTF-8 form.
    if (std::memchr(utf8, '\0', size) != nullptr) {
        pugi::get_memory_deallocation_function()(utf8);
        return E_INVALIDARG;
    }
    // The text is already decoded, so a declared encoding says nothing about its bytes.
    const HRESULT hr = ParseResultToHresult(
        m_document.load_buffer_inplace_own(utf8, size, kParseOptions, pugi::encoding_utf8));
    if (FAILED(hr) || !IsWellShaped(m_document)) {
        Clear();
        return FAILED(hr) ? hr : E_INVALIDARG;
    }
    return S_OK;
}

HRESULT Document::LoadFile(std::u16string_view path) {
    Clear();
    if (path.empty() || HasNul(path)) {
        return E_INVALIDARG;
    }
    std::string bytes;
    if (const HRESULT hr = files::ReadWholeFile(path, kMaxXmlFileBytes, &bytes); FAILED(hr)) {
        return hr;
    }
    const HRESULT hr = ParseResultToHresult(
        m_document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto));
    if (FAILED(hr) || !IsWellShaped(m_document)) {
        Clear();
        return FAILED(hr) ? hr : E_INVALIDARG;
    }
    return S_OK;
}

HRESULT SaveXmlTextToFile(std::u16string_view path, std::string_view utf8) {
    if (path.empty() || HasNul(path)) {
        return E_INVALIDARG;
    }
    return files::ReplaceFileDurably(path, utf8);
}

std::string Document::XmlUtf8() const {
    StringWriter writer;
    m_document.save(writer, "", kFormatOptions, pugi::encoding_utf8);
    return std::move(writer.text);
}

HRESULT Document::SaveToFile(std::u16string_view path) const {
    if (path.empty() || HasNul(path)) {
        return E_INVALIDARG;
    }
    return SaveXmlTextToFile(path, XmlUtf8());
}

void Document::Clear() {
    m_attributeIndex.Forget();
    m_document.reset();
    m_unitsLeftOut = 0;
}

HRESULT Document::AppendDeclaration(std::u16string_view version, std::u16string_view encoding) {
    if (m_document.first_child()) {
        return E_UNEXPECTED;
    }
    if (HasNul(version) || HasNul(encoding)) {
        return E_INVALIDARG;
    }
    pugi::xml_node declaration = m_document.append_child(pugi::node_declaration);
    if (!declaration ||
        !declaration.append_attribute("version").set_value(Utf16ToUtf8(version).c_str()) ||
        !declaration.append_attribute("encoding").set_value(Utf16ToUtf8(encoding).c_str())) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

Node Document::DocumentElement() const {
    for (pugi::xml_node child = m_document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            return Node(child, &m_attributeIndex);
        }
    }
    return Node();
}

}  // namespace haldor::xml
