// What a source keeps across an unload, and how it pauses and resumes by its users.
#include "items/video_item.h"
#include "sources/video_source.h"

void CVideoSource::SavePlayback() {
    if (!HasPlaybackSync()) {
        return;
    }
    LastPosition = syncGroup->GetGraphTime();
    if (IsVisibleInCurrentScene()) {
        LastRunState = syncGroup->IsRunning() ? 1 : 0;
    }
}

void CVideoSource::RestorePlayback() {
    if (!HasPlaybackSync()) {
        return;
    }
    if (LastRunState == 0 && syncGroup->IsRunning()) {
        syncGroup->PauseAll();
    }
    syncGroup->Seek(LastPosition > 0 ? LastPosition : 0);
    if (LastRunState == 1 && !syncGroup->IsRunning()) {
        syncGroup->RunAll();
    }
}

void CVideoSource::SaveState() {
    SavePlayback();
    CString configuration;
    if (!item.str().starts_with(u"<") && GetPluginConfiguration(configuration)) {
        // The configuration replaces whatever followed the first '*', also when the text
        // begins with one, so that saving again and again keeps one configuration.
        const int star = item.Find(u'*');
        if (star >= 0) {
            item = item.Left(star);
        }
        item += u"*";
        item += configuration;
    }
    if (type == SOURCE_KIND_SCREEN) {
        RefreshScreenTarget();
    }
    UpdateSceneReferenceName();
    if (type == SOURCE_KIND_GROUP && nestedScene) {
        for (const ComPtr<CVideoItem>& child : nestedScene->items) {
            if (child->source) {
                child->source->SaveState();
            }
        }
    }
}

void CVideoSource::ApplyRunState() {
    const bool shown = shownUsers > 0;
    sceneUse.SetHidden(shown ? 0 : 1);
    if (browser) {
        browser->SetHidden(!shown && LowPower != 0 ? 1 : 0);
    }
    if (type == SOURCE_KIND_CAPTURE_DEVICE && graphObject) {
        const WCHAR* state = u"running";
        if (!shown && LowPower != 0) {
            // A shared device's graph is also another source's: it keeps running while that
            // source shows it.
            if (IsSharedGraphShownElsewhere()) {
                return;
            }
            state = LowPower == 2 ? u"paused" : u"stopped";
        }
        graphObject->SetText(u"state\\state", state);
    }
}
