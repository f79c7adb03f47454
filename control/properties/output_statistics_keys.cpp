#include "control/properties/output_statistics_keys.h"

#include <vector>

#include "app/main_dialog.h"
#include "control/properties/field_key_handlers.h"
#include "control/properties/key_argument.h"
#include "control/properties/key_table.h"
#include "control/properties/largest_output_size.h"
#include "engines/mediagraph/media_graph.h"
#include "outputs/output_entry.h"
#include "platform/dshow/capture_controls.h"
#include "scenes/video_thread.h"

namespace output_statistics_keys {

constexpr PropertyKey kStreamDropsKey = u"streamdrops:";

// The output name after the key's first ':', as the caller wrote it.
CString OutputName(const PropertyCall& call) {
    return KeyArgument(call.keyAsWritten);
}

HRESULT StreamDrops(CHaldorDlg& dialog, PropertyCall& call) {
    ComPtr<IUnknown> statistics;
    if (const HRESULT hr =
            dialog.GetOutputStatsObject(OutputName(call).GetString(), statistics.GetAddressOf());
        FAILED(hr)) {
        return hr;
    }
    call.value.Empty();
    ComPtr<IAMDroppedFrames> frames;
    long dropped = 0;
    long written = 0;
    if (SUCCEEDED(statistics.As(&frames)) && SUCCEEDED(frames->GetNumDropped(&dropped)) &&
        SUCCEEDED(frames->GetNumNotDropped(&written))) {
        call.value.Format(u"%d,%d", static_cast<INT>(dropped), static_cast<INT>(written));
    }
    return S_OK;
}

ComPtr<IJXMediaGraph> OutputGraph(CHaldorDlg& dialog, const PropertyCall& call) {
    ComPtr<IUnknown> object;
    ComPtr<IJXMediaGraph> graph;
    if (SUCCEEDED(
            dialog.GetOutputGraphObject(OutputName(call).GetString(), object.GetAddressOf()))) {
        object.As(&graph);
    }
    return graph;
}

// The writer graph's stream time, refreshed first; empty when it cannot be had.
HRESULT StreamTime(CHaldorDlg& dialog, PropertyCall& call) {
    call.value.Empty();
    const ComPtr<IJXMediaGraph> graph = OutputGraph(dialog, call);
    LONGLONG time = 0;
    if (graph && SUCCEEDED(graph->SetInt(u"stats\\update", 1)) &&
        SUCCEEDED(graph->GetInt64(u"stats\\time2", &time))) {
        call.value.Format(u"%I64d", time);
    }
    return S_OK;
}

// How far the render thread's last frame is past the time the output started running; the
// start time itself before any frame.
HRESULT StreamLastRenderedFrame(CHaldorDlg& dialog, PropertyCall& call) {
    call.value.Empty();
    const ComPtr<IJXMediaGraph> graph = OutputGraph(dialog, call);
    LONGLONG started = 0;
    if (!graph || graph->GetInt64(u"state\\run", &started) != S_OK || started < 1) {
        return S_OK;
    }
    LONGLONG last = 0;
    if (dialog.m_videoThread) {
        CAutoLock lock(&dialog.m_renderLock);
        last = dialog.m_videoThread->m_lastDue;
    }
    call.value.Format(u"%I64d", last > 0 ? last - started : started);
    return S_OK;
}

void CollectFrames(const OutputMap& outputs, CHaldorDlg& dialog, std::vector<OutputFrame>& frames) {
    for (const auto& [name, output] : outputs) {
        const ChannelPictureSource::Kind kind = output.channel.picture.kind;
        if (kind != ChannelPictureSource::Kind::kView &&
            kind != ChannelPictureSource::Kind::kScene) {
            continue;
        }
        const ChannelVideoSettings& video = output.channel.video;
        // A channel without a size of its own takes the program's output size.
        const bool ownSize = video.width > 0 && video.height > 0;
        frames.push_back({ownSize ? video.width : static_cast<INT>(dialog.OutputWidth()),
                          ownSize ? video.height : static_cast<INT>(dialog.OutputHeight()),
                          video.aspectMode, video.padLeft, video.padTop, video.padRight,
                          video.padBottom});
    }
}

// "streamsmaxres:" + width + "," + height.
HRESULT LargestOutputSize(CHaldorDlg& dialog, PropertyCall& call) {
    const CString argument = KeyArgument(call.key);
    const int comma = argument.Find(u',');
    const LONG width = ParseLong(argument.Left(comma < 0 ? argument.GetLength() : comma).str(), 10);
    const LONG height = comma < 0 ? 0 : ParseLong(argument.Mid(comma + 1).str(), 10);
    std::vector<OutputFrame> frames;
    {
        CAutoLock lock(&dialog.m_outputsLock);
        CollectFrames(dialog.m_outputs, dialog, frames);
        CollectFrames(dialog.m_virtualCameraOutputs, dialog, frames);
    }
    SIZE size{0, 0};
    const HRESULT hr = FindLargestOutputSize(width, height, frames, size);
    if (hr == E_INVALIDARG) {
        return hr;
    }
    call.value.Format(u"%d,%d", static_cast<INT>(size.cx), static_cast<INT>(size.cy));
    return hr;
}

HRESULT ConnectedVirtualCameraClients(CHaldorDlg& dialog, PropertyCall& call) {
    call.value.Empty();
    for (const auto& [name, client] : dialog.m_virtualCameraClients) {
        if (client.active == 0) {
            continue;
        }
        CString number;
        number.Format(u"%u", static_cast<UINT>(client.processId));
        call.value += call.value.IsEmpty() ? number : u"," + number;
    }
    return S_OK;
}

HRESULT ReplayFolder(CHaldorDlg& dialog, PropertyCall& call) {
    CString& folder = dialog.m_settings.m_replayFolder;
    if (call.read) {
        call.value = folder;
        return S_OK;
    }
    folder = call.value;
    folder.TrimRight(u'\\');
    return S_OK;
}

constexpr KeyRow kRows[] = {
    {u"streamsconnected", KeyMatch::kWhole, kTrustFull, kTrustFull,
     SignedKey<&CHaldorDlg::m_streamsConnected>, u"the number of streams connected"},
    {u"streamsmaxres:", KeyMatch::kPrefix, kAnyLevel, kNoDirection, LargestOutputSize,
     u"streamsmaxres:W,H: the largest output frame in that aspect: width,height"},
    {kStreamDropsKey, KeyMatch::kPrefix, kTrustBrowser, kNoDirection, StreamDrops,
     u"streamdrops:OUTPUT: pictures the running output dropped and wrote: dropped,written"},
    {u"streamtime:", KeyMatch::kPrefix, kTrustBrowser, kNoDirection, StreamTime,
     u"streamtime:OUTPUT: the running output's stream time"},
    {u"streamlastrenderedframe:", KeyMatch::kPrefix, kTrustBrowser, kNoDirection,
     StreamLastRenderedFrame,
     u"streamlastrenderedframe:OUTPUT: the last frame's time since the output started"},
    {u"streamvcamconn", KeyMatch::kPrefix, kAnyLevel, kNoDirection, ConnectedVirtualCameraClients,
     u"the process ids of the virtual-camera clients taking pictures"},
    {u"streamreplayfolder", KeyMatch::kWhole, kTrustFull, kTrustFull, ReplayFolder,
     u"the folder replays are written to"},
};

}  // namespace output_statistics_keys

std::span<const KeyRow> OutputStatisticsKeyRows() {
    return output_statistics_keys::kRows;
}

bool IsOutputStatisticsKey(std::u16string_view key) {
    return key.starts_with(u"stream");
}

HRESULT DispatchOutputStatisticsKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(output_statistics_keys::kRows, dialog, call);
}
