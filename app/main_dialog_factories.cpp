#include "app/main_dialog.h"
#include "app/member_factory.h"
#include "devices/audio_engine_sources_mix.h"
#include "devices/preloaded_source_isolate.h"
#include "devices/vid_cap_handler_ref.h"
#include "special/game_source_control_cb.h"

HRESULT CreateAudioSourcesMix(CZorvicAudioEngineSourcesMix** slot) {
    return CreateMemberObject<CZorvicAudioEngineSourcesMix>(slot);
}

HRESULT CreateGameSourceControlCB(CZorvicGameSourceControlCB** slot) {
    return CreateMemberObject<CZorvicGameSourceControlCB>(slot);
}

HRESULT CreatePreloadedSourceIsolate(CZorvicPreloadedSourceIsolate** slot) {
    return CreateMemberObject<CZorvicPreloadedSourceIsolate>(slot);
}

HRESULT CreateHaldorView(std::unique_ptr<CHaldorView>& slot) {
    return CreateMemberObject<CHaldorView>(slot);
}

HRESULT CreateVidCapHandlerRef(CVideoSourceVidCapHandlerRef** slot) {
    return CreateMemberObject<CVideoSourceVidCapHandlerRef>(slot);
}
