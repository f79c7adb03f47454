#include "scenes/presentation_file.h"

#include <new>
#include <string>

#include "common/xml/serialize_node.h"
#include "common/xml/xml_dom.h"
#include "platform/text/convert.h"

namespace {

constexpr const WCHAR* kRootName = u"configuration";

// The presentation as the text of a document with a "configuration" root. E_FAIL when part of
// it could not be written: half a presentation must not replace a whole one.
HRESULT WriteDocumentText(CVideoPlacementXML& presentation, int mode, std::string& utf8) {
    return CXMLSerializeNode::WriteDocumentText(
        kRootName, mode,
        [&presentation](CXMLSerializeNode& configuration) {
            return presentation.ExchangeXml(configuration);
        },
        utf8);
}

}  // namespace

HRESULT SavePresentationFile(CVideoPlacementXML& presentation, const CString& path, int mode) {
    try {
        std::string utf8;
        const HRESULT hr = WriteDocumentText(presentation, mode, utf8);
        return FAILED(hr) ? hr : haldor::xml::SaveXmlTextToFile(path.str(), utf8);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT WritePresentationText(CVideoPlacementXML& presentation, CString& text, int mode) {
    try {
        std::string utf8;
        const HRESULT hr = WriteDocumentText(presentation, mode, utf8);
        if (SUCCEEDED(hr)) {
            text = CString(Utf8ToUtf16(utf8));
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
