#include "scenes/presentation_file.h"

#include <new>

#include "common/xml/serialize_node.h"
#include "common/xml/xml_dom.h"

namespace {

constexpr const WCHAR* kRootName = u"configuration";

// Writes the presentation under a new "configuration" root of `root`'s new document. E_FAIL
// when part of it could not be written: half a presentation must not replace a whole one.
HRESULT WriteDocument(CVideoPlacementXML& presentation, CXMLSerializeNode& root) {
    const HRESULT hr = root.NewDocument();
    if (FAILED(hr)) {
        return hr;
    }
    CXMLSerializeNode configuration = root.GetChild(kRootName, NODE_ELEMENT, true);
    return presentation.ExchangeXml(configuration) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT SavePresentationFile(CVideoPlacementXML& presentation, const CString& path, int mode) {
    try {
        CXMLSerializeNode root(false, mode);
        const HRESULT hr = WriteDocument(presentation, root);
        return FAILED(hr) ? hr : root.SaveDocument(path);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT WritePresentationText(CVideoPlacementXML& presentation, CString& text) {
    try {
        CXMLSerializeNode root(false, 0);
        const HRESULT hr = WriteDocument(presentation, root);
        if (SUCCEEDED(hr)) {
            text = root.GetDocumentXml();
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT LoadPresentationFile(CVideoPlacementXML& presentation, const CString& textOrPath) {
    try {
        CXMLSerializeNode root(true, 0);
        root.document = haldor::xml::Document::Create();
        const bool isDocument = !textOrPath.IsEmpty() && textOrPath[0] == u'<';
        const HRESULT hr = isDocument ? root.document->LoadXml(textOrPath.str())
                                      : root.document->LoadFile(textOrPath.str());
        if (FAILED(hr)) {
            return hr;
        }
        root.node = root.document->AsNode();
        CXMLSerializeNode configuration = root.GetChild(kRootName, NODE_ELEMENT, false);
        if (!configuration.node) {
            return E_INVALIDARG;
        }
        return presentation.ExchangeXml(configuration) ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
