// What a source keeps across an unload, and how it pauses and resumes by its users.
#include "items/video_item.h"
#include "sources/source_own_group.h"
#include "sources/video_source.h"

void CVideoSource::SavePlayback() {
    if (!HasOwnGroup(*this)) {
        return;
    }
    LastPosition = OwnGroupGraphTime(*this);
    if (IsVisibleInCurrentScene()) {
        LastRunState = OwnGroupIsRunning(*this) ? 1 : 0;
    }
}

void CVideoSource::RestorePlayback() {
    if (!HasOwnGroup(*this)) {
        return;
    }
    if (LastRunState == 0 && OwnGroupIsRunning(*this)) {
        OwnGroupPause(*this);
    }
    OwnGroupSeek(*this, LastPosition > 0 ? LastPosition : 0);
    if (LastRunState == 1 && !OwnGroupIsRunning(*this)) {
        OwnGroupRun(*this);
    }
}

void CVideoSource::SaveState() {
    SavePlayback();
    CString configuration;
    if (!item.str().starts_with(u"<") &&
        GetPluginConfiguration(configuration, true, nullptr) == S_OK) {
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
            state = LowPower == 2 ? u"paused" : u"stopped";
        }
        graphObject->SetText(u"state\\state", state);
    }
}
