// The noise-suppression probe: whether the noise-suppression hardware is there. None is here;
// the answer is the HRESULT tests choose (ERROR_NOT_SUPPORTED until they do).
#pragma once

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

// {614C7FC4-6177-4F35-BACB-29B666D3E451}
inline constexpr CLSID CLSID_ZorvicNoiseSuppressionProbe{
    0x614C7FC4, 0x6177, 0x4F35, {0xBA, 0xCB, 0x29, 0xB6, 0x66, 0xD3, 0xE4, 0x51}};

struct IZorvicNoiseSuppressionProbe : IUnknown {
    // {CE545E3D-6355-4F87-A02D-334D3866936E}
    static constexpr InterfaceId<IZorvicNoiseSuppressionProbe> iid{
        {0xCE545E3D, 0x6355, 0x4F87, {0xA0, 0x2D, 0x33, 0x4D, 0x38, 0x66, 0x93, 0x6E}}};

    // S_OK when supported.
    virtual HRESULT IsSupported() = 0;
};

namespace haldor::companions {

class NoiseSuppressionProbe final : public ComObject<IZorvicNoiseSuppressionProbe> {
public:
    explicit NoiseSuppressionProbe(IUnknown* outer = nullptr);

    HRESULT IsSupported() override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
