// The audio client of a stream that another application plays, as the system-audio capture
// companion reports it: only its mix format and its volume services are asked of it. The
// stream's own operations belong to that application and answer E_NOTIMPL here.
#pragma once

#include "platform/com/com_object.h"
#include "platform/coreaudio/core_audio_interfaces.h"

template <class... Interfaces>
class ApplicationStreamClient : public ComObject<IAudioClient, Interfaces...> {
public:
    using ComObject<IAudioClient, Interfaces...>::ComObject;

    HRESULT Initialize(AUDCLNT_SHAREMODE, DWORD, REFERENCE_TIME, REFERENCE_TIME,
                       const WAVEFORMATEX*, const GUID*) override {
        return E_NOTIMPL;
    }
    HRESULT GetBufferSize(UINT32*) override { return E_NOTIMPL; }
    HRESULT GetStreamLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT GetCurrentPadding(UINT32*) override { return E_NOTIMPL; }
    HRESULT Start() override { return E_NOTIMPL; }
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
};
