#include "app/companion_registration.h"

#include "engines/audio/audio_engine.h"
#include "engines/browser/browser_component.h"
#include "engines/companions/companions.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/render/render_engine.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/shell/shell_link.h"

HRESULT RegisterCompanionComponents(std::string* catalogueError) {
    if (catalogueError != nullptr) {
        catalogueError->clear();
    }
    // A catalogue file that cannot be used leaves the built-in catalogue; the reason is the
    // caller's to log.
    (void)haldor::devices::LoadStartupCatalogue(catalogueError);
    RegisterDirectShowClasses();
    RegisterCoreAudioClasses();
    RegisterShellClasses();
    // The program's recordings and streams are real media, and its engines keep no journal;
    // tests that register the engines themselves keep the journals.
    SetMediaGraphWriterOutput(MediaGraphWriterOutput::Encoded);
    SetRenderEngineJournal(false);
    SetMediaGraphFilterJournal(false);
    SetCompanionJournal(false);
    for (HRESULT (*registerClasses)() :
         {RegisterRenderEngineClass, RegisterMediaGraphClasses, RegisterAudioEngineClasses,
          RegisterBrowserComponent, RegisterCompanionClasses}) {
        const HRESULT hr = registerClasses();
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}
