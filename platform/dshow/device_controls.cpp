// The camera and picture controls of a device filter.
#include <string>

#include "platform/dshow/device_call_gate.h"
#include "platform/dshow/device_filter_object.h"

namespace haldor::devices {
namespace {

template <class Interface>
constexpr bool kCameraControls = std::is_same_v<Interface, IAMCameraControl>;

template <class Interface>
std::vector<ControlEntry>& ControlsOf(DeviceEntry& entry) {
    if constexpr (kCameraControls<Interface>) {
        return entry.cameraControls;
    } else {
        return entry.videoProcAmp;
    }
}

template <class Interface>
std::string Detail(long property, long value, long flags) {
    return std::string(kCameraControls<Interface> ? "CameraControl " : "VideoProcAmp ") +
           std::to_string(property) + "," + std::to_string(value) + "," + std::to_string(flags);
}

ControlEntry* FindControl(std::vector<ControlEntry>& controls, long property) {
    for (ControlEntry& control : controls) {
        if (control.property == property) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace

template <class Interface>
DeviceControls<Interface>::DeviceControls(IUnknown* filter, std::u16string device)
    : ComObject<Interface>(filter), m_device(std::move(device)) {}

template <class Interface>
HRESULT DeviceControls<Interface>::GetRange(long property, long* min, long* max,
                                            long* steppingDelta, long* defaultValue,
                                            long* capsFlags) {
    if (min == nullptr || max == nullptr || steppingDelta == nullptr || defaultValue == nullptr ||
        capsFlags == nullptr) {
        return E_POINTER;
    }
    const std::string detail = Detail<Interface>(property, 0, 0);
    return GateDeviceCall(m_device, "GetRange", detail, Journaling::Off, [&] {
        return WithDevice(m_device, [&](DeviceEntry& entry) {
            const ControlEntry* control = FindControl(ControlsOf<Interface>(entry), property);
            if (control == nullptr) {
                return E_PROP_ID_UNSUPPORTED;
            }
            *min = control->min;
            *max = control->max;
            *steppingDelta = control->step;
            *defaultValue = control->defaultValue;
            *capsFlags = control->caps;
            return S_OK;
        });
    });
}

template <class Interface>
HRESULT DeviceControls<Interface>::Set(long property, long value, long flags) {
    return GateDeviceCall(
        m_device, "Set", Detail<Interface>(property, value, flags), Journaling::On, [&] {
            return WithDevice(m_device, [&](DeviceEntry& entry) {
                ControlEntry* control = FindControl(ControlsOf<Interface>(entry), property);
                if (control == nullptr) {
                    return E_PROP_ID_UNSUPPORTED;
                }
                if (value < control->min || value > control->max) {
                    return E_INVALIDARG;
                }
                control->value = value;
                control->flags = flags;
                return S_OK;
            });
        });
}

template <class Interface>
HRESULT DeviceControls<Interface>::Get(long property, long* value, long* flags) {
    if (value == nullptr || flags == nullptr) {
        return E_POINTER;
    }
    return GateDeviceCall(m_device, "Get", Detail<Interface>(property, 0, 0), Journaling::Off, [&] {
        return WithDevice(m_device, [&](DeviceEntry& entry) {
            const ControlEntry* control = FindControl(ControlsOf<Interface>(entry), property);
            if (control == nullptr) {
                return E_PROP_ID_UNSUPPORTED;
            }
            *value = control->value;
            *flags = control->flags;
            return S_OK;
        });
    });
}

template class DeviceControls<IAMCameraControl>;
template class DeviceControls<IAMVideoProcAmp>;

}  // namespace haldor::devices
