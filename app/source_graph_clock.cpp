// What every graph that feeds a source asks of the dialog: where its sound goes and which
// reference clock paces it.
#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "devices/graph_clock_choice.h"
#include "devices/video_source_audio_system.h"
#include "scenes/video_thread.h"

namespace {

constexpr const WCHAR* kSourceAudioRendererName = u"Render:WASAPIDev";

// The source's own system-audio object, made and started when it has none. Only the dialog puts
// objects into the slot, so what it holds is always one of them.
HRESULT EnsureSourceAudioSystem(CHaldorDlg& dialog, ComPtr<IUnknown>& audioSystem,
                                ComPtr<CVideoSourceAudioSystem>& started) {
    if (audioSystem) {
        started = static_cast<CVideoSourceAudioSystem*>(audioSystem.Get());
        return S_OK;
    }
    ComPtr<CVideoSourceAudioSystem> made;
    const HRESULT hr = dialog.CreateSystemAudioSource(made.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    audioSystem = made.Get();
    started = made;
    return S_OK;
}

}  // namespace

HRESULT CHaldorDlg::SetSourceAudioRenderer(IJXMediaGraph* graph, ComPtr<IUnknown>& audioSystem) {
    if (graph == nullptr) {
        return E_POINTER;
    }
    ComPtr<IUnknown> device;
    if (AudioEngineMixesSources()) {
        ComPtr<CVideoSourceAudioSystem> own;
        const HRESULT hr = EnsureSourceAudioSystem(*this, audioSystem, own);
        if (FAILED(hr)) {
            return hr;
        }
        device = own->RenderEndpoint();
    } else {
        audioSystem.Reset();
        if (m_audioProxyRender) {
            m_audioProxyRender->GetRenderDevice(device.GetAddressOf());
        }
    }
    return graph->AttachObject(kSourceAudioRendererName, 0, device.Get());
}

HRESULT CHaldorDlg::SelectGraphClock(const CVideoSourcePlace* settings, IJXMediaGraph* graph,
                                     IReferenceClock** clock) {
    if (settings == nullptr || graph == nullptr || clock == nullptr) {
        return E_POINTER;
    }
    IReferenceClock* renderThreadClock = m_videoThread ? m_videoThread->m_clock.Get() : nullptr;
    *clock = ChooseGraphClock(Globals().knownFilters, settings->item, *graph, renderThreadClock)
                 .Detach();
    return S_OK;
}
