#include "scenes/presentation_file.h"

#include <limits>
#include <new>
#include <string>
#include <utility>

#include "common/xml/serialize_node.h"
#include "common/xml/xml_dom.h"
#include "platform/base/hresult_text.h"
#include "platform/com/error_info.h"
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
        HRESULT hr = WriteDocumentText(presentation, mode, utf8);
        if (SUCCEEDED(hr)) {
            hr = haldor::xml::SaveXmlTextToFile(path.str(), utf8);
        }
        if (hr == E_ACCESSDENIED) {
            return haldor::com::FailBecause(
                hr, u"the presentation cannot be written to " + path.str() +
                        u": this user may not write that file or into its folder");
        }
        if (FAILED(hr)) {
            return haldor::com::FailBecause(hr, u"the presentation cannot be written to " +
                                                    path.str() + u": " +
                                                    Utf8ToUtf16(HresultMeaning(hr)));
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT WritePresentationText(CVideoPlacementXML& presentation, CString& text, int mode) {
    try {
        // A presentation is written again over its last text, of about the same length: it is
        // written in the memory kept from the last write and decoded into the memory the text
        // had. A large show's text (tens of MB) would otherwise take fresh pages from the system
        // for each copy, which costs more than writing it.
        std::string utf8 = std::move(presentation.textMemory.written);
        utf8.clear();
        const HRESULT hr = WriteDocumentText(presentation, mode, utf8);
        if (SUCCEEDED(hr)) {
            if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                return E_OUTOFMEMORY;
            }
            WCHAR* units = text.GetBufferSetLength(static_cast<int>(utf8.size()));
            text.ReleaseBuffer(static_cast<int>(WriteUtf16(utf8, units)));
        }
        utf8.clear();
        presentation.textMemory.written = std::move(utf8);
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT OpenPresentationDocument(const CString& textOrPath, CXMLSerializeNode& root,
                                 CXMLSerializeNode& configuration) {
    try {
        root.document = haldor::xml::Document::Create();
        const bool isDocument = !textOrPath.IsEmpty() && textOrPath[0] == u'<';
        const HRESULT hr = isDocument ? root.document->LoadXml(textOrPath.str())
                                      : root.document->LoadFile(textOrPath.str());
        const std::u16string what = isDocument ? std::u16string(u"the presentation text")
                                               : u"the presentation file " + textOrPath.str();
        if (hr == E_INVALIDARG) {
            return haldor::com::FailBecause(hr, what + u" is no well-formed XML");
        }
        if (FAILED(hr)) {
            return haldor::com::FailBecause(
                hr, what + u" cannot be read: " + Utf8ToUtf16(HresultMeaning(hr)));
        }
        root.node = root.document->AsNode();
        configuration = root.GetChild(kRootName, NODE_ELEMENT, false);
        if (!configuration.node) {
            return haldor::com::FailBecause(E_INVALIDARG, what + u" has no <" +
                                                              std::u16string(kRootName) +
                                                              u"> element: it is no presentation");
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT LoadPresentationFile(CVideoPlacementXML& presentation, const CString& textOrPath) {
    try {
        CXMLSerializeNode root(true, 0);
        CXMLSerializeNode configuration(true, 0);
        const HRESULT hr = OpenPresentationDocument(textOrPath, root, configuration);
        if (FAILED(hr)) {
            return hr;
        }
        return presentation.ExchangeXml(configuration) ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
