#include "engines/companions/noise_suppression_probe.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {
namespace {
constexpr char kKind[] = "NoiseSuppression";
}

NoiseSuppressionProbe::NoiseSuppressionProbe(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kKind) {}

HRESULT NoiseSuppressionProbe::IsSupported() {
    if (HRESULT failure = ScriptedFailure(kKind, "IsSupported", {}); FAILED(failure)) {
        return failure;
    }
    return Journaled(kKind, "IsSupported", {}, Answers().noiseSuppressionSupport);
}

}  // namespace haldor::companions
