#include "common/xml/serialize_node.h"

#include <new>

#include "common/xml/saved_field_text.h"
#include "common/xml/serialize_node_values.h"
#include "common/xml/streamed_document.h"
#include "common/xml/xml_name.h"
#include "platform/text/number_parse.h"

using haldor::xml::Document;
using haldor::xml::Node;

namespace {

std::u16string_view ViewOf(const WCHAR* text) {
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// The base name of "name:i" and its index (0 without a colon).
std::u16string_view SplitListNameView(std::u16string_view name, int& index) {
    const std::size_t colon = name.find(u':');
    if (colon == std::u16string_view::npos) {
        index = 0;
        return name;
    }
    index = ParseLong(name.substr(colon + 1), 10);
    return name.substr(0, colon);
}

}  // namespace

int SplitListName(CString& name) {
    int index = 0;
    const std::u16string_view base = SplitListNameView(name.str(), index);
    name.Truncate(static_cast<int>(base.size()));
    return index;
}

// ---- Documents ----

HRESULT CXMLSerializeNode::NewDocument() {
    document = nullptr;
    node = Node();
    try {
        document = Document::Create();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    node = document->AsNode();
    return S_OK;
}

bool CXMLSerializeNode::LoadDocument(const CString& text, bool isFile) {
    // Reloading replaces every node of the document, so the old current node is gone either way.
    node = Node();
    if (document == nullptr) {
        try {
            document = Document::Create();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const HRESULT hr = isFile ? document->LoadFile(text.str()) : document->LoadXml(text.str());
    if (FAILED(hr)) {
        return false;
    }
    node = document->AsNode();
    return true;
}

CString CXMLSerializeNode::GetDocumentXml() const {
    LeaveStream();
    return document != nullptr ? document->Xml() : CString();
}

CString CXMLSerializeNode::GetXml() const {
    LeaveStream();
    return node.Xml();
}

HRESULT CXMLSerializeNode::SaveDocument(const CString& path) const {
    LeaveStream();
    if (document == nullptr) {
        return E_UNEXPECTED;
    }
    return document->SaveToFile(path.str());
}

HRESULT CXMLSerializeNode::WriteDocumentTextWith(const WCHAR* element, int mode, WriteElement write,
                                                 void* context, std::string& utf8, bool* streamed) {
    try {
        CXMLSerializeNode root(false, mode);
        if (const HRESULT hr = root.NewDocument(); FAILED(hr)) {
            return hr;
        }
        root.m_stream = std::make_shared<haldor::xml::StreamedDocument>(root.node);
        if (utf8.empty()) {
            root.m_stream->text.WriteInto(std::move(utf8));
        }
        root.m_streamElement = root.m_stream->text.Document();
        CXMLSerializeNode top = root.GetChild(element, NODE_ELEMENT, true);
        bool written = write(context, top);
        std::string text = root.m_stream->text.Finish();
        const bool wroteInOrder = !root.m_stream->text.Broken();
        if (streamed != nullptr) {
            *streamed = wroteInOrder;
        }
        if (!wroteInOrder) {
            // The records wrote out of document order: write them again into a whole tree. The
            // units already left out of texts were logged once; the tree counts on from there.
            const std::size_t unitsLeftOut = root.document->UnitsLeftOut();
            CXMLSerializeNode treeRoot(false, mode);
            if (const HRESULT hr = treeRoot.NewDocument(); FAILED(hr)) {
                return hr;
            }
            treeRoot.document->AddUnitsLeftOut(unitsLeftOut);
            CXMLSerializeNode treeTop = treeRoot.GetChild(element, NODE_ELEMENT, true);
            written = write(context, treeTop);
            text = treeRoot.document->XmlUtf8();
        }
        if (!written) {
            return E_FAIL;
        }
        utf8 = std::move(text);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CXMLSerializeNode::Streaming() const {
    return m_stream != nullptr && !m_stream->text.Broken();
}

void CXMLSerializeNode::LeaveStream() const {
    if (m_stream != nullptr) {
        m_stream->text.Break();
    }
}

// ---- Navigation ----

CXMLSerializeNode CXMLSerializeNode::ChildWrapper(Node child) const {
    CXMLSerializeNode wrapper(loading, mode);
    if (!options.empty()) {  // wrappers are made per list item, and most carry no options
        wrapper.options = options;
    }
    wrapper.document = document;
    wrapper.node = child;
    wrapper.m_stream = m_stream;
    return wrapper;
}

bool CXMLSerializeNode::LoadedAttributeText(const haldor::xml::FieldNameView& name,
                                            std::string_view& text) const {
    return node.FieldValue(name, m_attributeCursor, text);
}

CXMLSerializeNode CXMLSerializeNode::GetChild(const WCHAR* name, int kind,
                                              bool reuseExisting) const {
    int index = 0;
    const std::u16string_view baseName = SplitListNameView(ViewOf(name), index);
    if (loading && kind == NODE_ATTRIBUTE) {
        // Records read the attributes they reach through wrappers in order too (packed fields
        // among the plain ones), so these start where the last lookup ended.
        return ChildWrapper(node.Attribute(baseName, m_attributeCursor));
    }
    if (loading || !node) {
        return ChildWrapper(FindChild(kind, baseName, index));
    }
    if (kind != NODE_ATTRIBUTE && Streaming()) {
        // The stream's tree holds no closed elements to reuse: one that may have been written
        // is found in a whole tree.
        if (!reuseExisting || !m_stream->text.HasChildElement(m_streamElement)) {
            return StreamedChild(baseName);
        }
        LeaveStream();
    }
    if (kind != NODE_ATTRIBUTE && reuseExisting) {
        if (const Node existing = node.ChildElement(ViewOf(name))) {
            return ChildWrapper(existing);
        }
    }
    if (kind == NODE_ATTRIBUTE) {
        // An attribute's wrapper may be written to at any later time; the field step
        // (ExchangeField) writes an attribute at once instead.
        LeaveStream();
    }
    return ChildWrapper(CreateChild(kind, baseName));
}

int CXMLSerializeNode::CountChildren(const WCHAR* name) const {
    LeaveStream();
    if (!node) {
        return 0;
    }
    const std::u16string_view wanted = ViewOf(name);
    if (wanted.empty()) {
        return node.ChildCount();
    }
    if (!haldor::xml::IsXmlName(wanted)) {
        return -1;
    }
    return node.ChildElementCount(wanted);
}

Node CXMLSerializeNode::CreateChildNode(int kind, const WCHAR* name) const {
    LeaveStream();
    return CreateChild(kind, ViewOf(name));
}

Node CXMLSerializeNode::FindChildNode(int kind, const WCHAR* name, int index) const {
    LeaveStream();
    return FindChild(kind, ViewOf(name), index);
}

Node CXMLSerializeNode::CreateChild(int kind, std::u16string_view name) const {
    Node created;
    if (kind == NODE_ATTRIBUTE) {
        node.SetAttribute(name, std::u16string_view(), &created);
    } else {
        node.AppendElement(name, &created);
    }
    return created;
}

Node CXMLSerializeNode::FindChild(int kind, std::u16string_view name, int index) const {
    return kind == NODE_ATTRIBUTE ? node.Attribute(name) : node.ChildElement(name, index);
}

// ---- Typed values ----

namespace {

using haldor::xml::ReadValue;

// The written text of each field type.
haldor::xml::ValueText WriteValue(INT value) {
    return haldor::xml::WriteInt32(value);
}
haldor::xml::ValueText WriteValue(BYTE value) {
    return haldor::xml::WriteByte(value);
}
haldor::xml::ValueText WriteValue(DWORD value) {
    return haldor::xml::WriteUInt32(value);
}
haldor::xml::ValueText WriteValue(INT64 value) {
    return haldor::xml::WriteInt64(value);
}
haldor::xml::ValueText WriteValue(UINT64 value) {
    return haldor::xml::WriteUInt64(value);
}
haldor::xml::ValueText WriteValue(float value) {
    return haldor::xml::WriteFloat(value);
}
haldor::xml::ValueText WriteValue(double value) {
    return haldor::xml::WriteDouble(value);
}
haldor::xml::ValueText WriteValue(const GUID& value) {
    return haldor::xml::WriteGuid(value);
}

// Sets an attribute to the written text of a value.
template <class T>
HRESULT SetAttributeTo(const CXMLSerializeNode& wrapper, std::u16string_view name, const T& value) {
    return wrapper.node.SetAttributeUtf8Value(name, WriteValue(value).View());
}
HRESULT SetAttributeTo(const CXMLSerializeNode& wrapper, std::u16string_view name,
                       const CString& value) {
    std::u16string storage;
    return wrapper.node.SetAttribute(name, WritableFieldText(wrapper, name, value, storage));
}

// Appends the written text of a value to the node (an attribute's value or an element's text).
template <class T>
HRESULT AppendValue(const CXMLSerializeNode& wrapper, const T& value) {
    return wrapper.node.AppendText(WriteValue(value).Wide());
}
HRESULT AppendValue(const CXMLSerializeNode& wrapper, const CString& value) {
    std::u16string storage;
    return wrapper.node.AppendText(WritableFieldText(wrapper, {}, value, storage));
}

// What every typed exchange does: read the node's text into the field, or write the field.
template <class T>
bool ExchangeScalar(const CXMLSerializeNode& wrapper, T& value) {
    if (!wrapper.node) {
        return false;
    }
    if (wrapper.loading) {
        std::string storage;
        return ReadValue(wrapper.node.TextUtf8(storage), value);
    }
    return SUCCEEDED(AppendValue(wrapper, value));
}

}  // namespace

template <class T>
bool CXMLSerializeNode::ExchangeValue(T& field) {
    if (!loading && Streaming()) {
        return WriteTextToStream(field);
    }
    return ExchangeScalar(*this, field);
}

bool CXMLSerializeNode::ExchangeInt(INT& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeBool(BYTE& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeUInt32(DWORD& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeInt64(INT64& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeUInt64(UINT64& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeFloat(float& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeDouble(double& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeGuid(GUID& value) {
    return ExchangeValue(value);
}
bool CXMLSerializeNode::ExchangeString(CString& value) {
    return ExchangeValue(value);
}

// Every record field is a step like this one (or ReadAttribute), so it sets the attribute straight
// away: the result is what the typed exchange on a child wrapper for the attribute would give.
// Without a node (or on a node that is no element) the setting fails.
template <class T>
bool CXMLSerializeNode::WriteAttribute(const WCHAR* name, const T& field) {
    if (Streaming()) {
        return WriteFieldToStream(name, field);
    }
    return SUCCEEDED(SetAttributeTo(*this, haldor::xml::FieldBaseName(name), field));
}

template <class T>
bool CXMLSerializeNode::ReadTableField(const haldor::xml::FieldNameView& name, T& field,
                                       const std::type_identity_t<T>& defaultValue) {
    std::string_view text;
    const bool there = node.FieldValue(name, m_attributeCursor, text);
    return ReadFieldText(there ? &text : nullptr, field, defaultValue);
}

template bool CXMLSerializeNode::ReadTableField(const haldor::xml::FieldNameView&, INT&,
                                                const INT&);
template bool CXMLSerializeNode::ReadTableField(const haldor::xml::FieldNameView&, INT64&,
                                                const INT64&);
template bool CXMLSerializeNode::ReadTableField(const haldor::xml::FieldNameView&, DWORD&,
                                                const DWORD&);
template bool CXMLSerializeNode::ReadTableField(const haldor::xml::FieldNameView&, float&,
                                                const float&);
template bool CXMLSerializeNode::ReadTableField(const haldor::xml::FieldNameView&, CString&,
                                                const CString&);

template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const INT&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const BYTE&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const DWORD&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const INT64&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const UINT64&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const float&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const double&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const GUID&);
template bool CXMLSerializeNode::WriteAttribute(const WCHAR*, const CString&);

// ---- Records ----

bool CXMLSerializeNode::ExchangeObject(CXMLSerializable& record) {
    return node && record.ExchangeXml(*this);
}

bool CXMLSerializeNode::ExchangeCounted(IXMLSerializable* record) {
    return node && record != nullptr && record->ExchangeXml(*this);
}
