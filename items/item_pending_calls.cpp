#include "items/item_pending_calls.h"

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "sources/video_source.h"

void SelectForegroundGameSource(CHaldorDlg&) {}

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
