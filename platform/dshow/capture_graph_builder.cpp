#include "platform/dshow/capture_graph_builder.h"

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/ks_interfaces.h"

namespace {

bool HasCategory(IPin* pin, const GUID& category) {
    ComPtr<IKsPropertySet> properties;
    if (FAILED(pin->QueryInterface(uuidof<IKsPropertySet>(),
                                   reinterpret_cast<void**>(properties.GetAddressOf())))) {
        return false;
    }
    GUID pinCategory{};
    DWORD returned = 0;
    return SUCCEEDED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0,
                                     &pinCategory, sizeof(pinCategory), &returned)) &&
           returned == sizeof(GUID) && pinCategory == category;
}

bool OffersMajorType(IPin* pin, const GUID& majorType) {
    ComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(types.GetAddressOf())) || !types) {
        return false;
    }
    AM_MEDIA_TYPE* type = nullptr;
    bool found = false;
    while (!found && types->Next(1, &type, nullptr) == S_OK) {
        found = type->majortype == majorType;
        DeleteMediaType(type);
    }
    return found;
}

bool IsConnected(IPin* pin) {
    AM_MEDIA_TYPE type{};
    const HRESULT hr = pin->ConnectionMediaType(&type);
    if (SUCCEEDED(hr)) {
        FreeMediaType(type);
    }
    return hr != VFW_E_NOT_CONNECTED;
}

bool PinMatches(IPin* pin, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                BOOL unconnected) {
    PIN_DIRECTION pinDirection{};
    return SUCCEEDED(pin->QueryDirection(&pinDirection)) && pinDirection == direction &&
           (category == nullptr || HasCategory(pin, *category)) &&
           (type == nullptr || OffersMajorType(pin, *type)) && (!unconnected || !IsConnected(pin));
}

class CaptureGraphBuilder final : public ComObject<ICaptureGraphBuilder2> {
public:
    explicit CaptureGraphBuilder(IUnknown* outer) : ComObject(outer) {}

    HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                    const GUID* type, BOOL unconnected, int index, IPin** pin) override {
        if (source == nullptr || pin == nullptr) {
            return E_POINTER;
        }
        *pin = nullptr;
        ComPtr<IPin> sourcePin;
        if (SUCCEEDED(source->QueryInterface(uuidof<IPin>(),
                                             reinterpret_cast<void**>(sourcePin.GetAddressOf())))) {
            if (!PinMatches(sourcePin.Get(), direction, category, type, unconnected)) {
                return E_FAIL;
            }
            *pin = sourcePin.Detach();
            return S_OK;
        }
        ComPtr<IBaseFilter> filter;
        ComPtr<IEnumPins> pins;
        if (FAILED(source->QueryInterface(uuidof<IBaseFilter>(),
                                          reinterpret_cast<void**>(filter.GetAddressOf()))) ||
            FAILED(filter->EnumPins(pins.GetAddressOf())) || !pins) {
            return E_FAIL;
        }
        IPin* candidate = nullptr;
        while (pins->Next(1, &candidate, nullptr) == S_OK) {
            ComPtr<IPin> held;
            held.Attach(candidate);
            if (PinMatches(held.Get(), direction, category, type, unconnected) && index-- == 0) {
                *pin = held.Detach();
                return S_OK;
            }
        }
        return E_FAIL;
    }
};

}  // namespace

void RegisterCaptureGraphBuilder() {
    RegisterComClass(CLSID_CaptureGraphBuilder2, CreateInstanceOf<CaptureGraphBuilder>);
}
