#include <new>

#include "engines/companions/audio_proxy_channel.h"
#include "engines/companions/audio_proxy_server.h"
#include "engines/companions/camera_consumers.h"
#include "engines/companions/capture_box_source.h"
#include "engines/companions/capture_card_companion.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_module.h"
#include "engines/companions/configuration_supplier.h"
#include "engines/companions/game_capture_params.h"
#include "engines/companions/game_control.h"
#include "engines/companions/media_information.h"
#include "engines/companions/noise_suppression_probe.h"
#include "engines/companions/process_id_object.h"
#include "engines/companions/system_audio_capture.h"
#include "platform/com/class_table.h"

namespace haldor::companions {
namespace {

// The objects of devices that may be missing: tests switch them on and off through
// companions_testing.h. A missing one is a class nobody registered.
HRESULT NotCreatable(const char* kind, void** out) {
    if (out != nullptr) {
        *out = nullptr;
    }
    return Journaled(kind, "Create", {}, REGDB_E_CLASSNOTREG);
}

HRESULT CreateCaptureCardCompanion(IUnknown* outer, REFIID riid, void** out) {
    return Answers().captureCardCreatable ? CreateInstanceOf<CaptureCardCompanion>(outer, riid, out)
                                          : NotCreatable(kCaptureCardKind, out);
}

HRESULT CreateCaptureBox(IUnknown* outer, REFIID riid, void** out) {
    return Answers().captureBoxCreatable ? CreateInstanceOf<CaptureBoxSource>(outer, riid, out)
                                         : NotCreatable(kCaptureBoxKind, out);
}

HRESULT CreateCameraConsumers(IUnknown* outer, REFIID riid, void** out) {
    return Answers().cameraConsumersCreatable ? CreateInstanceOf<CameraConsumers>(outer, riid, out)
                                              : NotCreatable(kCameraConsumersKind, out);
}

}  // namespace
}  // namespace haldor::companions

HRESULT RegisterCompanionClasses() {
    using namespace haldor::companions;
    const std::pair<const CLSID*, ClassFactoryFunction> classes[] = {
        {&CLSID_ZorvicProcessId, CreateInstanceOf<ProcessIdObject>},
        {&CLSID_ZorvicCameraConsumers, CreateCameraConsumers},
        {&CLSID_DeckLinkCompanion, CreateCaptureCardCompanion},
        {&CLSID_GameCaptureHdSource, CreateCaptureBox},
        {&CLSID_ZorvicConfigurationSupplier, CreateInstanceOf<ConfigurationSupplier>},
        {&CLSID_ZorvicAudioProxyChannel, CreateInstanceOf<AudioProxyChannel>},
        {&CLSID_ZorvicAudioProxyServer, CreateInstanceOf<AudioProxyServer>},
        {&CLSID_ZorvicGameControl, CreateInstanceOf<GameControl>},
        {&CLSID_ZorvicGameCaptureParams, CreateInstanceOf<GameCaptureParams>},
        {&CLSID_ZorvicNoiseSuppressionProbe, CreateInstanceOf<NoiseSuppressionProbe>},
        {&CLSID_ZorvicMediaInformation, CreateInstanceOf<MediaInformation>},
        {&CLSID_ZorvicSystemAudioCapture, CreateInstanceOf<SystemAudioCapture>},
    };
    for (const auto& [clsid, create] : classes) {
        HRESULT hr = RegisterComClass(*clsid, create);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

void SetCompanionJournal(bool kept) {
    haldor::companions::Journal().SetKeeping(kept);
}
