#include "app/audio_system_source_factory.h"

#include "app/member_factory.h"
#include "devices/video_source_audio_system.h"

HRESULT CreateAudioSystemSource(CVideoSourceAudioSystem** slot) {
    return CreateMemberObject<CVideoSourceAudioSystem>(slot);
}
