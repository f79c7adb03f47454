// Running, pausing and stopping an output and the outputs sharing its encoder. A shared encoder
// never runs ahead of its writers: it pauses or stops before them and runs after them.
#include "app/main_dialog.h"
#include "outputs/output_walk.h"

namespace {

const WCHAR* StateText(INT run) {
    switch (run) {
        case 1:
            return u"running";
        case 2:
            return u"paused";
        default:
            return u"stopped";
    }
}

}  // namespace

HRESULT CHaldorDlg::SetOutputRunState(OutputEntry& output, INT run) {
    const WCHAR* const state = StateText(run);
    const bool running = run == 1;
    if (!running && output.encoderGraph) {
        output.encoderGraph->SetText(u"state\\state", state);
    }
    HRESULT hr = output.writer.writerGraph
                     ? output.writer.writerGraph->SetText(u"state\\state", state)
                     : E_UNEXPECTED;
    if (SUCCEEDED(hr) && !output.ctxshareid.IsEmpty()) {
        CAutoLock outputsLock(&m_outputsLock);
        ForEachOutput(*this, [&](const CString&, OutputEntry& other) {
            if (&other == &output || other.ctxshareid != output.ctxshareid ||
                other.writer.targetType != kTargetFile || !other.writer.writerGraph) {
                return false;
            }
            hr = other.writer.writerGraph->SetText(u"state\\state", state);
            return FAILED(hr);
        });
    }
    if (running && output.encoderGraph) {
        output.encoderGraph->SetText(u"state\\state", u"running");
    }
    return hr;
}
