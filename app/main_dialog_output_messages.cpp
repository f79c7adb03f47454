// The messages the outputs' engine objects post to the main dialog: encoder errors (1043), the
// virtual-camera processing graph's events (1044), writer graph events (1047) and the replay
// buffer's picture (1052). Each carries an id, never a pointer: the handler looks the output up
// under the outputs lock, so a message for an output that stopped meanwhile does nothing.
#include "app/graph_event_drain.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "control/automation/fired_text.h"
#include "control/automation/haldor_proxy.h"
#include "items/video_item.h"
#include "outputs/camera_client_flag.h"
#include "outputs/output_failure_log.h"
#include "outputs/output_viewers.h"
#include "outputs/output_walk.h"
#include "sources/video_source.h"

namespace {

// Engine event codes of the writer graph and their first parameters.
constexpr LONG kWriterErrorAbort = EC_ERRORABORT;
constexpr LONG kWriterFormatEvent = 6;
constexpr LONG kFrameRateModeReset = 0x8003;
constexpr HRESULT kConnectionReset = static_cast<HRESULT>(0x80072775);
constexpr HRESULT kUnsupportedVideoCodec = static_cast<HRESULT>(0x8004025D);
constexpr HRESULT kUnsupportedAudioCodec = static_cast<HRESULT>(0x8004025C);
constexpr HRESULT kFormatChangedNeedsNewFile = static_cast<HRESULT>(0x8004022B);

// The virtual-camera processing graph reports a client's connection value with this code, the
// writer as second parameter.
constexpr LONG kConnectionEvent = 0x8001;

// The flags of the new-file event after a restart: a restart that had to start a new file says
// so with 0x20000.
constexpr LONG kNewFileAfterRestart = 1;
constexpr LONG kNewFileAfterFormatChange = 0x20001;

// What one drain of a writer graph's events asks for.
struct WriterGraphEvents {
    bool unsupportedVideo = false;
    bool unsupportedAudio = false;
    bool frameRateModeReset = false;
    bool restart = false;
    bool newFile = false;
    // Failures of the writer that ask for no restart: the first, and how many came.
    HRESULT firstFailure = S_OK;
    int failures = 0;
    // Pictures the writer dropped since its last report, and in all.
    LONGLONG droppedFrames = 0;
    LONGLONG droppedInAll = 0;
};

WriterGraphEvents CollectWriterGraphEvents(IJXMediaGraph& graph) {
    WriterGraphEvents seen;
    DrainGraphEvents(graph, [&seen](LONG code, LONG_PTR param1, LONG_PTR param2) {
        if (code == kWriterErrorAbort && ParamIsResult(param1, kConnectionReset)) {
            seen.restart = true;
        } else if (code == kWriterErrorAbort) {
            seen.firstFailure =
                seen.failures++ == 0 ? static_cast<HRESULT>(param1) : seen.firstFailure;
        } else if (code == EC_FRAMES_DROPPED) {
            seen.droppedFrames += param1;
            seen.droppedInAll = param2;
        } else if (code == kWriterFormatEvent) {
            if (ParamIsResult(param1, kUnsupportedVideoCodec)) {
                seen.unsupportedVideo = true;
            } else if (ParamIsResult(param1, kUnsupportedAudioCodec)) {
                seen.unsupportedAudio = true;
            } else if (ParamIsResult(param1, kFormatChangedNeedsNewFile)) {
                seen.restart = true;
                seen.newFile = true;
            }
        } else if (code == kFrameRateModeReset) {
            seen.frameRateModeReset = true;
        }
    });
    return seen;
}

// The first output, in walking order, with that graph event id that `fits`; null for none. No
// output matches the id 0, which outputs hold until they register.
struct FoundOutput {
    const CString* name = nullptr;
    OutputEntry* output = nullptr;
};
template <class Fits>
FoundOutput FindOutputByGraphEventId(CHaldorDlg& dialog, LPARAM eventId, Fits&& fits) {
    FoundOutput found;
    if (eventId != 0) {
        ForEachOutput(dialog, [&](const CString& name, OutputEntry& output) {
            if (output.writer.sequenceNumber == eventId && fits(output)) {
                found = {&name, &output};
            }
            return found.output != nullptr;
        });
    }
    return found;
}

}  // namespace

void CHaldorDlg::OnEncoderEvent(LPARAM eventId) {
    if (eventId == 0) {
        return;
    }
    CAutoLock outputsLock(&m_outputsLock);
    // An output whose encoder is not built yet lets the search go on to the next one.
    ForEachOutput(*this, [&](const CString& name, OutputEntry& output) {
        if (output.ownerSequence != eventId) {
            return false;
        }
        if (output.hwEncoderObject) {
            // Copied: the page hears the event at once, and may stop the output.
            const CString channel = name;
            const CString encoderShareId = output.ctxshareid;
            m_appEventQueue.PostAppOnEvent(u"streaming:hardware_video_codec_error", channel,
                                           encoderShareId);
            return true;
        }
        if (!output.encoderGraph) {
            return false;
        }
        // Copied and held: the page hears each event at once, and may stop the output.
        const ComPtr<IJXMediaGraph> encoder = output.encoderGraph;
        const CString channel = name;
        const CString encoderShareId = output.ctxshareid;
        DrainGraphEvents(*encoder, [&](LONG code, LONG_PTR, LONG_PTR) {
            if (code == EC_ERRORABORT) {
                m_appEventQueue.PostAppOnEvent(u"streaming:sysmem_video_codec_error", channel,
                                               encoderShareId);
            }
        });
        return true;
    });
}

void CHaldorDlg::OnVirtualCameraGraphEvent() {
    if (!m_virtualCameraGraph) {
        return;
    }
    // Held, so that a page that rebuilds the output from inside a notification cannot free it.
    const ComPtr<IJXMediaGraph> graph = m_virtualCameraGraph;
    const ComPtr<IBaseFilter> writer = FindGraphPart<IBaseFilter>(*graph, u"FileWriter");
    bool connectionChanged = false;
    DrainGraphEvents(*graph, [&](LONG code, LONG_PTR param1, LONG_PTR param2) {
        if (code != kConnectionEvent || !writer ||
            param2 != reinterpret_cast<LONG_PTR>(writer.Get())) {
            return;
        }
        m_virtualCameraConnected = static_cast<INT>(param1);
        CString value;
        value.Format(u"%d", m_virtualCameraConnected);
        m_appEventQueue.PostAppOnEvent(u"propupdate", u"vcamconn", value);
        connectionChanged = true;
    });
    if (!connectionChanged) {
        return;
    }
    // Without a client the video source need not make pictures.
    MarkCameraClientsActive(*graph, m_virtualCameraConnected != 0);
}

void CHaldorDlg::OnOutputGraphEvent(LPARAM eventId) {
    CAutoLock outputsLock(&m_outputsLock);
    const FoundOutput found = FindOutputByGraphEventId(
        *this, eventId, [](const OutputEntry& output) { return bool(output.writer.writerGraph); });
    if (found.output == nullptr) {
        return;
    }
    // Copied and held: the automation clients are called below, and may stop the output.
    const ComPtr<IJXMediaGraph> writer = found.output->writer.writerGraph;
    const CString channel = *found.name;
    const CString fileName = found.output->writer.file;
    const WriterGraphEvents seen = CollectWriterGraphEvents(*writer);
    if (seen.droppedFrames != 0) {
        LogOutputDroppedFrames(channel, found.output->channel, seen.droppedFrames,
                               seen.droppedInAll);
    }
    if (seen.unsupportedVideo) {
        m_appEventQueue.PostAppOnEvent(u"streaming:unsupported_video_codec", channel, nullptr);
    }
    if (seen.unsupportedAudio) {
        m_appEventQueue.PostAppOnEvent(u"streaming:unsupported_audio_codec", channel, nullptr);
    }
    if (seen.frameRateModeReset) {
        m_appEventQueue.PostAppOnEvent(u"streaming:framerate_mode_reset", channel, nullptr);
    }
    // A writer that failed for good writes nothing more: the output ends, saying why, and what
    // it wrote is finished. Its callback told pages and clients of a connection's end already.
    if (seen.failures != 0) {
        StopFailedOutput(channel, seen.firstFailure);
        return;
    }
    if (!seen.restart) {
        return;
    }
    // The clients hear of the restart at once, before the file it starts, not in turn with the
    // queued notifications.
    const FiredText channelText(channel);
    CHaldorProxy* const clients = m_appEventQueue.RegisteredAutomationObject();
    if (clients != nullptr) {
        const FiredText restartText(u"streaming:restart");
        clients->Fire_OnEvent(restartText.Get(), channelText.Get(), nullptr);
    }
    StopGraph(*writer);
    if (!fileName.IsEmpty() && clients != nullptr) {
        const FiredText fileText(fileName);
        clients->Fire_OnNewFile(fileText.Get(),
                                seen.newFile ? kNewFileAfterFormatChange : kNewFileAfterRestart, 0,
                                channelText.Get());
    }
    RunGraph(*writer);
}

void CHaldorDlg::OnReplayVideoEvent(WPARAM eventId, LPARAM state) {
    // The replay buffer's picture became ready: the output viewers that show it take it up.
    constexpr LPARAM kPictureReady = 3;
    CAutoLock outputsLock(&m_outputsLock);
    const FoundOutput found = FindOutputByGraphEventId(
        *this, static_cast<LPARAM>(eventId), [](const OutputEntry& output) {
            return output.writer.renderVideoObject && output.writer.targetType == u"replay";
        });
    if (found.output == nullptr || state != kPictureReady) {
        return;
    }
    const CString& channel = *found.name;
    CAutoLock renderLock(&m_renderLock);
    if (found.output->writer.writerGraph) {
        found.output->writer.writerGraph->SetInt(u"target\\video\\update", 1);
    }
    for (const ComPtr<CVideoSource>& viewer : FindOutputViewers(*this, channel)) {
        for (CVideoItem* item : viewer->items) {
            item->UpdateRender();
        }
        RefreshScenesOfItems(viewer.Get());
    }
}
