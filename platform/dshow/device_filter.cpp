#include "platform/dshow/device_filter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/device_call_gate.h"
#include "platform/dshow/device_filter_object.h"
#include "platform/dshow/task_mem_text.h"
#include "platform/text/convert.h"
#include "platform/text/wide_chars.h"

namespace haldor::devices {
namespace {

struct VendorTable {
    std::mutex lock;
    std::map<GUID, VendorInterfaceFactory> factories;
};

VendorTable& Vendors() {
    static VendorTable* table = new VendorTable;  // lives to the end of the process
    return *table;
}

VendorInterfaceFactory FindVendorFactory(REFIID riid) {
    VendorTable& table = Vendors();
    std::lock_guard guard(table.lock);
    auto found = table.factories.find(riid);
    return found != table.factories.end() ? found->second : VendorInterfaceFactory{};
}

template <class Controls>
Controls* MakeInner(IUnknown* owner, const std::u16string& device) {
    auto* inner = new Controls(owner, device);
    inner->NonDelegatingAddRef();
    return inner;
}

}  // namespace

std::string GuidText(const GUID& guid) {
    WCHAR text[GUID_STRING_BUFFER];
    StringFromGUID2(guid, text, GUID_STRING_BUFFER);
    return Utf16ToUtf8(std::u16string_view(text, GUID_STRING_LENGTH));
}

std::string HexText(const void* bytes, std::size_t length) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        const BYTE byte = static_cast<const BYTE*>(bytes)[i];
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

DeviceFilter::DeviceFilter(std::u16string device)
    : m_device(std::move(device)),
      m_cameraControls(MakeInner<DeviceControls<IAMCameraControl>>(GetOwner(), m_device)),
      m_videoProcAmp(MakeInner<DeviceControls<IAMVideoProcAmp>>(GetOwner(), m_device)) {
    std::size_t pinCount = 0;
    WithDevice(m_device, [&](DeviceEntry& entry) {
        pinCount = entry.pins.size();
        return S_OK;
    });
    for (std::size_t i = 0; i < pinCount; ++i) {
        m_pins.push_back(std::make_unique<DevicePin>(*this, i));
    }
}

DeviceFilter::~DeviceFilter() {
    m_cameraControls->NonDelegatingRelease();
    m_videoProcAmp->NonDelegatingRelease();
}

bool DeviceFilter::Offers(REFIID riid) const {
    bool offered = false;
    WithDevice(m_device, [&](DeviceEntry& entry) {
        if (riid == uuidof<IAMCameraControl>()) {
            offered = !entry.cameraControls.empty();
        } else if (riid == uuidof<IAMVideoProcAmp>()) {
            offered = !entry.videoProcAmp.empty();
        } else if (riid == uuidof<IAMAnalogVideoDecoder>()) {
            offered = entry.horizontalLocked.has_value();
        } else if (riid == uuidof<IKsPropertySet>() || riid == uuidof<IKsControl>()) {
            offered = !entry.ksValues.empty() || !entry.topologyNodes.empty();
        } else if (riid == uuidof<IKsTopologyInfo>()) {
            offered = !entry.topologyNodes.empty();
        } else if (riid == uuidof<IAMDroppedFrames>()) {
            offered = entry.droppedFrames.has_value();
        } else if (riid == uuidof<IAMAudioInputMixer>()) {
            offered = entry.mixLevel.has_value();
        } else if (riid == uuidof<IFileSourceFilter>()) {
            offered = entry.fileSource;
        } else {
            for (const IID& vendor : entry.vendorInterfaces) {
                offered = offered || vendor == riid;
            }
        }
        return S_OK;
    });
    return offered;
}

HRESULT DeviceFilter::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (riid == uuidof<IUnknown>() || riid == uuidof<IBaseFilter>()) {
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }
    if (riid == uuidof<IPersist>() || riid == uuidof<IMediaFilter>()) {
        return GetInterface(static_cast<IBaseFilter*>(this), out);
    }
    if (!Offers(riid)) {
        return E_NOINTERFACE;
    }
    if (riid == uuidof<IAMCameraControl>()) {
        return m_cameraControls->NonDelegatingQueryInterface(riid, out);
    }
    if (riid == uuidof<IAMVideoProcAmp>()) {
        return m_videoProcAmp->NonDelegatingQueryInterface(riid, out);
    }
    const HRESULT hr = ComObject::NonDelegatingQueryInterface(riid, out);
    if (hr != E_NOINTERFACE) {
        return hr;
    }
    const VendorInterfaceFactory factory = FindVendorFactory(riid);
    return factory ? factory(m_device, riid, out) : E_NOINTERFACE;
}

HRESULT DeviceFilter::GetClassID(CLSID* classId) {
    if (classId == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        *classId = entry.filterClass;
        return S_OK;
    });
}

HRESULT DeviceFilter::Stop() {
    std::lock_guard guard(m_stateLock);
    m_state = State_Stopped;
    return S_OK;
}

HRESULT DeviceFilter::Pause() {
    std::lock_guard guard(m_stateLock);
    m_state = State_Paused;
    return S_OK;
}

HRESULT DeviceFilter::Run(REFERENCE_TIME) {
    if (!FindDevice(m_device)) {
        return HRESULT_DEVICE_NOT_CONNECTED;
    }
    std::lock_guard guard(m_stateLock);
    m_state = State_Running;
    return S_OK;
}

HRESULT DeviceFilter::GetState(DWORD, FILTER_STATE* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_stateLock);
    *state = m_state;
    return S_OK;
}

HRESULT DeviceFilter::SetSyncSource(IReferenceClock* clock) {
    std::lock_guard guard(m_stateLock);
    m_clock = clock;
    return S_OK;
}

HRESULT DeviceFilter::GetSyncSource(IReferenceClock** clock) {
    if (clock == nullptr) {
        return E_POINTER;
    }
    std::lock_guard guard(m_stateLock);
    *clock = m_clock.Get();
    if (*clock != nullptr) {
        (*clock)->AddRef();
    }
    return S_OK;
}

HRESULT DeviceFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = FILTER_INFO{};
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        const std::size_t length =
            std::min<std::size_t>(entry.filterName.size(), MAX_FILTER_NAME - 1);
        std::memcpy(info->achName, entry.filterName.data(), length * sizeof(WCHAR));
        return S_OK;
    });
}

namespace {

// Whether the input crossbar 0 routes to its first video output carries a picture.
bool DecoderInputHasSignal(const DeviceEntry& entry) {
    if (entry.crossbars.empty()) {
        return false;
    }
    const CrossbarEntry& crossbar = entry.crossbars.front();
    for (size_t output = 0; output < crossbar.outputs.size(); ++output) {
        const long type = crossbar.outputs[output].physicalType;
        if (type >= PhysConn_Video_Tuner && type < PhysConn_Audio_Tuner) {
            const long input = output < crossbar.routing.size() ? crossbar.routing[output] : -1;
            return std::find(entry.inputsWithSignal.begin(), entry.inputsWithSignal.end(), input) !=
                   entry.inputsWithSignal.end();
        }
    }
    return false;
}

}  // namespace

HRESULT DeviceFilter::get_HorizontalLocked(long* locked) {
    if (locked == nullptr) {
        return E_POINTER;
    }
    return GateDeviceCall(m_device, "HorizontalLocked", {}, Journaling::Off, [&] {
        return WithDevice(m_device, [&](DeviceEntry& entry) {
            *locked = entry.horizontalLocked.value_or(0);
            if (!entry.inputsWithSignal.empty()) {
                *locked = DecoderInputHasSignal(entry) ? 1 : 0;
            }
            return S_OK;
        });
    });
}

HRESULT DeviceFilter::GetNumDropped(long* dropped) {
    if (dropped == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        *dropped = entry.droppedFrames ? (*entry.droppedFrames)[0] : 0;
        return S_OK;
    });
}

HRESULT DeviceFilter::GetNumNotDropped(long* notDropped) {
    if (notDropped == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        *notDropped = entry.droppedFrames ? (*entry.droppedFrames)[1] : 0;
        return S_OK;
    });
}

HRESULT DeviceFilter::put_Enable(BOOL enable) {
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        entry.mixEnabled = enable != FALSE;
        return S_OK;
    });
}

HRESULT DeviceFilter::get_Enable(BOOL* enable) {
    if (enable == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        *enable = entry.mixEnabled ? TRUE : FALSE;
        return S_OK;
    });
}

HRESULT DeviceFilter::put_MixLevel(double level) {
    if (!(level >= 0.0 && level <= 1.0)) {
        return E_INVALIDARG;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        entry.mixLevel = level;
        return S_OK;
    });
}

HRESULT DeviceFilter::get_MixLevel(double* level) {
    if (level == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        *level = entry.mixLevel.value_or(0.0);
        return S_OK;
    });
}

HRESULT DeviceFilter::Load(LPCOLESTR fileName, const AM_MEDIA_TYPE*) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    return WithDevice(m_device, [&](DeviceEntry& entry) {
        const auto opens = [&](const std::u16string& loadable) {
            return _wcsicmp(loadable.c_str(), fileName) == 0;
        };
        if (!entry.loadableFiles.empty() &&
            std::none_of(entry.loadableFiles.begin(), entry.loadableFiles.end(), opens)) {
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        entry.loadedFile = fileName;
        return S_OK;
    });
}

HRESULT DeviceFilter::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    *fileName = nullptr;
    if (type != nullptr) {
        *type = AM_MEDIA_TYPE{};
    }
    std::u16string loaded;
    const HRESULT hr = WithDevice(m_device, [&](DeviceEntry& entry) {
        loaded = entry.loadedFile;
        return S_OK;
    });
    if (FAILED(hr) || loaded.empty()) {
        return hr;
    }
    *fileName = TaskMemText(loaded);
    return *fileName != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateDeviceFilter(const std::u16string& displayName, REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    const std::optional<DeviceEntry> device = FindDevice(displayName);
    if (!device) {
        return VFW_E_NOT_FOUND;
    }
    auto* filter = new DeviceFilter(device->displayName);
    filter->NonDelegatingAddRef();
    const HRESULT hr = filter->NonDelegatingQueryInterface(riid, out);
    filter->NonDelegatingRelease();
    return hr;
}

HRESULT CreateDeviceFilterByClass(REFCLSID filterClass, REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    for (const DeviceEntry& device : GetCatalogue().devices) {
        if (device.createdByClass && device.filterClass == filterClass) {
            return CreateDeviceFilter(device.displayName, riid, out);
        }
    }
    return REGDB_E_CLASSNOTREG;
}

void RegisterCatalogueFilterClasses(const std::vector<DeviceEntry>& devices) {
    for (const DeviceEntry& device : devices) {
        if (device.createdByClass) {
            const CLSID filterClass = device.filterClass;
            RegisterComClass(filterClass, [filterClass](IUnknown*, REFIID riid, void** out) {
                return CreateDeviceFilterByClass(filterClass, riid, out);
            });
        }
    }
}

void RegisterVendorInterface(REFIID riid, VendorInterfaceFactory factory) {
    VendorTable& table = Vendors();
    std::lock_guard guard(table.lock);
    if (factory) {
        table.factories[riid] = std::move(factory);
    } else {
        table.factories.erase(riid);
    }
}

}  // namespace haldor::devices
