#include "engines/companions/noise_suppression_probe.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {
namespace {
constexpr char kNoiseSuppressionKind[] = "NoiseSuppression";
}

NoiseSuppressionProbe::NoiseSuppressionProbe(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kNoiseSuppressionKind) {}

HRESULT NoiseSuppressionProbe::IsSupported() {
    if (HRESULT failure = ScriptedFailure(kNoiseSuppressionKind, "IsSupported", {});
        FAILED(failure)) {
        return failure;
    }
    return Journaled(kNoiseSuppressionKind, "IsSupported", {}, Answers().noiseSuppressionSupport);
}

}  // namespace haldor::companions
