#include "app/source_graph_pending_calls.h"

#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

HRESULT BuildGraphConfiguration(CHaldorDlg&, const CVideoSourcePlace& settings,
                                const CVideoPlaceGlobalCam&, CString& configuration) {
    CJXXMLParser document;
    HRESULT hr = document.CreateNew(u"configure", nullptr);
    if (SUCCEEDED(hr)) {
        hr = document.SetAttribute(u"source\\type", u"live");
    }
    if (SUCCEEDED(hr)) {
        hr = document.SetAttribute(u"source\\videodev", settings.item);
    }
    BSTR text = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&text);
    }
    if (SUCCEEDED(hr)) {
        configuration = text;
    }
    SysFreeString(text);
    return hr;
}

HRESULT SetSourceAudioRenderer(CHaldorDlg&, IJXMediaGraph&, const CVideoSourcePlace&) {
    return S_OK;
}

ComPtr<IUnknown> BuildSourcePreviewGraph(CHaldorDlg&, IJXMediaGraph&) {
    return nullptr;
}

void ApplyLiveSourceTweaks(IJXMediaGraph&, const CVideoSourcePlace&) {}

void ConfigureDeviceEffects(IJXMediaGraph&, const CVideoSourcePlace&) {}
