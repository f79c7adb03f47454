// The noise-suppression probe: whether the noise-suppression hardware is there. None is here;
// the answer is the HRESULT tests choose (ERROR_NOT_SUPPORTED until they do).
#pragma once

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

namespace haldor::companions {

class NoiseSuppressionProbe final : public ComObject<IZorvicNoiseSuppressionProbe> {
public:
    explicit NoiseSuppressionProbe(IUnknown* outer = nullptr);

    HRESULT IsSupported() override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
