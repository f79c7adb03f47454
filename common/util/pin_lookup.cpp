#include "common/util/pin_lookup.h"

namespace {

// What a pin's direction reads as before (or without) a successful query.
constexpr auto kNoDirection = static_cast<PIN_DIRECTION>(3);

}  // namespace

HRESULT CountPins(IBaseFilter* filter, ULONG* inputCount, ULONG* outputCount) {
    if (filter == nullptr || inputCount == nullptr || outputCount == nullptr) {
        return E_POINTER;
    }
    *inputCount = 0;
    *outputCount = 0;
    ComPtr<IEnumPins> pins;
    HRESULT hr = filter->EnumPins(pins.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    if (!pins) {
        return E_POINTER;
    }
    pins->Reset();
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        ComPtr<IPin> held;
        held.Attach(pin);
        PIN_DIRECTION direction = kNoDirection;
        hr = held->QueryDirection(&direction);
        if (direction == PINDIR_INPUT) {
            ++*inputCount;
        } else {
            ++*outputCount;
        }
    }
    return hr;
}

HRESULT GetPinByDirection(IBaseFilter* filter, PIN_DIRECTION direction, ULONG index, IPin** pin) {
    if (pin == nullptr) {
        return E_POINTER;
    }
    *pin = nullptr;
    if (filter == nullptr) {
        return E_POINTER;
    }
    ComPtr<IEnumPins> pins;
    const HRESULT hr = filter->EnumPins(pins.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    if (!pins) {
        return E_POINTER;
    }
    IPin* candidate = nullptr;
    while (pins->Next(1, &candidate, nullptr) == S_OK) {
        ComPtr<IPin> held;
        held.Attach(candidate);
        PIN_DIRECTION candidateDirection = kNoDirection;
        held->QueryDirection(&candidateDirection);
        if (candidateDirection != direction) {
            continue;
        }
        if (index == 0) {
            *pin = held.Detach();
            return S_OK;
        }
        --index;
    }
    return E_FAIL;
}

ComPtr<IPin> GetOutputPin(IBaseFilter* filter, ULONG index) {
    ComPtr<IPin> pin;
    if (FAILED(GetPinByDirection(filter, PINDIR_OUTPUT, index, pin.GetAddressOf()))) {
        return nullptr;
    }
    return pin;
}

ComPtr<IPin> GetOutputPinOf(IUnknown* object, ULONG index) {
    if (object == nullptr) {
        return nullptr;
    }
    ComPtr<IPin> pin;
    ComPtr<IBaseFilter> filter;
    object->QueryInterface(uuidof<IPin>(), reinterpret_cast<void**>(pin.GetAddressOf()));
    object->QueryInterface(uuidof<IBaseFilter>(), reinterpret_cast<void**>(filter.GetAddressOf()));
    if (pin) {
        PIN_DIRECTION direction = kNoDirection;
        return SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT ? pin
                                                                                        : nullptr;
    }
    if (filter) {
        return GetOutputPin(filter.Get(), index);
    }
    return nullptr;
}
