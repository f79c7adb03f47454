#include "platform/dshow/capture_card_interfaces.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_call_gate.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_filter.h"
#include "platform/dshow/device_filter_object.h"

namespace haldor::devices {
namespace {

void CopyRecord(const std::vector<BYTE>& from, BYTE* record, ULONG size) {
    if (from.empty()) {
        return;
    }
    std::memcpy(record, from.data(), std::min<std::size_t>(from.size(), size));
}

// The vendor interfaces on one object: what the driver answers for the device's filter. Its
// calls pass the device call gate, so a test can make the driver fail or hang; settings are
// journaled there.
class CaptureCardVendorObject final
    : public ComObject<ICaptureCardDeviceList, ICaptureCardDeviceState, ICaptureCardDelay,
                       ICaptureCardSettingTarget, ICaptureCardSettings,
                       IGreenScreenFilterSettings> {
public:
    explicit CaptureCardVendorObject(std::u16string device) : m_device(std::move(device)) {}

    HRESULT GetDeviceCount(ULONG* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        return Gated("DeviceCount", [&](DeviceEntry& entry) {
            *count = static_cast<ULONG>(entry.vendorDeviceRecords.size());
            return S_OK;
        });
    }

    HRESULT GetDeviceDescription(ULONG index, BYTE* record, ULONG size) override {
        if (record == nullptr) {
            return E_POINTER;
        }
        return Gated("DeviceDescription", [&](DeviceEntry& entry) {
            if (index >= entry.vendorDeviceRecords.size()) {
                return E_INVALIDARG;
            }
            CopyRecord(entry.vendorDeviceRecords[index], record, size);
            return S_OK;
        });
    }

    HRESULT GetState(BYTE* record, ULONG size) override {
        if (record == nullptr) {
            return E_POINTER;
        }
        return Gated("DeviceState", [&](DeviceEntry& entry) {
            CopyRecord(entry.vendorStateRecord, record, size);
            return S_OK;
        });
    }

    HRESULT GetDelay(LONG* delay, BYTE compressed) override {
        if (delay == nullptr) {
            return E_POINTER;
        }
        return Gated("GetDelay", [&](DeviceEntry& entry) {
            *delay = entry.vendorDelays[compressed != 0 ? 1 : 0];
            return S_OK;
        });
    }

    HRESULT GetSettings(BYTE* block, ULONG capacity, ULONG* size) override {
        if (size == nullptr || (block == nullptr && capacity != 0)) {
            return E_POINTER;
        }
        return Gated("GetSettings", [&](DeviceEntry& entry) {
            const auto& settings = entry.vendorSettingsBlock;
            *size = static_cast<ULONG>(settings.size());
            if (capacity < settings.size()) {
                return HRESULT_FROM_WIN32(ERROR_MORE_DATA);
            }
            CopyRecord(settings, block, capacity);
            return S_OK;
        });
    }

    HRESULT SetSettings(const BYTE* block, ULONG size) override {
        if (block == nullptr) {
            return E_POINTER;
        }
        return GateDeviceCall(m_device, "SetSettings", HexText(block, size), Journaling::On, [&] {
            return WithDevice(m_device, [&](DeviceEntry& entry) {
                if (size != entry.vendorSettingsBlock.size()) {
                    return E_INVALIDARG;
                }
                entry.vendorSettingsBlock.assign(block, block + size);
                return S_OK;
            });
        });
    }

    HRESULT GetSegmentation(LONG* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        return Gated("GetSegmentation", [&](DeviceEntry& entry) {
            *value = entry.greenScreenSegmentation;
            return S_OK;
        });
    }

    HRESULT SetSegmentation(LONG value) override {
        return GateDeviceCall(m_device, "SetSegmentation", std::to_string(value), Journaling::On,
                              [&] {
                                  return WithDevice(m_device, [&](DeviceEntry& entry) {
                                      entry.greenScreenSegmentation = value;
                                      return S_OK;
                                  });
                              });
    }

private:
    HRESULT Gated(const char* operation, const std::function<HRESULT(DeviceEntry&)>& read) {
        return GateDeviceCall(m_device, operation, {}, Journaling::Off,
                              [&] { return WithDevice(m_device, read); });
    }

    std::u16string m_device;
};

HRESULT CreateCaptureCardVendorObject(const std::u16string& device, REFIID riid, void** out) {
    ComPtr<CaptureCardVendorObject> made(new CaptureCardVendorObject(device));
    return made->QueryInterface(riid, out);
}

}  // namespace

void RegisterCaptureCardInterfaces() {
    RegisterVendorInterface(uuidof<ICaptureCardDeviceList>(), CreateCaptureCardVendorObject);
    RegisterVendorInterface(uuidof<ICaptureCardDeviceState>(), CreateCaptureCardVendorObject);
    RegisterVendorInterface(uuidof<ICaptureCardDelay>(), CreateCaptureCardVendorObject);
    RegisterVendorInterface(uuidof<ICaptureCardSettingTarget>(), CreateCaptureCardVendorObject);
    RegisterVendorInterface(uuidof<ICaptureCardSettings>(), CreateCaptureCardVendorObject);
    RegisterVendorInterface(uuidof<IGreenScreenFilterSettings>(), CreateCaptureCardVendorObject);
}

}  // namespace haldor::devices
