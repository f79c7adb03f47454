// Stopping outputs: by name, all of them, or one entry as its removal and the dialog's end do.
#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "control/automation/fired_text.h"
#include "control/automation/haldor_proxy.h"
#include "outputs/output_failure_log.h"
#include "outputs/output_walk.h"
#include "platform/base/hresult_text.h"
#include "platform/clock/clock.h"
#include "platform/com/error_info.h"
#include "platform/text/convert.h"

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

// Why a writer failed for good, in words: what a full disk, a removed folder or file and a
// connection's end mean for the output, else what the code means.
CString OutputFailureWords(const OutputEntry& output, HRESULT failure) {
    const bool file = output.writer.targetType == kTargetFile;
    if (failure == HRESULT_FROM_WIN32(ERROR_DISK_FULL)) {
        return u"the disk is full";
    }
    if (file && failure == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) {
        return u"the recording's folder was removed";
    }
    if (file && failure == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
        return u"the recording's file was removed";
    }
    if (failure == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) {
        return u"the file reached the largest size it may have";
    }
    return u"the writer failed";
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
    if (StopRunningOutput(channelName)) {
        return S_OK;
    }
    // The caller asked for something that does not happen: it hears so, and the log says which
    // name it gave. A virtual camera's output has a stop of its own, which a caller may not know.
    if (m_virtualCameraOutputs.contains(CString(channelName))) {
        WriteDebugLogF(u"Output %s is a virtual camera's: stopstream leaves it running\n",
                       channelName);
        const std::u16string name = CString(channelName).Left(200).str();
        return haldor::com::FailBecause(
            E_INVALIDARG, u"the output " + name + u" is a virtual camera's: \"stopstreamvcam " +
                              name + u"\" ends it");
    }
    WriteDebugLogF(u"Output %s is not running: nothing to stop\n", channelName);
    return NoRunningOutput(channelName);
}

HRESULT CHaldorDlg::NoRunningOutput(const CString& channelName) const {
    const auto stopped = m_outputStopReasons.find(channelName);
    const std::u16string name = channelName.Left(200).str();
    return haldor::com::FailBecause(E_INVALIDARG,
                                    stopped != m_outputStopReasons.end()
                                        ? u"the output " + name + u" " + stopped->second.str()
                                        : u"no output named " + name + u" runs");
}

void CHaldorDlg::StopFailedOutput(const CString& channelName, HRESULT failure) {
    CAutoLock outputsLock(&m_outputsLock);
    const auto found = m_outputs.find(channelName);
    if (found == m_outputs.end()) {
        return;
    }
    const CString words = OutputFailureWords(found->second, failure);
    LogOutputFailure(channelName, found->second.channel, (u"stopped, " + words).GetString(),
                     failure);
    const CString why = words + u": " + CString(Utf8ToUtf16(HresultText(failure)));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString reason;
    reason.Format(u"stopped at %02u:%02u:%02u: %s", now.wHour, now.wMinute, now.wSecond,
                  why.GetString());
    m_outputStopReasons[channelName] = reason;
    StopRunningOutput(channelName);
    CString code;
    code.Format(u"0x%08X", static_cast<UINT>(failure));
    m_appEventQueue.PostAppOnEvent((kOutputStoppedEvent + channelName).GetString(), why, code);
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
