// A record written as the one element of a new document, and the document's text: how the
// control interface answers a record as XML.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// `write`(node) fills the element `element` of a new document (mode 0); `xml` receives the
// document's text. The document's failure; E_FAIL when `write` gives false (`xml` untouched).
template <class Write>
HRESULT WriteElementDocument(const WCHAR* element, Write write, CString& xml) {
    CXMLSerializeNode root(false, 0);
    if (const HRESULT hr = root.NewDocument(); FAILED(hr)) {
        return hr;
    }
    CXMLSerializeNode node = root.GetChild(element, NODE_ELEMENT, true);
    if (!write(node)) {
        return E_FAIL;
    }
    xml = root.GetDocumentXml();
    return S_OK;
}

// The same for a record's own exchange.
inline HRESULT WriteRecordDocument(const WCHAR* element, CXMLSerializable& record, CString& xml) {
    return WriteElementDocument(
        element, [&record](CXMLSerializeNode& node) { return record.ExchangeXml(node); }, xml);
}
