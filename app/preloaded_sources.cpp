#include "app/preloaded_sources.h"

CString MakeSharingId(const CString& sharingKind, const CString& sourceText) {
    if (sharingKind.IsEmpty()) {
        return CString();
    }
    CString id(u"obj-");
    id += sharingKind;
    id += u'-';
    id += sourceText;
    return id;
}

void ApplyPreloadBuildResult(HRESULT buildResult, BYTE& readyState, INT& reload) {
    if (buildResult == kPreloadBuildSkipped) {
        if (readyState != 1) {
            reload = 1;
        }
    } else if (FAILED(buildResult)) {
        readyState = 0;
        reload = 1;
    } else if (buildResult == kPartialGraphBuild) {
        readyState = 2;
        reload = 1;
    } else {
        readyState = 1;
    }
}

bool SourceNeedsRestart(BYTE readyState, BYTE sourceState) {
    if (readyState == 1) {
        return sourceState != 1;
    }
    const int expected = readyState == 0 ? 2 : readyState + 1;
    return sourceState != expected;
}

CString ExternalSourcePageForState(const CHaldorExtSrcXML& description, BYTE sourceState) {
    if (description.events.empty()) {
        return CString();
    }
    const CHaldorExtSrcXML_event& event = description.events.front();
    if (sourceState == 3) {
        return event.nosignal;
    }
    if (sourceState == 4 && !event.notloaded.IsEmpty()) {
        return event.notloaded;
    }
    return event.noconn;
}
