// The system device enumerator over the catalogue: a moniker per device, whose property bag and
// filter come from the device's entry.
#include "platform/com/class_table.h"
#include "platform/com/snapshot_enumerator.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_filter_object.h"
#include "platform/dshow/dshow_classes.h"

namespace haldor::devices {
namespace {

class DevicePropertyBag final : public ComObject<IPropertyBag> {
public:
    explicit DevicePropertyBag(std::u16string device) : m_device(std::move(device)) {}

    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (name == nullptr || value == nullptr) {
            return E_POINTER;
        }
        VARIANT found;
        VariantInit(&found);
        HRESULT hr = WithDevice(m_device, [&](DeviceEntry& entry) {
            for (const PropertyEntry& property : entry.properties) {
                if (property.name != name) {
                    continue;
                }
                if (property.number) {
                    found.vt = VT_UI4;
                    found.ulVal = *property.number;
                    return S_OK;
                }
                found.vt = VT_BSTR;
                found.bstrVal = SysAllocStringLen(property.text.data(),
                                                  static_cast<UINT>(property.text.size()));
                return found.bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
            }
            return E_INVALIDARG;
        });
        if (FAILED(hr)) {
            return hr;
        }
        // A caller that names a type gets the value converted to it.
        if (value->vt != VT_EMPTY) {
            hr = VariantChangeType(value, &found, 0, value->vt);
            VariantClear(&found);
            return hr;
        }
        *value = found;
        return S_OK;
    }

private:
    std::u16string m_device;
};

class DeviceMoniker final : public ComObject<IMoniker> {
public:
    explicit DeviceMoniker(std::u16string device) : m_device(std::move(device)) {}

    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (!FindDevice(m_device)) {
            return HRESULT_DEVICE_NOT_CONNECTED;
        }
        ComPtr<DevicePropertyBag> bag(new DevicePropertyBag(m_device));
        return bag->QueryInterface(riid, out);
    }

    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        const HRESULT hr = CreateDeviceFilter(m_device, riid, out);
        return hr == VFW_E_NOT_FOUND ? HRESULT_DEVICE_NOT_CONNECTED : hr;
    }

    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = TaskMemText(m_device);
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::u16string m_device;
};

class SystemDeviceEnum final : public ComObject<ICreateDevEnum> {
public:
    explicit SystemDeviceEnum(IUnknown* outer) : ComObject(outer) {}

    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD) override {
        if (monikers == nullptr) {
            return E_POINTER;
        }
        *monikers = nullptr;
        std::vector<ComPtr<IMoniker>> devices;
        for (const DeviceEntry& device : DevicesOfCategory(category)) {
            devices.emplace_back(new DeviceMoniker(device.displayName));
        }
        if (devices.empty()) {
            return S_FALSE;
        }
        return com::ReferenceEnumerator<IEnumMoniker, IMoniker>::Create(std::move(devices),
                                                                        monikers);
    }
};

}  // namespace
}  // namespace haldor::devices

void RegisterDirectShowClasses() {
    RegisterComClass(CLSID_SystemDeviceEnum, CreateInstanceOf<haldor::devices::SystemDeviceEnum>);
    RegisterCaptureGraphBuilder();
    haldor::devices::RegisterCaptureCardInterfaces();
    // The catalogue registered its filter classes when it was set; the class table may have been
    // emptied since.
    haldor::devices::RegisterCatalogueFilterClasses(haldor::devices::GetCatalogue().devices);
}
