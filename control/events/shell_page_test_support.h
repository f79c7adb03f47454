// A shell page for tests: always ready, and keeps every script the notification queue runs in it.
#pragma once

#include <string>
#include <vector>

#include "control/events/app_event_queue.h"

class RecordingShellPage : public ShellPageHost {
public:
    bool IsPageReady(const CString&) override { return true; }
    HRESULT RunScript(const CString&, const CString& script) override {
        scripts.push_back(script.str());
        return S_OK;
    }

    std::vector<std::u16string> scripts;
};
