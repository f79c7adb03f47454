#include "common/xml/serialize_node.h"

#include <new>

#include "common/util/debug_log.h"
#include "common/xml/serialize_node_values.h"
#include "common/xml/xml_name.h"
#include "common/xml/xml_text_chars.h"
#include "common/xml/xml_text_stream.h"
#include "platform/text/convert.h"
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
        root.m_stream = std::make_shared<haldor::xml::XmlTextStream>(root.node.Identity());
        CXMLSerializeNode top = root.GetChild(element, NODE_ELEMENT, true);
        bool written = write(context, top);
        std::string text = root.m_stream->Finish();
        const bool wroteInOrder = !root.m_stream->Broken();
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
    return m_stream != nullptr && !m_stream->Broken();
}

void CXMLSerializeNode::LeaveStream() const {
    if (m_stream != nullptr) {
        m_stream->Break();
    }
}

// ---- Navigation ----

CXMLSerializeNode CXMLSerializeNode::ChildWrapper(Node child) const {
    CXMLSerializeNode wrapper(loading, mode);
    wrapper.options = options;
    wrapper.document = document;
    wrapper.node = child;
    wrapper.m_stream = m_stream;
    return wrapper;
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
    if (kind != NODE_ATTRIBUTE && reuseExisting) {
        if (const Node existing = node.ChildElement(ViewOf(name))) {
            return ChildWrapper(existing);
        }
    }
    if (kind == NODE_ATTRIBUTE) {
        // An attribute's wrapper may be written to at any later time; the field step
        // (ExchangeField) writes an attribute at once instead.
        LeaveStream();
        return ChildWrapper(CreateChild(kind, baseName));
    }
    const Node created = CreateChild(kind, baseName);
    if (created && Streaming()) {
        m_stream->OpenElement(node.Identity(), created.Identity(), baseName);
    }
    return ChildWrapper(created);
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

// The reading of each field type from its UTF-8 text.
bool ReadValue(std::string_view text, INT& value) {
    return haldor::xml::ReadInt32(text, value);
}
bool ReadValue(std::string_view text, BYTE& value) {
    return haldor::xml::ReadByte(text, value);
}
bool ReadValue(std::string_view text, DWORD& value) {
    return haldor::xml::ReadUInt32(text, value);
}
bool ReadValue(std::string_view text, INT64& value) {
    return haldor::xml::ReadInt64(text, value);
}
bool ReadValue(std::string_view text, UINT64& value) {
    return haldor::xml::ReadUInt64(text, value);
}
bool ReadValue(std::string_view text, float& value) {
    return haldor::xml::ReadFloat(text, value);
}
bool ReadValue(std::string_view text, double& value) {
    return haldor::xml::ReadDouble(text, value);
}
bool ReadValue(std::string_view text, GUID& value) {
    return haldor::xml::ReadGuid(text, value);
}
bool ReadValue(std::string_view text, CString& value) {
    value = CString(Utf8ToUtf16(text));
    return true;
}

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

// The text a string field is written as. Units XML cannot hold are left out, so that the rest of
// the text and of the document are still written: a save never changes the model, which keeps
// the whole text, and never fails over one odd character. The first text of a document that
// lost units is logged with its field's name (`attributeName`, or when that is empty the name
// of the wrapper's node); the rest of that document's are only counted.
std::u16string_view WritableText(const CXMLSerializeNode& wrapper,
                                 std::u16string_view attributeName, const CString& value,
                                 std::u16string& storage) {
    std::size_t leftOut = 0;
    const std::u16string_view text = haldor::xml::XmlWritableText(value.str(), storage, leftOut);
    if (leftOut == 0) {
        return text;
    }
    if (wrapper.document == nullptr || wrapper.document->UnitsLeftOut() == 0) {
        WriteDebugLogF(
            u"XML: %d characters XML cannot hold left out of the saved \"%s\"; "
            u"later ones in the same document go unlogged",
            static_cast<int>(leftOut),
            attributeName.empty() ? wrapper.node.Name() : CString(attributeName));
    }
    if (wrapper.document != nullptr) {
        wrapper.document->AddUnitsLeftOut(leftOut);
    }
    return text;
}

// Sets an attribute to the written text of a value.
template <class T>
HRESULT SetAttributeTo(const CXMLSerializeNode& wrapper, std::u16string_view name, const T& value) {
    return wrapper.node.SetAttributeUtf8Value(name, WriteValue(value).View());
}
HRESULT SetAttributeTo(const CXMLSerializeNode& wrapper, std::u16string_view name,
                       const CString& value) {
    std::u16string storage;
    return wrapper.node.SetAttribute(name, WritableText(wrapper, name, value, storage));
}

// Appends the written text of a value to the node (an attribute's value or an element's text).
template <class T>
HRESULT AppendValue(const CXMLSerializeNode& wrapper, const T& value) {
    return wrapper.node.AppendText(WriteValue(value).Wide());
}
HRESULT AppendValue(const CXMLSerializeNode& wrapper, const CString& value) {
    std::u16string storage;
    return wrapper.node.AppendText(WritableText(wrapper, {}, value, storage));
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

using StreamValueForm = haldor::xml::XmlTextStream::ValueForm;

// The UTF-8 text a value is written as into a stream, held by `buffer` where it has to be made,
// and its form: the texts of numbers and GUIDs need no escapes.
template <class T>
std::string_view StreamedText(const CXMLSerializeNode&, const std::u16string_view*, const T& value,
                              haldor::xml::ValueText& written, std::string&,
                              StreamValueForm& form) {
    written = WriteValue(value);
    form = StreamValueForm::Plain;
    return written.View();
}
// A string is encoded and escaped in one pass, as an attribute's value or as an element's text
// (`attributeName` null); only one holding units XML cannot hold takes the way through
// WritableText, which leaves them out and logs it.
std::string_view StreamedText(const CXMLSerializeNode& wrapper,
                              const std::u16string_view* attributeName, const CString& value,
                              haldor::xml::ValueText&, std::string& buffer, StreamValueForm& form) {
    buffer.clear();
    form = StreamValueForm::Plain;
    if (attributeName != nullptr ? haldor::xml::AppendEscapedAttributeValue(value.str(), buffer)
                                 : haldor::xml::AppendEscapedText(value.str(), buffer)) {
        return buffer;
    }
    std::u16string storage;
    AppendUtf8(
        WritableText(wrapper, attributeName != nullptr ? *attributeName : std::u16string_view(),
                     value, storage),
        buffer);
    form = StreamValueForm::Text;
    return buffer;
}

}  // namespace

template <class T>
bool CXMLSerializeNode::WriteToStream(const std::u16string_view* attributeName, const T& field) {
    // The tree takes attributes and text on an element only, attributes under an XML name.
    if (!node.IsElement() ||
        (attributeName != nullptr && !m_stream->IsWritableName(*attributeName))) {
        return false;
    }
    haldor::xml::ValueText written;
    StreamValueForm form = StreamValueForm::Text;
    const std::string_view text =
        StreamedText(*this, attributeName, field, written, m_stream->ValueBuffer(), form);
    if (attributeName != nullptr) {
        m_stream->Attribute(node.Identity(), *attributeName, text, form);
    } else {
        m_stream->Text(node.Identity(), text, form);
    }
    // When the stream broke, the records are written again through a tree, which decides.
    return true;
}

template <class T>
bool CXMLSerializeNode::ExchangeValue(T& field) {
    if (!loading && Streaming()) {
        return WriteToStream(nullptr, field);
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

// Every record field is a step like this one, so it reads or sets the attribute straight away:
// the result is what the typed exchange on a child wrapper for the attribute would give.
template <class T>
bool CXMLSerializeNode::ExchangeAttribute(const WCHAR* name, T& field) {
    // Without a node (or on a node that is no element) both the lookup and the setting fail.
    if (!loading) {
        const std::u16string_view baseName = haldor::xml::FieldBaseName(name);
        if (Streaming()) {
            return WriteToStream(&baseName, field);
        }
        return SUCCEEDED(SetAttributeTo(*this, baseName, field));
    }
    std::string_view text;
    return node.FieldValue(name, m_attributeCursor, text) && ReadValue(text, field);
}

template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, INT&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, BYTE&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, DWORD&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, INT64&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, UINT64&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, float&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, double&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, GUID&);
template bool CXMLSerializeNode::ExchangeAttribute(const WCHAR*, CString&);

// ---- Records ----

bool CXMLSerializeNode::ExchangeObject(CXMLSerializable& record) {
    return node && record.ExchangeXml(*this);
}

bool CXMLSerializeNode::ExchangeCounted(IXMLSerializable* record) {
    return node && record != nullptr && record->ExchangeXml(*this);
}
