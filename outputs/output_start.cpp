// Starting an output from its channel text: the channel is read and checked whole before the
// running output of its name is stopped, then the encoder part is shared or built, the writer
// part built, and the entry stored.
#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "outputs/output_failure_log.h"
#include "outputs/output_target.h"

namespace {

// The encoder part of `from`, as an output sharing its encoder takes it.
void TakeEncoderPart(const OutputEntry& from, OutputEntry& to) {
    to.composition = from.composition;
    to.ownerSequence = from.ownerSequence;
    to.colourMatrix = from.colourMatrix;
    to.hwcodec = from.hwcodec;
    to.hwEncoderObject = from.hwEncoderObject;
    to.frameRateConverter = from.frameRateConverter;
    to.videoEncoderObject = from.videoEncoderObject;
    to.encoderGraph = from.encoderGraph;
    to.writerSource = from.writerSource;
    to.encoderGraphBuilt = from.encoderGraphBuilt;
}

}  // namespace

HRESULT CHaldorDlg::StartStream(const WCHAR* channelXml) {
    if (channelXml == nullptr) {
        return E_POINTER;
    }
    // A channel refused here leaves every running output as it is. The reason never holds the
    // stream key, and neither does anything else written here.
    ChannelDescription channel;
    const ChannelReadResult read = ReadChannelDescription(channelXml, channel);
    if (FAILED(read.hr)) {
        WriteDebugLogF(u"An output's channel is refused: %s\n", read.reason.GetString());
        return read.hr;
    }
    OutputTarget target;
    HRESULT hr = GetOutputTarget(channel, channel.file, target);
    if (FAILED(hr)) {
        WriteDebugLogF(u"Output %s is refused: its channel names no address and no file\n",
                       channel.name.GetString());
        return hr;
    }

    CAutoLock outputsLock(&m_outputsLock);
    StopRunningOutput(channel.name);
    OutputEntry entry;
    entry.channelName = channel.name;
    entry.channelXml = channelXml;
    entry.channel = std::move(channel);
    const LONG sequence = m_outputSequence++;
    entry.writer.sequenceNumber = sequence;
    hr = ShareOrBuildEncoder(entry);
    if (FAILED(hr)) {
        m_outputSequence = sequence;
        LogOutputFailure(entry.channelName, entry.channel, u"does not start", hr);
    } else {
        // A page or client told of the old output's end may have started this name again.
        StopRunningOutput(entry.channelName);
        m_outputs[entry.channelName] = entry;
        m_outputStopReasons.erase(entry.channelName);
        CZorvicStreamingOutput* const composition = entry.composition.Get();
        if (composition != nullptr && composition->noise != 0) {
            CAutoLock renderLock(&m_renderLock);
            m_randomNoiseObjects[composition->Id()] = composition->m_sceneObject;
        }
    }
    if (entry.writer.targetType == kTargetReplay) {
        RestartReplaySources(entry.channelName);
    }
    return hr;
}

HRESULT CHaldorDlg::ShareOrBuildEncoder(OutputEntry& entry) {
    CAutoLock outputsLock(&m_outputsLock);
    entry.ctxshareid = entry.channel.shareId;
    bool shared = false;
    if (!entry.ctxshareid.IsEmpty()) {
        // The last match in key order wins.
        for (const auto& [name, output] : m_outputs) {
            if (output.ctxshareid == entry.ctxshareid && output.composition) {
                TakeEncoderPart(output, entry);
                shared = true;
            }
        }
    }
    HRESULT hr = S_OK;
    if (!shared) {
        hr = BuildEncoderGraph(entry);
        if (FAILED(hr)) {
            return hr;
        }
    }
    hr = BuildWriterGraph(entry, entry.writer);
    if (FAILED(hr)) {
        return hr;
    }
    // A file writer starts its encoder itself, with the run state its channel asks for.
    if (!shared && entry.encoderGraph && entry.writer.targetType != kTargetFile) {
        entry.encoderGraph->SetText(u"state\\state", u"running");
    }
    return S_OK;
}
