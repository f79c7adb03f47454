#include "special/slide_record_documents.h"

HRESULT SaveSlideRecord(const WCHAR* root, CXMLSerializable& record, CString& xml) {
    CXMLSerializeNode document(false, 0);
    if (FAILED(document.NewDocument())) {
        return E_FAIL;
    }
    CXMLSerializeNode element = document.GetChild(root, NODE_ELEMENT, false);
    if (!element.ExchangeObject(record)) {
        return E_FAIL;
    }
    xml = document.GetDocumentXml();
    return S_OK;
}

HRESULT LoadSlideRecord(const CString& xml, const WCHAR* root, CXMLSerializable& record) {
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(xml, false)) {
        return E_FAIL;
    }
    CXMLSerializeNode element = document.GetChild(root, NODE_ELEMENT, false);
    return element.ExchangeObject(record) ? S_OK : E_FAIL;
}

bool ExchangeSlideSubRecord(CXMLSerializeNode& node, const WCHAR* name, CXMLSerializable& record) {
    CXMLSerializeNode child = node.GetChild(name, NODE_ELEMENT, false);
    return child.ExchangeObject(record);
}
