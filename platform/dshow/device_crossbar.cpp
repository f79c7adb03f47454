// A device's crossbar: its pins, which routes are allowed, and the routes in place.
#include <string>

#include "platform/dshow/device_call_gate.h"
#include "platform/dshow/device_filter_object.h"

namespace haldor::devices {
namespace {

constexpr long kFirstAudioType = PhysConn_Audio_Tuner;

bool IsAudio(long physicalType) {
    return physicalType >= kFirstAudioType;
}

class DeviceCrossbar final : public ComObject<IAMCrossbar> {
public:
    DeviceCrossbar(std::u16string device, int index)
        : m_device(std::move(device)), m_index(index) {}

    HRESULT get_PinCounts(long* outputPinCount, long* inputPinCount) override {
        if (outputPinCount == nullptr || inputPinCount == nullptr) {
            return E_POINTER;
        }
        return WithCrossbar([&](CrossbarEntry& crossbar) {
            *outputPinCount = static_cast<long>(crossbar.outputs.size());
            *inputPinCount = static_cast<long>(crossbar.inputs.size());
            return S_OK;
        });
    }

    HRESULT CanRoute(long output, long input) override {
        return WithCrossbar(
            [&](CrossbarEntry& crossbar) { return Check(crossbar, output, input); });
    }

    HRESULT Route(long output, long input) override {
        const std::string detail =
            std::to_string(m_index) + ":" + std::to_string(output) + "," + std::to_string(input);
        return GateDeviceCall(m_device, "Route", detail, Journaling::On, [&] {
            return WithCrossbar([&](CrossbarEntry& crossbar) {
                const HRESULT hr = Check(crossbar, output, input);
                if (hr != S_OK) {
                    return hr == S_FALSE ? E_FAIL : hr;
                }
                crossbar.routing[output] = input;
                return S_OK;
            });
        });
    }

    HRESULT get_IsRoutedTo(long output, long* input) override {
        if (input == nullptr) {
            return E_POINTER;
        }
        return WithCrossbar([&](CrossbarEntry& crossbar) {
            if (output < 0 || static_cast<std::size_t>(output) >= crossbar.outputs.size()) {
                return E_INVALIDARG;
            }
            *input = crossbar.routing[output];
            return S_OK;
        });
    }

    HRESULT get_CrossbarPinInfo(BOOL isInputPin, long pinIndex, long* pinIndexRelated,
                                long* physicalType) override {
        if (pinIndexRelated == nullptr || physicalType == nullptr) {
            return E_POINTER;
        }
        return WithCrossbar([&](CrossbarEntry& crossbar) {
            const auto& pins = isInputPin ? crossbar.inputs : crossbar.outputs;
            if (pinIndex < 0 || static_cast<std::size_t>(pinIndex) >= pins.size()) {
                return E_INVALIDARG;
            }
            *pinIndexRelated = pins[pinIndex].related;
            *physicalType = pins[pinIndex].physicalType;
            return S_OK;
        });
    }

private:
    // S_OK when the route may be made, S_FALSE when the crossbar does not allow it,
    // E_INVALIDARG for a pin that does not exist.
    static HRESULT Check(const CrossbarEntry& crossbar, long output, long input) {
        if (output < 0 || static_cast<std::size_t>(output) >= crossbar.outputs.size() ||
            input < 0 || static_cast<std::size_t>(input) >= crossbar.inputs.size()) {
            return E_INVALIDARG;
        }
        if (crossbar.allowedRoutes.empty()) {
            return IsAudio(crossbar.outputs[output].physicalType) ==
                           IsAudio(crossbar.inputs[input].physicalType)
                       ? S_OK
                       : S_FALSE;
        }
        for (const auto& [allowedOutput, allowedInput] : crossbar.allowedRoutes) {
            if (allowedOutput == output && allowedInput == input) {
                return S_OK;
            }
        }
        return S_FALSE;
    }

    HRESULT WithCrossbar(const std::function<HRESULT(CrossbarEntry&)>& use) {
        return WithDevice(m_device, [&](DeviceEntry& entry) {
            if (static_cast<std::size_t>(m_index) >= entry.crossbars.size()) {
                return HRESULT_DEVICE_NOT_CONNECTED;
            }
            CrossbarEntry& crossbar = entry.crossbars[m_index];
            crossbar.routing.resize(crossbar.outputs.size(), -1);
            return use(crossbar);
        });
    }

    std::u16string m_device;
    int m_index;
};

}  // namespace

HRESULT CreateDeviceCrossbar(const std::u16string& displayName, int index, IAMCrossbar** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    const std::optional<DeviceEntry> device = FindDevice(displayName);
    if (!device || index < 0 || static_cast<std::size_t>(index) >= device->crossbars.size()) {
        return VFW_E_NOT_FOUND;
    }
    auto* crossbar = new DeviceCrossbar(device->displayName, index);
    return GetInterface(static_cast<IAMCrossbar*>(crossbar), reinterpret_cast<void**>(out));
}

}  // namespace haldor::devices
