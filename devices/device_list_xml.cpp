#include "devices/device_list_xml.h"

#include "common/util/text_helpers.h"
#include "common/xml/serialize_node.h"
#include "devices/media_enum.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "records/audio_endpoint_records.h"
#include "sources/capture_filter_classes.h"

namespace {

// A capture box whose driver is a class of its own rather than a device of the video category
// (kElgatoCaptureFilterClass); it is offered with the cameras when the class can be made.
constexpr WCHAR kGameCaptureHdName[] = u"Elgato Game Capture HD";

HRESULT CategoryOfWord(const CString& word, CLSID& category) {
    if (word == u"vsrc") {
        category = CLSID_VideoInputDeviceCategory;
    } else if (word == u"asrc") {
        category = CLSID_AudioInputDeviceCategory;
    } else if (word == u"decklinkplayout") {
        category = CLSID_DeckLinkCompanion;
    } else {
        return CLSIDFromString(word, &category);
    }
    return S_OK;
}

bool CanCreate(REFCLSID classId) {
    ComPtr<IUnknown> object;
    return SUCCEEDED(CoCreateInstance(classId, nullptr, CLSCTX_ALL, uuidof<IUnknown>(),
                                      reinterpret_cast<void**>(object.GetAddressOf())));
}

// The DeckLink playout devices with their formats; the list stays empty when the companion or
// its device collection is missing.
void FillPlayoutDevices(CJXMediaEnum& list) {
    ComPtr<IDeckLinkCompanion> companion;
    ComPtr<IUnknown> collection;
    ComPtr<IEnumMoniker> monikers;
    if (FAILED(CoCreateInstance(CLSID_DeckLinkCompanion, nullptr, CLSCTX_ALL,
                                uuidof<IDeckLinkCompanion>(),
                                reinterpret_cast<void**>(companion.GetAddressOf()))) ||
        !companion || FAILED(companion->GetPlayoutDevices(collection.GetAddressOf())) ||
        !collection ||
        FAILED(collection->QueryInterface(uuidof<IEnumMoniker>(),
                                          reinterpret_cast<void**>(monikers.GetAddressOf()))) ||
        FAILED(list.EnumerateMonikers(monikers.Get()))) {
        return;
    }
    for (CJXMediaEnumDev& device : list.devices) {
        device.EnumerateStreamCaps();
    }
}

// The record as the element "list" of a new document.
template <class Write>
HRESULT WriteListDocument(Write write, CString& xml) {
    CXMLSerializeNode root(false, 0);
    if (const HRESULT hr = root.NewDocument(); FAILED(hr)) {
        return hr;
    }
    CXMLSerializeNode listNode = root.GetChild(u"list", NODE_ELEMENT, true);
    if (!write(listNode)) {
        return E_FAIL;
    }
    xml = root.GetDocumentXml();
    return S_OK;
}

}  // namespace

HRESULT WriteCaptureDeviceListXml(const CString& categoryWord, CString& xml) {
    CLSID category{};
    if (const HRESULT hr = CategoryOfWord(categoryWord, category); FAILED(hr)) {
        return hr;
    }
    CJXMediaEnum list;
    if (category == CLSID_DeckLinkCompanion) {
        FillPlayoutDevices(list);
    } else if (const HRESULT hr = list.Enumerate(category); FAILED(hr)) {
        return hr;
    }
    if (category == CLSID_VideoInputDeviceCategory && CanCreate(kElgatoCaptureFilterClass)) {
        CString classText;
        GuidToString(classText, kElgatoCaptureFilterClass);
        list.AddDevice(kGameCaptureHdName, u"clsid:" + classText);
        list.Sort();
    }
    return WriteListDocument(
        [&list](CXMLSerializeNode& node) { return list.WriteDeviceList(node); }, xml);
}

HRESULT WriteAudioEndpointListXml(CString& xml) {
    CEnumWASAPI endpoints;
    if (const HRESULT hr = endpoints.Enumerate(); FAILED(hr)) {
        return hr;
    }
    return WriteListDocument(
        [&endpoints](CXMLSerializeNode& node) { return endpoints.ExchangeXml(node); }, xml);
}
