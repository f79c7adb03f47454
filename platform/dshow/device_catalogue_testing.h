// Test hooks of the device catalogue: a builder for catalogues, the journal of device calls,
// scripted failures and blocking calls, and a reset between tests.
#pragma once

#include <string>
#include <vector>

#include "platform/dshow/device_catalogue.h"

namespace haldor::devices::testing {

// Empties the catalogue, the journal and the scripts, and releases blocked calls.
void ResetDeviceCatalogue();

struct DeviceCall {
    std::u16string device;
    std::string operation;  // "Set", "Route", "KsProperty", "SetFormat"
    std::string detail;
    HRESULT result = S_OK;
};
std::vector<DeviceCall> DeviceJournal();
void ClearDeviceJournal();

enum class Blocking {
    None,
    UntilCancelled,  // CancelSynchronousIo on the calling thread ends the call
    UntilReleased,   // the call ignores cancelling, as a stuck driver does
};

// Calls of `operation` on `device` (empty: any device) whose detail begins with `detailPrefix`
// answer `result` without reaching the device. With blocking, the call first waits; once
// released it answers `result` when that is a failure, otherwise it goes on to the device.
// `times` < 0 means every such call.
struct ScriptedCall {
    std::u16string device;
    std::string operation;  // "Set", "Get", "GetRange", "Route", "KsProperty", "KsGet", ...
    std::string detailPrefix;
    HRESULT result = E_FAIL;
    Blocking blocking = Blocking::None;
    int times = -1;
};
void ScriptDeviceCall(ScriptedCall script);

// Calls waiting in a blocking script now, and the cancels they received.
int BlockedDeviceCallCount();
int CancelRequestCount();
void ReleaseBlockedDeviceCalls();

// Sets the event handles callers enabled for the device's kernel-streaming event (IKsControl
// KsEvent), as the driver does when the event happens; returns how many were set.
int SignalDeviceEvent(std::u16string_view device, const GUID& set, ULONG id);

// Builds catalogue entries in a few lines:
//   DeviceCatalogue catalogue = CatalogueBuilder()
//       .Camera(u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8773d-...}\\global",
//               u"Webcam")
//       .VideoFormat(MEDIASUBTYPE_YUY2, 640, 480, 333333)
//       .CameraControl({CameraControl_Exposure, -13, -1, 1, -6, 3, -6, 1})
//       .Build();
// Each With/Format call applies to the device (and pin) added last.
class CatalogueBuilder {
public:
    // A video capture device with one capture output pin "Capture" (id "0").
    CatalogueBuilder& Camera(std::u16string displayName, std::u16string friendlyName);
    // An audio capture device with one capture output pin "Capture" (id "0").
    CatalogueBuilder& Microphone(std::u16string displayName, std::u16string friendlyName,
                                 std::optional<ULONG> waveInId = std::nullopt);
    // Any device; the entry's pins and the rest are filled by the calls that follow.
    CatalogueBuilder& Device(DeviceEntry device);
    CatalogueBuilder& Property(std::u16string name, std::u16string text);
    CatalogueBuilder& Property(std::u16string name, ULONG number);
    CatalogueBuilder& Pin(PinEntry pin);
    // A video format on the last pin: VIDEOINFOHEADER (header 1) or VIDEOINFOHEADER2 (header 2).
    CatalogueBuilder& VideoFormat(const GUID& subtype, LONG width, LONG height,
                                  REFERENCE_TIME frameTime, int header = 1,
                                  DWORD interlaceFlags = 0);
    CatalogueBuilder& AudioFormat(WORD channels, DWORD samplesPerSec, WORD bitsPerSample);
    CatalogueBuilder& MediaType(MediaTypeEntry type);
    CatalogueBuilder& CameraControl(ControlEntry control);
    CatalogueBuilder& VideoProcAmp(ControlEntry control);
    CatalogueBuilder& Crossbar(CrossbarEntry crossbar);
    CatalogueBuilder& KsValue(KsValueEntry value);
    CatalogueBuilder& Endpoint(EndpointEntry endpoint);
    CatalogueBuilder& Adapter(AdapterEntry adapter);

    DeviceCatalogue Build() const { return m_catalogue; }
    // Build() made the process-wide catalogue.
    void Install() const;

private:
    DeviceEntry& LastDevice();
    PinEntry& LastPin();

    DeviceCatalogue m_catalogue;
};

}  // namespace haldor::devices::testing
