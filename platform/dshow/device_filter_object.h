// The classes behind device_filter.h, shared by the files that implement their interfaces.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_filter.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/dshow/task_mem_text.h"

namespace haldor::devices {

class DeviceFilter;

// A pin of a device filter. Its references are the filter's, so a pin lives as long as its
// filter and hands the filter out through QueryPinInfo.
class DevicePin final : public IPin, public IAMStreamConfig, public IKsPropertySet {
public:
    DevicePin(DeviceFilter& filter, std::size_t index);

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPin
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(LPWSTR* id) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;

    // IAMStreamConfig
    HRESULT SetFormat(AM_MEDIA_TYPE* type) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override;
    HRESULT GetNumberOfCapabilities(int* count, int* size) override;
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override;

    // IKsPropertySet: the pin property set (the pin's category), read only.
    HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                LPVOID propertyData, DWORD dataLength) override;
    HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                LPVOID propertyData, DWORD dataLength, DWORD* bytesReturned) override;
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override;

private:
    // Runs `read` on the pin's live entry; HRESULT_DEVICE_NOT_CONNECTED when it is gone.
    HRESULT WithPin(const std::function<HRESULT(PinEntry&)>& read) const;

    DeviceFilter& m_filter;
    std::size_t m_index;
};

// The camera or picture controls of a device: one class for both interfaces, whose operations
// are the same. Its references are the filter's (an inner object of the filter).
template <class Interface>
class DeviceControls final : public ComObject<Interface> {
public:
    DeviceControls(IUnknown* filter, std::u16string device);

    HRESULT GetRange(long property, long* min, long* max, long* steppingDelta, long* defaultValue,
                     long* capsFlags) override;
    HRESULT Set(long property, long value, long flags) override;
    HRESULT Get(long property, long* value, long* flags) override;

private:
    std::u16string m_device;
};

class DeviceFilter final
    : public ComObject<IBaseFilter, IAMAnalogVideoDecoder, IKsPropertySet, IKsControl,
                       IKsTopologyInfo, IAMDroppedFrames, IAMAudioInputMixer, IFileSourceFilter> {
public:
    explicit DeviceFilter(std::u16string device);
    ~DeviceFilter() override;

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    const std::u16string& Device() const { return m_device; }

    // IPersist, IMediaFilter
    HRESULT GetClassID(CLSID* classId) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;

    // IBaseFilter
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;

    // IAMAnalogVideoDecoder
    HRESULT get_HorizontalLocked(long* locked) override;

    // IKsPropertySet
    HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                LPVOID propertyData, DWORD dataLength) override;
    HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                LPVOID propertyData, DWORD dataLength, DWORD* bytesReturned) override;
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override;

    // IKsControl
    HRESULT KsProperty(KSPROPERTY* property, ULONG propertyLength, LPVOID data, ULONG dataLength,
                       ULONG* bytesReturned) override;
    HRESULT KsEvent(KSEVENT* event, ULONG eventLength, LPVOID data, ULONG dataLength,
                    ULONG* bytesReturned) override;

    // IKsTopologyInfo
    HRESULT get_NumNodes(DWORD* count) override;
    HRESULT get_NodeType(DWORD index, GUID* nodeType) override;

    // IAMDroppedFrames
    HRESULT GetNumDropped(long* dropped) override;
    HRESULT GetNumNotDropped(long* notDropped) override;

    // IAMAudioInputMixer
    HRESULT put_Enable(BOOL enable) override;
    HRESULT get_Enable(BOOL* enable) override;
    HRESULT put_MixLevel(double level) override;
    HRESULT get_MixLevel(double* level) override;

    // IFileSourceFilter
    HRESULT Load(LPCOLESTR fileName, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) override;

private:
    // Whether the device's entry offers the interface now.
    bool Offers(REFIID riid) const;

    std::u16string m_device;
    std::vector<std::unique_ptr<DevicePin>> m_pins;
    DeviceControls<IAMCameraControl>* m_cameraControls;
    DeviceControls<IAMVideoProcAmp>* m_videoProcAmp;
    std::mutex m_stateLock;
    FILTER_STATE m_state = State_Stopped;
    ComPtr<IReferenceClock> m_clock;
};

// Text forms used in journal details.
std::string GuidText(const GUID& guid);
std::string HexText(const void* bytes, std::size_t length);

}  // namespace haldor::devices
