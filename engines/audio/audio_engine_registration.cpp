#include "engines/audio/audio_engine.h"
#include "engines/audio/audio_engine_object.h"
#include "platform/com/class_table.h"

HRESULT RegisterAudioEngineClasses() {
    return RegisterComClass(CLSID_ZorvicAudioEngine, CreateInstanceOf<haldor::audio::AudioEngine>);
}
