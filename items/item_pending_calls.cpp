#include "items/item_pending_calls.h"

#include "sources/video_source.h"

// The screen-capture parameters (with 0) come with the screen sources, between the settings
// push and the volume.
void ApplySourceSettingsOnReload(CVideoSource& source) {
    source.ApplyStreamDelay();
    source.ApplyFrameRateConversion();
    source.ApplyAudioDelay();
    source.ApplyAudioGain();
    source.ReapplySettings();
    source.ApplyVolume();
}
