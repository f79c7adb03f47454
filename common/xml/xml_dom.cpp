#include "common/xml/xml_dom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/xml/xml_attribute_search.h"
#include "common/xml/xml_name.h"
#include "common/xml/xml_parse_options.h"
#include "common/xml/xml_table_reader.h"
#include "common/xml/xml_text_stream.h"
#include "platform/files/file_read.h"
#include "platform/files/file_replace.h"
#include "platform/text/ascii_blocks.h"
#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

constexpr unsigned kFormatOptions = pugi::format_raw | pugi::format_no_declaration;
// The units of a text loaded from UTF-16 beyond which its UTF-8 form is written past the caches:
// with its source it is then more than the caches of most machines hold.
constexpr std::size_t kLeastTextPastTheCaches = std::size_t{4} << 20;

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

// Whether pugixml, asked to find a file's encoding, reads these bytes as UTF-8: all but a UTF-16
// or UTF-32 byte-order mark or pattern of zeros, and a declaration naming Latin-1. Zero bytes are
// left to the reader, which declines them.
bool ReadAsUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) {
        return false;
    }
    if (!bytes.starts_with("<?xm")) {
        return true;
    }
    // pugixml looks for the encoding up to the declaration's first '?'.
    const std::size_t end = std::min(bytes.find('?', 2), bytes.size());
    std::string lower(bytes.substr(0, end));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c | (c >= 'A' && c <= 'Z' ? ' ' : 0)); });
    return lower.find("latin1") == std::string::npos && lower.find("8859") == std::string::npos;
}

// The DOM's node type of a table's row.
NodeType TypeOfRow(XmlRowKind kind) {
    switch (kind) {
        case XmlRowKind::kDocument:
            return NODE_DOCUMENT;
        case XmlRowKind::kElement:
            return NODE_ELEMENT;
        case XmlRowKind::kText:
            return NODE_TEXT;
        case XmlRowKind::kCdata:
            return NODE_CDATA_SECTION;
        case XmlRowKind::kComment:
            return NODE_COMMENT;
        case XmlRowKind::kProcessingInstruction:
        case XmlRowKind::kDeclaration:
            return NODE_PROCESSING_INSTRUCTION;
    }
    return NODE_INVALID;
}

bool IsTextRow(const XmlRow& row) {
    return row.kind == XmlRowKind::kText || row.kind == XmlRowKind::kCdata;
}

// One attribute of a declaration's text: its attributes as name="value", spaced.
void AppendDeclarationPart(std::string_view name, std::string_view value, std::string& storage) {
    if (!storage.empty()) {
        storage += ' ';
    }
    storage.append(name).append("=\"").append(value) += '"';
}

}  // namespace

// ---- Node ----

pugi::xml_attribute Node::FindAttribute(std::u16string_view name, pugi::xml_attribute start) const {
    return FindAttributeInList(TreeAttributeList{m_node}, name, start, AttributeIndex());
}

template <class Wanted>
std::uint32_t Node::FindTableAttribute(const XmlTable& table, const Wanted& name,
                                       std::uint32_t start) const {
    return FindAttributeInList(TableAttributeList{table, table.rows[m_row]}, name, start,
                               AttributeIndex());
}

XmlAttributeIndex& Node::AttributeIndex() const {
    return m_document->m_attributeIndex;
}

Node Node::TreeHandle() const {
    const Document& document = *m_document;
    if (m_row >= document.m_treeOfRow.size()) {
        return Node();  // the turn into a tree ran out of memory
    }
    const pugi::xml_node node(document.m_treeOfRow[m_row]);
    if (m_attributeRow == kNoRow) {
        return Node(node, m_document);
    }
    return Node(node, pugi::xml_attribute(document.m_treeOfAttribute[m_attributeRow]), m_document);
}

bool Node::BecomeTree() const {
    return m_document == nullptr || m_document->BecomeTree();
}

NodeType Node::Type() const {
    if (const XmlTable* table = ReadTable()) {
        return m_attributeRow != kNoRow ? NODE_ATTRIBUTE : TypeOfRow(table->rows[m_row].kind);
    }
    if (m_row != kNoRow) {
        return TreeHandle().Type();
    }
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
    std::string_view stored;
    if (const XmlTable* table = ReadTable()) {
        stored = m_attributeRow != kNoRow ? table->attributes[m_attributeRow].Name()
                                          : table->rows[m_row].Name();
    } else if (m_row != kNoRow) {
        return TreeHandle().Name();
    } else if (IsAttribute()) {
        stored = m_attribute.name();
    } else if (!IsNull()) {
        stored = m_node.name();
    }
    switch (Type()) {
        case NODE_ATTRIBUTE:
        case NODE_ELEMENT:
        case NODE_PROCESSING_INSTRUCTION:
            return CString(Utf8ToUtf16(stored));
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
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().Xml() : CString();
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
    if (const XmlTable* table = ReadTable()) {
        return m_attributeRow != kNoRow ? Node(m_document, m_row)
                                        : Node(m_document, table->rows[m_row].parent);
    }
    if (m_row != kNoRow) {
        return TreeHandle().Parent();
    }
    if (IsAttribute()) {
        return Node(m_node, m_document);
    }
    return Node(m_node.parent(), m_document);
}

Node Node::FirstChild() const {
    if (const XmlTable* table = ReadTable()) {
        return m_attributeRow != kNoRow ? Node() : Node(m_document, table->rows[m_row].firstChild);
    }
    if (m_row != kNoRow) {
        return TreeHandle().FirstChild();
    }
    return IsAttribute() ? Node() : Node(m_node.first_child(), m_document);
}

Node Node::NextSibling() const {
    if (const XmlTable* table = ReadTable()) {
        return m_attributeRow != kNoRow ? Node() : Node(m_document, table->rows[m_row].nextSibling);
    }
    if (m_row != kNoRow) {
        return TreeHandle().NextSibling();
    }
    return IsAttribute() ? Node() : Node(m_node.next_sibling(), m_document);
}

int Node::Depth() const {
    if (const XmlTable* table = ReadTable()) {
        return table->rows[m_row].depth;
    }
    if (m_row != kNoRow) {
        return TreeHandle().Depth();
    }
    int depth = 0;
    for (pugi::xml_node node = m_node; node; node = node.parent()) {
        if (node.type() == pugi::node_element) {
            ++depth;
        }
    }
    return depth;
}

int Node::ChildCount() const {
    if (const XmlTable* table = ReadTable()) {
        int count = 0;
        if (m_attributeRow == kNoRow) {
            for (std::uint32_t child = table->rows[m_row].firstChild; child != kNoRow;
                 child = table->rows[child].nextSibling) {
                ++count;
            }
        }
        return count;
    }
    if (m_row != kNoRow) {
        return TreeHandle().ChildCount();
    }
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
    if (const XmlTable* table = ReadTable()) {
        return m_attributeRow == kNoRow
                   ? static_cast<int>(table->ElementCountFrom(table->rows[m_row].firstChild, name))
                   : 0;
    }
    if (m_row != kNoRow) {
        return TreeHandle().ChildElementCount(name);
    }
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
    if (index < 0) {
        return Node();
    }
    if (const XmlTable* table = ReadTable()) {
        if (m_attributeRow != kNoRow) {
            return Node();
        }
        std::uint32_t child = table->ElementRowFrom(table->rows[m_row].firstChild, name);
        for (; child != kNoRow && index > 0; --index) {
            child = table->ElementRowFrom(table->rows[child].nextSibling, name);
        }
        return Node(m_document, child);
    }
    if (m_row != kNoRow) {
        return TreeHandle().ChildElement(name, index);
    }
    if (IsAttribute()) {
        return Node();
    }
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && NameEquals(child.name(), name) && index-- == 0) {
            return Node(child, m_document);
        }
    }
    return Node();
}

Node Node::Attribute(std::u16string_view name) const {
    if (const XmlTable* table = ReadTable()) {
        const XmlRow& row = table->rows[m_row];
        if (m_attributeRow != kNoRow || row.kind != XmlRowKind::kElement) {
            return Node();
        }
        const std::uint32_t found = FindTableAttribute(*table, name, 0);
        return found != row.attributeCount ? Node(m_document, m_row, row.firstAttribute + found)
                                           : Node();
    }
    if (m_row != kNoRow) {
        return TreeHandle().Attribute(name);
    }
    if (IsAttribute() || m_node.type() != pugi::node_element) {
        return Node();
    }
    const pugi::xml_attribute attribute = FindAttribute(name, m_node.first_attribute());
    return attribute ? Node(m_node, attribute, m_document) : Node();
}

HRESULT Node::SetAttribute(std::u16string_view name, std::u16string_view value,
                           Node* created) const {
    const Utf8Text utf8(value);
    return SetAttributeUtf8Value(name, std::string_view(utf8.c_str(), utf8.size()), created);
}

HRESULT Node::AppendElement(std::u16string_view name, Node* created) const {
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().AppendElement(name, created) : E_OUTOFMEMORY;
    }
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
        *created = Node(element, m_document);
    }
    return S_OK;
}

HRESULT Node::AppendText(std::u16string_view text) const {
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().AppendText(text) : E_OUTOFMEMORY;
    }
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
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().SetText(text) : E_OUTOFMEMORY;
    }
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
    AttributeIndex().Forget();  // it may cover an element about to go
    m_node.remove_children();
    return AppendText(text);
}

HRESULT Node::AppendCopyOfRoot(const Document& source) const {
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().AppendCopyOfRoot(source) : E_OUTOFMEMORY;
    }
    if (!source.BecomeTree()) {
        return E_OUTOFMEMORY;
    }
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
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().ReplaceWithCopyOfRoot(source) : E_OUTOFMEMORY;
    }
    if (!source.BecomeTree()) {
        return E_OUTOFMEMORY;
    }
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
    AttributeIndex().Forget();  // it may cover an element about to go
    parent.remove_child(m_node);
    return S_OK;
}

// ---- UTF-8 forms ----

std::string_view Node::TextUtf8(std::string& storage) const {
    if (const XmlTable* table = ReadTable()) {
        if (m_attributeRow != kNoRow) {
            return table->attributes[m_attributeRow].Value();
        }
        const XmlRow& row = table->rows[m_row];
        switch (row.kind) {
            case XmlRowKind::kElement:
            case XmlRowKind::kDocument: {
                // Most elements hold one text node or none; only the rest need the gathering.
                if (row.firstChild == kNoRow) {
                    return {};
                }
                const XmlRow& first = table->rows[row.firstChild];
                if (IsTextRow(first) && first.nextSibling == kNoRow) {
                    return first.Value();
                }
                // The subtree's rows follow the element's, in document order.
                storage.clear();
                const std::uint32_t end = table->RowAfterSubtree(m_row);
                for (std::uint32_t at = m_row + 1; at != end; ++at) {
                    if (IsTextRow(table->rows[at])) {
                        storage.append(table->rows[at].Value());
                    }
                }
                return storage;
            }
            case XmlRowKind::kDeclaration:
                storage.clear();
                for (std::uint32_t at = row.firstAttribute;
                     at != row.firstAttribute + row.attributeCount; ++at) {
                    AppendDeclarationPart(table->attributes[at].Name(),
                                          table->attributes[at].Value(), storage);
                }
                return storage;
            default:
                return row.Value();
        }
    }
    if (m_row != kNoRow) {
        return TreeHandle().TextUtf8(storage);
    }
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
                AppendDeclarationPart(attribute.name(), attribute.value(), storage);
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
    const pugi::xml_node_struct* const element = TreePointer(m_node);
    pugi::xml_attribute start;
    if (element != nullptr && cursor.m_element == element) {
        // The element was found to be one when the cursor came to it.
        start = pugi::xml_attribute(cursor.m_next);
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
    if (matches(std::string_view(start.name()))) {
        found = start;
    } else {
        found = FindAttribute(fullName(), start);
        if (!found) {
            cursor.m_next = start.internal_object();
            return {};
        }
    }
    cursor.m_next = found.next_attribute().internal_object();
    return found;
}

template <class Matches, class FullName>
std::uint32_t Node::TableCursorFind(const XmlTable& table, AttributeCursor& cursor,
                                    Matches&& matches, FullName&& fullName) const {
    if (m_attributeRow != kNoRow) {
        return kNoRow;
    }
    const XmlRow& row = table.rows[m_row];
    std::uint32_t start = 0;
    if (cursor.m_element == &row && cursor.m_nextIndex <= row.attributeCount) {
        start = cursor.m_nextIndex;
    } else {
        if (row.kind != XmlRowKind::kElement) {
            return kNoRow;
        }
        cursor.m_element = &row;
        cursor.m_next = nullptr;
    }
    std::uint32_t found = start;
    if (start == row.attributeCount ||
        !matches(table.attributes[row.firstAttribute + start].Name())) {
        found = FindTableAttribute(table, fullName(), start);
        if (found == row.attributeCount) {
            cursor.m_nextIndex = start;
            return kNoRow;
        }
    }
    cursor.m_nextIndex = found + 1;
    return row.firstAttribute + found;
}

bool Node::AttributeValue(std::u16string_view name, AttributeCursor& cursor,
                          std::string_view& value) const {
    const Node found = Attribute(name, cursor);
    if (!found) {
        return false;
    }
    std::string storage;  // an attribute's text is never gathered
    value = found.TextUtf8(storage);
    return true;
}

Node Node::Attribute(std::u16string_view name, AttributeCursor& cursor) const {
    const auto matches = [name](std::string_view stored) {
        return !name.empty() && NameEquals(stored, name);
    };
    const auto fullName = [name] { return name; };
    if (const XmlTable* table = ReadTable()) {
        const std::uint32_t found = TableCursorFind(*table, cursor, matches, fullName);
        return found != kNoRow ? Node(m_document, m_row, found) : Node();
    }
    if (m_row != kNoRow) {
        return TreeHandle().Attribute(name, cursor);
    }
    const pugi::xml_attribute found = CursorFind(cursor, matches, fullName);
    return found ? Node(m_node, found, m_document) : Node();
}

namespace {

// A field name's general comparison with a stored name, and the name the general search looks
// for: its base name. A name that is empty or starts with ':' names no attribute.
struct GeneralFieldName {
    explicit GeneralFieldName(const FieldNameView& fieldName)
        : name(fieldName),
          named(fieldName.Text() != nullptr && *fieldName.Text() != u'\0' &&
                *fieldName.Text() != u':') {}
    bool operator()(std::string_view stored) const {
        return named && FieldNameEquals(stored, name);
    }
    std::u16string_view BaseName() const { return FieldBaseName(name.Text()); }

    const FieldNameView& name;
    bool named;
};

}  // namespace

std::uint32_t Node::FieldAttributeRow(const XmlTable& table, const FieldNameView& fieldName,
                                      AttributeCursor& cursor) const {
    if (fieldName.Plain()) {
        return TableCursorFind(
            table, cursor,
            [&fieldName](std::string_view stored) { return fieldName.Matches(stored); },
            [&fieldName]() -> const FieldNameView& { return fieldName; });
    }
    const GeneralFieldName general(fieldName);
    return TableCursorFind(table, cursor, general, [&general] { return general.BaseName(); });
}

bool Node::FieldValueSearched(const FieldNameView& fieldName, AttributeCursor& cursor,
                              std::string_view& value) const {
    if (const XmlTable* const table = ReadTable()) {
        const std::uint32_t found = FieldAttributeRow(*table, fieldName, cursor);
        if (found == kNoRow) {
            return false;
        }
        value = table->attributes[found].Value();
        return true;
    }
    if (m_row != kNoRow) {
        return TreeHandle().FieldValueSearched(fieldName, cursor, value);
    }
    const GeneralFieldName general(fieldName);
    const pugi::xml_attribute found =
        CursorFind(cursor, general, [&general] { return general.BaseName(); });
    if (!found) {
        return false;
    }
    value = found.value();
    return true;
}

bool Node::LayFields(const void* fields, std::size_t count, FieldNameOf nameOf,
                     AttributeCursor& cursor, LaidOutFields& laidOut) const {
    const XmlTable* const table = ReadTable();
    if (table == nullptr || m_attributeRow != kNoRow ||
        table->rows[m_row].kind != XmlRowKind::kElement) {
        return false;
    }
    const XmlRow& row = table->rows[m_row];
    FieldLayouts::Layout& layout = m_document->m_fieldLayouts.Of(fields);
    if (!FieldLayouts::HoldsFor(layout, *table, m_row)) {
        layout.row = m_row;
        layout.positions.assign(count, kNoRow);
        layout.end = 0;
        AttributeCursor own;
        for (std::size_t field = 0; field < count; ++field) {
            const std::uint32_t found = FieldAttributeRow(*table, nameOf(fields, field), own);
            if (found != kNoRow) {
                layout.positions[field] = found - row.firstAttribute;
                layout.end = found - row.firstAttribute + 1;
            }
        }
    }
    cursor.m_element = &row;
    cursor.m_next = nullptr;
    cursor.m_nextIndex = layout.end;
    laidOut = FieldLayouts::On(layout, *table, m_row);
    return true;
}

Node Node::NextSiblingElement(std::u16string_view name) const {
    if (const XmlTable* table = ReadTable()) {
        return m_attributeRow != kNoRow
                   ? Node()
                   : Node(m_document, table->ElementRowFrom(table->rows[m_row].nextSibling, name));
    }
    if (m_row != kNoRow) {
        return TreeHandle().NextSiblingElement(name);
    }
    if (IsAttribute()) {
        return Node();
    }
    for (pugi::xml_node node = m_node.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && NameEquals(node.name(), name)) {
            return Node(node, m_document);
        }
    }
    return Node();
}

void Node::StepToNextSiblingOfSameName() {
    if (const XmlTable* table = ReadTable(); table != nullptr && m_attributeRow == kNoRow) {
        // In place: a list's walk takes a step per item.
        m_row = table->NextElementRowOfSameName(m_row);
        if (m_row == kNoRow) {
            *this = Node();
        }
        return;
    }
    Node element = m_row != kNoRow ? TreeHandle() : *this;
    *this = Node();
    if (element.IsAttribute() || element.m_node.type() != pugi::node_element) {
        return;
    }
    for (pugi::xml_node node = element.m_node.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element &&
            std::strcmp(node.name(), element.m_node.name()) == 0) {
            *this = Node(node, element.m_document);
            return;
        }
    }
}

HRESULT Node::SetAttributeUtf8Value(std::u16string_view name, std::string_view value,
                                    Node* created) const {
    if (m_row != kNoRow) {
        return BecomeTree() ? TreeHandle().SetAttributeUtf8Value(name, value, created)
                            : E_OUTOFMEMORY;
    }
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
    XmlAttributeIndex& index = AttributeIndex();
    pugi::xml_node_struct* const element = m_node.internal_object();
    const bool indexed = index.Covers(element);
    const std::uint64_t nameBit = XmlAttributeIndex::NameBit(nameView);
    pugi::xml_attribute attribute;
    if (indexed) {
        attribute = index.Find(name);
    } else {
        index.StartWriteTo(element, [this] { return !m_node.first_attribute().empty(); });
        if (index.MayHaveWritten(nameBit)) {
            attribute = m_node.attribute(nameUtf8.c_str());
        }
    }
    if (!attribute) {
        attribute = m_node.append_attribute(nameUtf8.c_str());
        if (attribute) {
            if (indexed) {
                index.Add(attribute);
            }
            index.Summary().Appended(element, nameView);
        }
    }
    if (!indexed) {
        index.WroteName(nameBit);
    }
    if (!attribute || !attribute.set_value(value.data(), value.size())) {
        return E_OUTOFMEMORY;
    }
    if (created != nullptr) {
        *created = Node(m_node, attribute, m_document);
    }
    return S_OK;
}

// ---- Document ----

DocumentPtr Document::Create() {
    return std::make_shared<Document>();
}

DocumentPtr Document::CopyOf(const Node& element, bool deep) {
    if (!element.IsElement() || !element.BecomeTree()) {
        return nullptr;
    }
    const Node source = element.m_row != kNoRow ? element.TreeHandle() : element;
    DocumentPtr copy = Create();
    pugi::xml_node made;
    if (deep) {
        made = copy->m_document.append_copy(source.m_node);
    } else {
        made = copy->m_document.append_child(source.m_node.name());
        for (pugi::xml_attribute attribute : source.m_node.attributes()) {
            if (made && !made.append_copy(attribute)) {
                made = pugi::xml_node();
            }
        }
    }
    return made ? copy : nullptr;
}

HRESULT Document::Load(std::unique_ptr<XmlTable> table, bool readable, pugi::xml_encoding encoding,
                       bool nulRefused) {
    if (readable && ReadXmlTable(*table, kMaxXmlDepth)) {
        m_table = std::move(table);
        m_readTable = m_table.get();
        return S_OK;
    }
    // The reader declines every text with a NUL, so one is looked for only here.
    const std::string_view text = table->text.View();
    HRESULT hr = S_OK;
    if (nulRefused && std::memchr(text.data(), '\0', text.size()) != nullptr) {
        hr = E_INVALIDARG;
    } else {
        // What the reader declines, pugixml parses as before (from a copy of its own), refusing
        // or taking it.
        hr = ParseResultToHresult(
            m_document.load_buffer(text.data(), text.size(), kXmlParseOptions, encoding));
        if (SUCCEEDED(hr) && !IsWellShaped(m_document)) {
            hr = E_INVALIDARG;
        }
    }
    if (FAILED(hr)) {
        Clear();
    }
    KeepTable(std::move(table));
    return hr;
}

std::unique_ptr<XmlTable> Document::TakeTable() {
    if (m_spareTable != nullptr) {
        return std::move(m_spareTable);
    }
    return std::make_unique<XmlTable>();
}

void Document::KeepTable(std::unique_ptr<XmlTable> table) {
    table->Reset();
    m_spareTable = std::move(table);
}

bool Document::BecomeTree() const {
    if (m_readTable == nullptr) {
        return true;
    }
    const XmlTable& table = *m_readTable;
    // The reader took the text, so pugixml builds the same nodes from it; only memory can fail.
    if (!m_document.load_buffer(table.text.View().data(), table.text.View().size(),
                                kXmlParseOptions, pugi::encoding_utf8)) {
        m_document.reset();
        return false;
    }
    try {
        m_treeOfRow.resize(table.rows.size());
        m_treeOfAttribute.resize(table.attributes.size());
    } catch (const std::bad_alloc&) {
        m_treeOfRow.clear();
        m_treeOfAttribute.clear();
        m_document.reset();
        return false;
    }
    std::size_t row = 0;
    for (pugi::xml_node node = m_document; node && row < table.rows.size();
         node = NextInSubtree(node, m_document), ++row) {
        m_treeOfRow[row] = node.internal_object();
        std::uint32_t attribute = table.rows[row].firstAttribute;
        for (pugi::xml_attribute treeAttribute = node.first_attribute();
             treeAttribute && attribute < table.attributes.size();
             treeAttribute = treeAttribute.next_attribute(), ++attribute) {
            m_treeOfAttribute[attribute] = treeAttribute.internal_object();
        }
    }
    // The index and summary may cover rows of the table, which go now.
    m_attributeIndex.Forget();
    m_fieldLayouts.Forget();
    m_readTable = nullptr;
    std::vector<XmlRow>().swap(m_table->rows);
    std::vector<XmlAttributeRow>().swap(m_table->attributes);
    return true;
}

HRESULT Document::LoadXml(std::u16string_view text) {
    Clear();
    try {
        std::unique_ptr<XmlTable> table = TakeTable();
        // A text of ASCII, as documents nearly always are, converts in one pass into room of its
        // length. A unit beyond ASCII needs more: the rest is measured from there, and the room
        // grows once. A text too large for the caches to keep goes past them to memory, which
        // spares the caches' own reads of the lines written; one they keep is read from them.
        std::size_t size = text.size();
        char* utf8 = table->text.Allocate(size);
        const std::size_t ascii =
            size > kLeastTextPastTheCaches
                ? ascii_blocks::NarrowAsciiStartStreamed(text.data(), size, utf8)
                : ascii_blocks::NarrowAsciiStart(text.data(), size, utf8);
        if (ascii < size) {
            // The unit before the rest is ASCII, so no character is cut in two.
            const std::u16string_view rest = text.substr(ascii);
            size = ascii + Utf8Length(rest);
            utf8 = table->text.Grow(size, ascii);
            WriteUtf8(rest, utf8 + ascii);
        }
        // The text is already decoded, so a declared encoding says nothing about its bytes. A NUL
        // in it (the only way to a NUL byte in its UTF-8 form) refuses it.
        return Load(std::move(table), true, pugi::encoding_utf8, true);
    } catch (const std::bad_alloc&) {
        Clear();
        return E_OUTOFMEMORY;
    }
}

HRESULT Document::LoadFile(std::u16string_view path) {
    Clear();
    if (path.empty() || HasNul(path)) {
        return E_INVALIDARG;
    }
    files::ReadBytes bytes;
    if (const HRESULT hr = files::ReadWholeFile(path, kMaxXmlFileBytes, &bytes); FAILED(hr)) {
        return hr;
    }
    try {
        std::unique_ptr<XmlTable> table = TakeTable();
        // The reader takes UTF-8 alone; pugixml finds the encoding of the rest.
        const bool readable = ReadAsUtf8(std::string_view(bytes.data(), bytes.size()));
        table->text.Adopt(std::move(bytes));
        return Load(std::move(table), readable, pugi::encoding_auto);
    } catch (const std::bad_alloc&) {
        Clear();
        return E_OUTOFMEMORY;
    }
}

HRESULT SaveXmlTextToFile(std::u16string_view path, std::string_view utf8) {
    if (path.empty() || HasNul(path)) {
        return E_INVALIDARG;
    }
    return files::ReplaceFileDurably(path, utf8);
}

std::string Document::XmlUtf8() const {
    if (!BecomeTree()) {
        return {};
    }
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
    m_fieldLayouts.Forget();
    m_document.reset();
    m_readTable = nullptr;
    if (m_table != nullptr) {
        KeepTable(std::move(m_table));
    }
    m_treeOfRow.clear();
    m_treeOfAttribute.clear();
    m_unitsLeftOut = 0;
}

HRESULT Document::AppendDeclaration(std::u16string_view version, std::u16string_view encoding) {
    if (m_readTable != nullptr || m_document.first_child()) {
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
    if (m_readTable != nullptr) {
        for (std::uint32_t row = m_readTable->rows[0].firstChild; row != kNoRow;
             row = m_readTable->rows[row].nextSibling) {
            if (m_readTable->rows[row].kind == XmlRowKind::kElement) {
                return Node(this, row);
            }
        }
        return Node();
    }
    for (pugi::xml_node child = m_document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            return Node(child, this);
        }
    }
    return Node();
}

}  // namespace haldor::xml
