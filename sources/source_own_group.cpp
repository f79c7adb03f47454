#include "sources/source_own_group.h"

#include "platform/text/bstr.h"
#include "sources/video_source.h"

bool HasOwnGroup(const CVideoSource& source) {
    return source.playable != 0 && source.graphObject;
}

INT64 OwnGroupGraphTime(CVideoSource& source) {
    if (!source.graphObject) {
        return 0;
    }
    LONGLONG time = 0;
    source.graphObject->SetInt(u"stats\\update", 1);
    return SUCCEEDED(source.graphObject->GetInt64(u"stats\\graphtime", &time)) ? time : 0;
}

INT64 OwnGroupDuration(CVideoSource& source) {
    LONGLONG duration = 0;
    return source.graphObject && SUCCEEDED(source.graphObject->GetDuration(&duration)) ? duration
                                                                                       : 0;
}

bool OwnGroupIsRunning(CVideoSource& source) {
    if (!source.graphObject) {
        return false;
    }
    BSTR state = nullptr;
    const bool running = SUCCEEDED(source.graphObject->GetText(u"state\\state", &state)) &&
                         state != nullptr && std::u16string_view(state) == u"running";
    SysFreeString(state);
    return running;
}

void OwnGroupPause(CVideoSource& source) {
    if (source.graphObject) {
        source.graphObject->SetText(u"state\\state", u"paused");
    }
}

void OwnGroupRun(CVideoSource& source) {
    if (source.graphObject) {
        source.graphObject->SetText(u"state\\state", u"running");
    }
}

void OwnGroupSeek(CVideoSource& source, INT64 time) {
    if (!source.graphObject) {
        return;
    }
    const bool wasRunning = OwnGroupIsRunning(source);
    OwnGroupPause(source);
    source.RequestRedraw();
    source.graphObject->SetInt64(u"stats\\graphtime", time);
    if (wasRunning) {
        OwnGroupRun(source);
    }
}

void OwnGroupPutComplete(CVideoSource& source) {
    if (source.graphObject) {
        source.graphObject->SetInt(u"state\\complete", 1000);
    }
}
