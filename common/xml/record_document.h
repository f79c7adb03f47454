// A record written as the one element of a new document, and the document's text: how the
// control interface answers a record as XML.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/text/convert.h"
#include "platform/text/cstring.h"

// `write`(node) fills the element `element` of a new document (mode 0); `xml` receives the
// document's text. The document's failure; E_FAIL when `write` gives false (`xml` untouched).
template <class Write>
HRESULT WriteElementDocument(const WCHAR* element, Write write, CString& xml) {
    std::string utf8;
    const HRESULT hr = CXMLSerializeNode::WriteDocumentText(element, 0, write, utf8);
    if (SUCCEEDED(hr)) {
        xml = CString(Utf8ToUtf16(utf8));
    }
    return hr;
}

// The same for a record's own exchange.
inline HRESULT WriteRecordDocument(const WCHAR* element, CXMLSerializable& record, CString& xml) {
    return WriteElementDocument(
        element, [&record](CXMLSerializeNode& node) { return record.ExchangeXml(node); }, xml);
}
