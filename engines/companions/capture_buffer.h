// One captured buffer as the system-audio companion hands it to the host's callback.
#pragma once

#include <vector>

#include "engines/companions/system_audio_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"

namespace haldor::companions {

class CaptureBuffer final : public ComObject<IZorvicAudioCaptureBuffer> {
public:
    CaptureBuffer(std::vector<BYTE> bytes, WORD blockAlign);

    HRESULT GetByteLength(UINT* bytes) override;
    HRESULT GetFrameCount(UINT* frames) override;
    HRESULT GetData(const BYTE** data) override;

private:
    const std::vector<BYTE> m_bytes;
    const WORD m_blockAlign;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
