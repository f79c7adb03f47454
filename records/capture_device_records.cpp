#include "records/capture_device_records.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_type.h"

namespace {

// Reads the named property of the bag behind `moniker` and converts it to `type`. On success
// `converted` holds the value and the caller clears it; on failure it is empty.
HRESULT ReadConvertedProperty(IMoniker* moniker, const WCHAR* propertyName, VARTYPE type,
                              VARIANT& converted) {
    VariantInit(&converted);
    if (moniker == nullptr) {
        return E_UNEXPECTED;
    }
    if (propertyName == nullptr) {
        return E_POINTER;
    }
    ComPtr<IPropertyBag> bag;
    HRESULT hr = moniker->BindToStorage(nullptr, nullptr, uuidof<IPropertyBag>(),
                                        reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    if (!bag) {
        return E_NOINTERFACE;
    }
    VARIANT value;
    VariantInit(&value);
    hr = bag->Read(propertyName, &value, nullptr);
    if (SUCCEEDED(hr)) {
        hr = VariantChangeType(&converted, &value, 0, type);
    }
    VariantClear(&value);
    return hr;
}

// Writes the named property as an attribute when the device has it.
void WriteUIntProperty(CXMLSerializeNode& node, const CJXMediaEnumDev& device,
                       const WCHAR* propertyName) {
    DWORD value = 0;
    if (SUCCEEDED(device.ReadUIntProperty(propertyName, value))) {
        node.ExchangeField(propertyName, NODE_ATTRIBUTE, value, 0);
    }
}

void WriteTextProperty(CXMLSerializeNode& node, const CJXMediaEnumDev& device,
                       const WCHAR* propertyName) {
    CString text;
    if (SUCCEEDED(device.ReadStringProperty(propertyName, text))) {
        node.ExchangeField(propertyName, NODE_ATTRIBUTE, text, CString());
    }
}

// The stream configuration of the filter's first pin that has one: S_FALSE when no pin has,
// the failure of EnumPins as such.
HRESULT FindStreamConfig(IBaseFilter& filter, ComPtr<IAMStreamConfig>& config) {
    ComPtr<IEnumPins> pins;
    HRESULT hr = filter.EnumPins(pins.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    if (!pins) {
        return S_FALSE;
    }
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        if (pin &&
            SUCCEEDED(
                pin->QueryInterface(uuidof<IAMStreamConfig>(),
                                    reinterpret_cast<void**>(config.ReleaseAndGetAddressOf()))) &&
            config) {
            return S_OK;
        }
    }
    return S_FALSE;
}

// The format a capability describes, when it is a video type with a whole VIDEOINFOHEADER or
// VIDEOINFOHEADER2 block (MPEG headers, which extend these, are not taken).
std::optional<CJXMediaEnumFormat> VideoFormatOf(const AM_MEDIA_TYPE& type) {
    if (type.majortype != MEDIATYPE_Video) {
        return std::nullopt;
    }
    CJXMediaEnumFormat format;
    const BITMAPINFOHEADER* bitmap = nullptr;
    if (type.formattype == FORMAT_VideoInfo) {
        const VIDEOINFOHEADER* header = VideoInfoOf(type);
        if (header == nullptr) {
            return std::nullopt;
        }
        format.AvgTimePerFrame = header->AvgTimePerFrame;
        bitmap = &header->bmiHeader;
    } else if (type.formattype == FORMAT_VideoInfo2) {
        const VIDEOINFOHEADER2* header = VideoInfo2Of(type);
        if (header == nullptr) {
            return std::nullopt;
        }
        format.AvgTimePerFrame = header->AvgTimePerFrame;
        format.InterlaceFlags = header->dwInterlaceFlags;
        bitmap = &header->bmiHeader;
    } else {
        return std::nullopt;
    }
    format.subtype = type.subtype;
    // Bottom-up pictures have a negative height; the format keeps the size only. The absolute
    // value is taken in 64 bits, so the most negative number stays positive.
    format.Width = static_cast<INT>(std::min<LONGLONG>(std::llabs(bitmap->biWidth), INT_MAX));
    format.Height = static_cast<INT>(std::min<LONGLONG>(std::llabs(bitmap->biHeight), INT_MAX));
    return format;
}

}  // namespace

CJXMediaEnumCtx::CJXMediaEnumCtx() {
    CoCreateInstance(CLSID_DeckLinkCompanion, nullptr, CLSCTX_ALL, uuidof<IDeckLinkCompanion>(),
                     reinterpret_cast<void**>(decklink.ReleaseAndGetAddressOf()));
}

bool CJXMediaEnumFormat::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"subtype", NODE_ATTRIBUTE, subtype, GUID_NULL);
    node.ExchangeField(u"AvgTimePerFrame", NODE_ATTRIBUTE, AvgTimePerFrame, 0);
    node.ExchangeField(u"InterlaceFlags", NODE_ATTRIBUTE, InterlaceFlags, 0);
    node.ExchangeField(u"Width", NODE_ATTRIBUTE, Width, 0);
    node.ExchangeField(u"Height", NODE_ATTRIBUTE, Height, 0);
    return true;
}

CJXMediaEnumDev::CJXMediaEnumDev(const CString& name, const CString& disp)
    : name(name), upperName(name), disp(disp) {
    upperName.MakeUpper();
}

bool CJXMediaEnumDev::ExchangeXml(CXMLSerializeNode& node) {
    node.ExchangeField(u"disp", NODE_ATTRIBUTE, disp, CString());
    node.ExchangeField(u"name", NODE_ATTRIBUTE, name, CString());
    if (!node.loading) {
        if (!type.IsEmpty()) {
            node.ExchangeField(u"type", NODE_ATTRIBUTE, type, CString());
        }
        for (const WCHAR* propertyName : {u"AcmId", u"WaveInId", u"WaveOutId"}) {
            WriteUIntProperty(node, *this, propertyName);
        }
        for (const WCHAR* propertyName : {u"EndpointGuid", u"EndpointId", u"DSGuid"}) {
            WriteTextProperty(node, *this, propertyName);
        }
        CString decklinkDevice;
        if (SUCCEEDED(GetDeckLinkDevice(decklinkDevice))) {
            node.ExchangeField(u"DecklinkDev", NODE_ATTRIBUTE, decklinkDevice, CString());
        }
    }
    return node.ExchangeList(u"format", format);
}

HRESULT CJXMediaEnumDev::ReadUIntProperty(const WCHAR* propertyName, DWORD& value) const {
    VARIANT converted;
    const HRESULT hr = ReadConvertedProperty(moniker.Get(), propertyName, VT_UI4, converted);
    if (SUCCEEDED(hr)) {
        value = converted.ulVal;
    }
    VariantClear(&converted);
    return hr;
}

HRESULT CJXMediaEnumDev::ReadStringProperty(const WCHAR* propertyName, CString& text) const {
    VARIANT converted;
    const HRESULT hr = ReadConvertedProperty(moniker.Get(), propertyName, VT_BSTR, converted);
    if (SUCCEEDED(hr)) {
        text = CString(converted.bstrVal, static_cast<int>(SysStringLen(converted.bstrVal)));
    }
    VariantClear(&converted);
    return hr;
}

HRESULT CJXMediaEnumDev::GetDeckLinkDevice(CString& text) const {
    if (!context || !context->decklink) {
        return E_FAIL;
    }
    WCHAR* deviceText = nullptr;
    const HRESULT hr = context->decklink->GetDeviceText(disp, &deviceText);
    if (FAILED(hr)) {
        return hr;
    }
    if (deviceText == nullptr) {
        return E_FAIL;
    }
    text = deviceText;
    CoTaskMemFree(deviceText);
    return S_OK;
}

HRESULT CJXMediaEnumDev::EnumerateStreamCaps() {
    format.clear();
    if (!moniker) {
        return S_FALSE;
    }
    ComPtr<IBaseFilter> filter;
    HRESULT hr = moniker->BindToObject(nullptr, nullptr, uuidof<IBaseFilter>(),
                                       reinterpret_cast<void**>(filter.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    if (!filter) {
        return E_NOINTERFACE;
    }
    ComPtr<IAMStreamConfig> config;
    hr = FindStreamConfig(*filter, config);
    if (hr != S_OK) {
        return hr;
    }
    int count = 0;
    int capsSize = 0;
    hr = config->GetNumberOfCapabilities(&count, &capsSize);
    if (FAILED(hr)) {
        return hr;
    }
    // The capability block is not read here, but the pin writes one.
    std::vector<BYTE> caps(static_cast<std::size_t>(std::max(capsSize, 1)));
    for (int index = 0; index < std::min(count, kMaxFormats); ++index) {
        AM_MEDIA_TYPE* type = nullptr;
        hr = config->GetStreamCaps(index, &type, caps.data());
        if (FAILED(hr)) {
            DeleteMediaType(type);
            return hr;
        }
        if (type != nullptr) {
            if (std::optional<CJXMediaEnumFormat> kept = VideoFormatOf(*type)) {
                format.push_back(*kept);
            }
            DeleteMediaType(type);
        }
    }
    return S_OK;
}
