// The capture-card (DeckLink) companion: the device text of a capture device, and the playout
// devices. Device texts come from a name map tests fill, then from the friendly name of devices
// of the playout category; the playout devices are the catalogue's devices of that category.
#pragma once

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "records/capture_device_records.h"

namespace haldor::companions {

// The kind the companion journals under, its creation included.
constexpr char kCaptureCardKind[] = "CaptureCard";

class CaptureCardCompanion final : public ComObject<ICaptureCardCompanion> {
public:
    explicit CaptureCardCompanion(IUnknown* outer = nullptr);

    // IDeckLinkCompanion, as the host declares it.
    HRESULT GetDeviceText(const WCHAR* displayName, WCHAR** deviceText) override;
    HRESULT GetPlayoutDevices(IUnknown** collection) override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
