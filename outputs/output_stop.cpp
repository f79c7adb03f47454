// Stopping outputs: by name, all of them, or one entry as its removal and the dialog's end do.
#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "control/automation/fired_text.h"
#include "control/automation/haldor_proxy.h"
#include "outputs/output_walk.h"

namespace {

// "event=<event>,ts=<timestamp>" for each point in order, joined by "|".
CString TransitionPointsText(const std::vector<TransitionPoint>& points) {
    CString text;
    for (const TransitionPoint& point : points) {
        CString entry;
        entry.Format(u"event=%s,ts=%I64d|", point.event.GetString(), point.timestamp);
        text += entry;
    }
    text.Trim(u"|");
    return text;
}

// A graph stops before it is let go, so that what it writes is closed by the graph rather than
// cut off by its destruction.
void StopAndRelease(ComPtr<IJXMediaGraph>& graph) {
    if (graph) {
        graph->SetText(u"state\\state", u"stopped");
    }
    graph.Reset();
}

// The file writer lets go of the output's callback: a client holding the writer graph may run
// it again, and must not reach an output that is gone.
void DetachWriterCallback(OutputWriterPart& writer) {
    if (!writer.writerCallback || !writer.writerGraph) {
        return;
    }
    ComPtr<IUnknown> fileWriter;
    ComPtr<IJXWriterControl> control;
    if (SUCCEEDED(writer.writerGraph->FindPart(u"FileWriter", 0, fileWriter.GetAddressOf())) &&
        SUCCEEDED(fileWriter.As(&control))) {
        control->SetCallback(nullptr);
    }
}

}  // namespace

HRESULT CHaldorDlg::StopStream(const WCHAR* channelName) {
    // Each output leaves the map before it stops: the pages and clients told of its end may
    // start or stop outputs themselves, and must find neither it nor a freed entry.
    CAutoLock outputsLock(&m_outputsLock);
    if (channelName == nullptr) {
        while (!m_outputs.empty()) {
            OutputMap::node_type stopped = m_outputs.extract(m_outputs.begin());
            StopOutputs(stopped.mapped());
        }
        return S_OK;
    }
    if (!StopRunningOutput(channelName)) {
        // The caller asked for something that does not happen: it hears so, and the log says
        // which name it gave.
        WriteDebugLogF(u"Output %s is not running: nothing to stop\n", channelName);
        return E_INVALIDARG;
    }
    return S_OK;
}

bool CHaldorDlg::StopRunningOutput(const CString& channelName) {
    CAutoLock outputsLock(&m_outputsLock);
    OutputMap::node_type stopped = m_outputs.extract(channelName);
    if (!stopped) {
        return false;
    }
    StopOutputs(stopped.mapped());
    return true;
}

HRESULT CHaldorDlg::StopOutputs(OutputEntry& output) {
    CAutoLock outputsLock(&m_outputsLock);
    CZorvicStreamingOutput* const composition = output.composition.Get();
    if (composition != nullptr &&
        !AnyOtherOutput(*this, output, [composition](const OutputEntry& other) {
            return other.composition.Get() == composition;
        })) {
        CAutoLock renderLock(&m_renderLock);
        m_randomNoiseObjects.erase(composition->Id());
    }

    OutputWriterPart& writer = output.writer;
    output.channelXml.Empty();
    DetachWriterCallback(writer);
    StopAndRelease(writer.writerGraph);
    for (ComPtr<IJXMediaGraph>& track : writer.trackGraphs) {
        StopAndRelease(track);
    }
    writer.trackGraphs.clear();
    writer.renderVideoObject.Reset();
    writer.renderVideoObjectId.Empty();
    writer.writerCallback.Reset();

    // The last file output of a shared encoder leaves its encoder running for nobody to pause.
    if (!output.ctxshareid.IsEmpty() && writer.targetType == kTargetFile && output.encoderGraph &&
        !AnyOtherOutput(*this, output, [&output](const OutputEntry& other) {
            return other.ctxshareid == output.ctxshareid && other.writer.targetType == kTargetFile;
        })) {
        output.encoderGraph->SetText(u"state\\state", u"running");
    }
    output.encoderGraph.Reset();
    output.composition.Reset();
    output.hwEncoderObject.Reset();

    if (writer.targetType == kTargetReplay) {
        RestartReplaySources(output.channelName);
    }
    if (!writer.file.IsEmpty()) {
        const CString file = writer.file;
        writer.file.Empty();
        if (CHaldorProxy* const clients = m_appEventQueue.RegisteredAutomationObject()) {
            const FiredText fileText(file);
            const FiredText channelText(output.channelName);
            clients->Fire_OnNewFile(fileText.Get(), 0, 0, channelText.Get());
        }
        CString eventName;
        eventName.Format(u"recording:transitionpoints:%s", output.channelName.GetString());
        m_appEventQueue.PostAppOnEvent(eventName, file,
                                       TransitionPointsText(writer.transitionPoints));
    }
    return S_OK;
}
