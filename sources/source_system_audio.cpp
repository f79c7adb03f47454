#include "sources/source_system_audio.h"

#include <optional>

#include "app/main_dialog.h"
#include "devices/audio_system_link.h"
#include "devices/video_source_audio_system.h"
#include "sources/video_source.h"

namespace {

// Only the system-audio object is ever put into `audioObject` while the audio engine mixes the
// sources' sound; otherwise the slot is emptied.
CVideoSourceAudioSystem* SystemAudioOf(const CVideoSource& source) {
    if (source.owner == nullptr || !source.owner->AudioEngineMixesSources()) {
        return nullptr;
    }
    return static_cast<CVideoSourceAudioSystem*>(source.audioObject.Get());
}

AudioSystemLink& LinkOf(CVideoSource& source) {
    if (!source.audioLink) {
        source.audioLink = std::make_unique<AudioSystemLink>();
    }
    return *source.audioLink;
}

CZorvicAudioEngineSourcesMix* SourcesMixOf(const CVideoSource& source) {
    return source.owner != nullptr ? source.owner->m_audioSourcesMix.Get() : nullptr;
}

}  // namespace

bool HasSystemAudioObject(const CVideoSource& source) {
    return SystemAudioOf(source) != nullptr;
}

void SetSystemAudioPreview(CVideoSource& source, const CString& device, float level) {
    CVideoSourceAudioSystem* const audio = SystemAudioOf(source);
    if (audio == nullptr || audio->Callback() == nullptr) {
        return;
    }
    audio->Callback()->SetPreview(device.IsEmpty() ? std::nullopt : std::optional<CString>(device),
                                  level);
}

void ReleaseSystemAudioLink(CVideoSource& source) {
    if (source.audioLink) {
        source.audioLink->Release();
    }
}

HRESULT AttachSystemAudioProcessId(CVideoSource& source, DWORD processId) {
    return LinkOf(source).AttachProcessId(SourcesMixOf(source), processId);
}

HRESULT AttachSystemAudioObject(CVideoSource& source) {
    CVideoSourceAudioSystem* const audio = SystemAudioOf(source);
    if (audio == nullptr || audio->Callback() == nullptr) {
        return E_UNEXPECTED;
    }
    return LinkOf(source).AttachObject(SourcesMixOf(source), audio->Callback()->Id());
}

HRESULT GetSystemAudioSource(CHaldorDlg& dialog, ComPtr<IUnknown>& object) {
    ComPtr<CVideoSourceAudioSystem> made;
    const HRESULT hr = dialog.CreateSystemAudioSource(made.GetAddressOf());
    if (SUCCEEDED(hr)) {
        object = made.Get();
    }
    return hr;
}

IUnknown* SystemAudioRenderEndpoint(const CVideoSource& source) {
    CVideoSourceAudioSystem* const audio = SystemAudioOf(source);
    return audio != nullptr ? audio->RenderEndpoint() : nullptr;
}
