// A source's own sound in the audio engine mode: a capture companion provides a render endpoint
// that the source plays into, and reports every stream rendered there to the source's callback,
// which turns the streams into audio engine objects summed by the source's mix object.
#pragma once

#include "devices/video_source_audio_system_cb.h"
#include "engines/audio/audio_engine.h"
#include "engines/companions/system_audio_interfaces.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/media_type.h"

class CVideoSourceAudioSystem final : public ComObject<IUnknown> {
public:
    // Makes the callback; its failure goes to `*result` (the object then has none and makes it
    // on first need).
    explicit CVideoSourceAudioSystem(HRESULT* result);
    // Takes the callback back from the companion, so that no stream is reported to a source
    // that is gone.
    ~CVideoSourceAudioSystem() override;

    // Attaches the callback's mix object to `engine` (CVideoSourceAudioSystemCB::AttachEngine).
    HRESULT AttachEngine(IZorvicAudioEngine* engine);
    // Makes the capture companion and registers the callback with it (once), finds its render
    // endpoint (once) and starts the capture with `format`. E_POINTER without a format; the
    // first failure otherwise, keeping nothing of a companion whose registration failed.
    HRESULT Start(const WAVEFORMATEX* format);

    // The endpoint the source renders into; none before a Start found it.
    IMMDevice* RenderEndpoint() const { return m_renderEndpoint.Get(); }
    // The callback; none only when it could not be made.
    CVideoSourceAudioSystemCB* Callback() const { return m_callback.Get(); }
    // The companion, for tests that play applications into it.
    IZorvicSystemAudioCapture* Capture() const { return m_capture.Get(); }

private:
    HRESULT EnsureCallback();
    HRESULT FindRenderEndpoint();

    ComPtr<CVideoSourceAudioSystemCB> m_callback;
    ComPtr<IZorvicSystemAudioCapture> m_capture;
    ComPtr<IMMDevice> m_renderEndpoint;
};
