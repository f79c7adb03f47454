#include "records/capture_device_records.h"

#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"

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
    if (SUCCEEDED(device.ReadTextProperty(propertyName, text))) {
        node.ExchangeField(propertyName, NODE_ATTRIBUTE, text, CString());
    }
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
        if (SUCCEEDED(GetDecklinkDevice(decklinkDevice))) {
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

HRESULT CJXMediaEnumDev::ReadTextProperty(const WCHAR* propertyName, CString& text) const {
    VARIANT converted;
    const HRESULT hr = ReadConvertedProperty(moniker.Get(), propertyName, VT_BSTR, converted);
    if (SUCCEEDED(hr)) {
        text = CString(converted.bstrVal, static_cast<int>(SysStringLen(converted.bstrVal)));
    }
    VariantClear(&converted);
    return hr;
}

HRESULT CJXMediaEnumDev::GetDecklinkDevice(CString& text) const {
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
