// The exchange node's writes of fields while a document is saved as a text stream: each value
// goes straight into the stream's text, where the document's text is made.
#include "common/util/debug_log.h"
#include "common/xml/field_value_text.h"
#include "common/xml/saved_field_text.h"
#include "common/xml/serialize_node.h"
#include "common/xml/streamed_document.h"
#include "common/xml/xml_name.h"
#include "common/xml/xml_text_chars.h"
#include "platform/text/convert.h"

std::u16string_view WritableFieldText(const CXMLSerializeNode& wrapper,
                                      std::u16string_view fieldName, const CString& value,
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
            fieldName.empty() ? wrapper.node.Name() : CString(fieldName));
    }
    if (wrapper.document != nullptr) {
        wrapper.document->AddUnitsLeftOut(leftOut);
    }
    return text;
}

namespace {

using haldor::xml::XmlTextStream;

// A value written into the attribute begun in `stream`.
template <class T>
void PutStreamedValue(const CXMLSerializeNode&, const WCHAR*, XmlTextStream& stream,
                      const T& value) {
    char* out = stream.ValueRoom(haldor::xml::kLongestFieldValueText);
    stream.ValueEnd(haldor::xml::PutFieldValue(value, out));
}
// A string is encoded and escaped in one pass; only one holding units XML cannot hold takes the
// way through WritableFieldText, which leaves them out and logs it.
void PutStreamedValue(const CXMLSerializeNode& wrapper, const WCHAR* fieldName,
                      XmlTextStream& stream, const CString& value) {
    if (!stream.AppendEscapedValue(value.str())) {
        std::u16string storage;
        stream.AppendEscapedValue(
            WritableFieldText(wrapper, haldor::xml::FieldBaseName(fieldName), value, storage));
    }
}

// The UTF-8 text of a value written as an element's text, with its form: the texts of numbers and
// GUIDs need no escapes.
template <class T>
std::string_view StreamedElementText(const CXMLSerializeNode&, const T& value, std::string& buffer,
                                     XmlTextStream::ValueForm& form) {
    buffer.resize(haldor::xml::kLongestFieldValueText);
    buffer.resize(
        static_cast<std::size_t>(haldor::xml::PutFieldValue(value, buffer.data()) - buffer.data()));
    form = XmlTextStream::ValueForm::Plain;
    return buffer;
}
std::string_view StreamedElementText(const CXMLSerializeNode& wrapper, const CString& value,
                                     std::string& buffer, XmlTextStream::ValueForm& form) {
    buffer.clear();
    form = XmlTextStream::ValueForm::Plain;
    if (haldor::xml::AppendEscapedText(value.str(), buffer)) {
        return buffer;
    }
    std::u16string storage;
    AppendUtf8(WritableFieldText(wrapper, {}, value, storage), buffer);
    form = XmlTextStream::ValueForm::Text;
    return buffer;
}

}  // namespace

CXMLSerializeNode CXMLSerializeNode::StreamedChild(std::u16string_view name) const {
    XmlTextStream& stream = m_stream->text;
    const std::size_t parentDepth = stream.DepthOf(m_streamElement);
    if (parentDepth == std::string::npos) {
        // Under an element already closed: the text cannot take it, a tree decides.
        LeaveStream();
        return ChildWrapper(CreateChild(NODE_ELEMENT, name));
    }
    // Refused where a tree refuses the element: an invalid name, a second document element, an
    // element too deep.
    const XmlTextStream::PreparedName* prepared = stream.CheckedName(name);
    const haldor::xml::Node created = prepared != nullptr
                                          ? m_stream->elements.Open(parentDepth + 1, prepared->utf8)
                                          : haldor::xml::Node();
    CXMLSerializeNode child = ChildWrapper(created);
    if (created) {
        child.m_streamElement = stream.OpenElement(m_streamElement, *prepared);
    }
    return child;
}

template <class T>
bool CXMLSerializeNode::WriteFieldToStream(const WCHAR* name, const T& field) {
    XmlTextStream& stream = m_stream->text;
    // The tree takes attributes on elements only (every node a streamed wrapper stands for but
    // the document), under XML names.
    if (!node || stream.IsDocument(m_streamElement)) {
        return false;
    }
    const XmlTextStream::PreparedName* attributeName = stream.FieldName(name);
    if (attributeName == nullptr) {
        return false;
    }
    if (stream.BeginAttribute(m_streamElement, *attributeName)) {
        PutStreamedValue(*this, name, stream, field);
        stream.EndAttribute();
    }
    // When the stream broke, the records are written again through a tree, which decides.
    return true;
}

template <class T>
bool CXMLSerializeNode::WriteTextToStream(const T& field) {
    if (!node || m_stream->text.IsDocument(m_streamElement)) {
        return false;  // as the tree: text goes into elements only
    }
    XmlTextStream::ValueForm form = XmlTextStream::ValueForm::Text;
    const std::string_view text =
        StreamedElementText(*this, field, m_stream->text.ValueBuffer(), form);
    m_stream->text.Text(m_streamElement, text, form);
    return true;
}

#define HALDOR_STREAMED_FIELD_TYPE(Type)                                            \
    template bool CXMLSerializeNode::WriteFieldToStream(const WCHAR*, const Type&); \
    template bool CXMLSerializeNode::WriteTextToStream(const Type&);
HALDOR_STREAMED_FIELD_TYPE(INT)
HALDOR_STREAMED_FIELD_TYPE(BYTE)
HALDOR_STREAMED_FIELD_TYPE(DWORD)
HALDOR_STREAMED_FIELD_TYPE(INT64)
HALDOR_STREAMED_FIELD_TYPE(UINT64)
HALDOR_STREAMED_FIELD_TYPE(float)
HALDOR_STREAMED_FIELD_TYPE(double)
HALDOR_STREAMED_FIELD_TYPE(GUID)
HALDOR_STREAMED_FIELD_TYPE(CString)
#undef HALDOR_STREAMED_FIELD_TYPE
