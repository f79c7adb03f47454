// CVideoSource::ApplyVolume: the level a source plays at, from its settings and whether it is
// seen, pushed into its graph or its plug-in; with the audio engine, the routing of its
// system-audio capture too.
#include "sources/source_volume.h"

#include <algorithm>
#include <cmath>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "records/object_id.h"
#include "sources/source_audio_appliers.h"
#include "sources/source_system_audio.h"
#include "sources/video_source.h"

namespace {

constexpr LONG kSilence = -10000;

}  // namespace

LONG AttenuationForLevel(int level) {
    const int clamped = std::clamp(level, 0, 100);
    if (clamped == 0) {
        return kSilence;
    }
    if (clamped == 100) {
        return 0;
    }
    const double quiet = std::abs(1.0 - clamped / 100.0);
    const double attenuation = std::max(kSilence * quiet * quiet * quiet, double{kSilence});
    return static_cast<LONG>(std::trunc(attenuation));
}

HRESULT CVideoSource::ApplyVolume() {
    if (type == SOURCE_KIND_GROUP && nestedScene) {
        for (const ComPtr<CVideoItem>& child : nestedScene->items) {
            if (child->source) {
                child->source->ApplyVolume();
            }
        }
    }
    bool visible = IsVisibleInCurrentScene();
    if (!visible && !GetItemSourceKind(type, item).IsEmpty()) {
        visible = IsTextShownInMainView();
    }
    const bool audible = visible || keepaudio != 0;
    int level = 0;
    if (owner != nullptr && owner->AudioEngineMixesSources()) {
        const INT speakerMute = mutespk == -1 ? mute : mutespk;
        CString device;
        if (speakerMute == 0 && audible) {
            device = ChosenSoundDeviceEndpoint(owner->m_settings, sounddev);
        }
        if (HasSystemAudioObject(*this)) {
            SetSystemAudioPreview(*this, device, 1.0f);
        }
        if (mute != 0 || !audible) {
            ReleaseSystemAudioLink(*this);
        } else if (type == SOURCE_KIND_SCREEN || type == SOURCE_KIND_GAME) {
            AttachSystemAudioProcessId(*this, capturedProcessId);
        } else if (HasSystemAudioObject(*this)) {
            AttachSystemAudioObject(*this);
        }
        // The audio engine mutes by the link; the graph keeps the level.
        level = GetEffectiveVolume();
    } else {
        level = mute != 0 || !audible ? 0 : GetEffectiveVolume();
    }
    IJXMediaGraph* graph = EffectGraph();
    if (graph == nullptr) {
        return browser ? SetPluginVolume(level) : S_FALSE;
    }
    return graph->SetInt(u"target\\audio\\volume", AttenuationForLevel(level));
}
