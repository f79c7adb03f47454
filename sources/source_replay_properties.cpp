// The names of a replay viewer (an output-viewer source): whether the replay it shows runs, and
// the sound device the replay plays to. The source text is the channel name of the output.
#include <algorithm>
#include <string_view>
#include <vector>

#include "app/graph_event_drain.h"
#include "app/main_dialog.h"
#include "app/replay_start_command.h"
#include "common/xml/xml_parser2.h"
#include "items/item_property_values.h"
#include "outputs/output_viewers.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;
using haldor::items::props::ReadInt;

constexpr const WCHAR* kSoundDevicePath = u"configuration\\audio\\sounddev";

// The replay output the viewer shows, under the outputs lock the caller holds; none when no
// output has the name or it keeps no replay.
OutputEntry* FindReplayOutput(CHaldorDlg& dialog, const CString& channel) {
    const auto found = dialog.m_outputs.find(channel);
    if (found == dialog.m_outputs.end() || found->second.writer.targetType != kTargetReplay) {
        return nullptr;
    }
    return &found->second;
}

HRESULT AccessReplayActive(CVideoSource& source, CString& value, bool get) {
    CHaldorDlg& dialog = *source.owner;
    if (get) {
        CAutoLock lock(&dialog.m_outputsLock);
        const auto found = dialog.m_outputs.find(source.item);
        const WCHAR* answer = u"-1";
        if (found != dialog.m_outputs.end()) {
            const OutputWriterPart& writer = found->second.writer;
            answer = writer.targetType != kTargetReplay ? u"-2"
                     : writer.scheduleEnabled != 0      ? u"0"
                                                        : u"1";
        }
        return Answer(value, answer);
    }
    CString command;
    const HRESULT hr =
        BuildStreamScheduleCommand(source.item, ReadInt(value) == 0 ? 1 : 0, command);
    return FAILED(hr) ? hr : dialog.ChangeStream(command, 0);
}

// Every viewer of the channel, this source included, each once.
std::vector<ComPtr<CVideoSource>> ViewersOfChannel(CVideoSource& source) {
    std::vector<ComPtr<CVideoSource>> viewers = FindOutputViewers(*source.owner, source.item);
    const bool listed = std::any_of(viewers.begin(), viewers.end(), [&source](const auto& viewer) {
        return viewer.Get() == &source;
    });
    if (!listed) {
        viewers.emplace_back(&source);
    }
    return viewers;
}

// The output's channel with its new sound device, its writer graph built again from it. Under
// the outputs lock.
HRESULT RebuildReplayWriter(CHaldorDlg& dialog, OutputEntry& output, const CString& device) {
    CJXXMLParser2 channelXml;
    CString xml;
    HRESULT hr = channelXml.LoadXml(output.channelXml.GetString());
    if (SUCCEEDED(hr)) {
        hr = channelXml.SetValue(kSoundDevicePath, device.GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = channelXml.GetXml(xml);
    }
    ChannelDescription channel;
    if (SUCCEEDED(hr)) {
        hr = ReadChannelDescription(xml.GetString(), channel).hr;
    }
    if (FAILED(hr)) {
        return hr;
    }
    output.channelXml = xml;
    output.channel = channel;
    // The old writer is let go before its successor plays to the new device.
    if (output.writer.writerGraph) {
        StopGraph(*output.writer.writerGraph.Get());
    }
    output.writer.trackGraphs.clear();
    return dialog.BuildWriterGraph(output, output.writer);
}

// The replay output's channel as a document, read under the outputs lock; the look-up's or the
// parser's failure.
HRESULT LoadReplayChannel(CHaldorDlg& dialog, const CString& channel, CJXXMLParser2& document) {
    CAutoLock lock(&dialog.m_outputsLock);
    const OutputEntry* const output = FindReplayOutput(dialog, channel);
    return output != nullptr ? document.LoadXml(output->channelXml.GetString())
                             : kSourcePropertyNotFound;
}

HRESULT AccessReplaySoundDevice(CVideoSource& source, CString& value, bool get, UINT origin) {
    CHaldorDlg& dialog = *source.owner;
    const CString channelName = source.item;
    CJXXMLParser2 channelXml;
    const HRESULT found = LoadReplayChannel(dialog, channelName, channelXml);
    if (get) {
        return Answer(value, FAILED(found) ? CString(u"-1")
                                           : channelXml.GetValueString(kSoundDevicePath, u"0"));
    }
    // The output is looked up before any viewer changes, so that a set that cannot be applied
    // changes nothing.
    if (FAILED(found)) {
        return found;
    }
    const CString device = value;
    for (const ComPtr<CVideoSource>& viewer : ViewersOfChannel(source)) {
        CString copy = device;
        AccessSourcePropertyNotify(*viewer.Get(), u"prop:sounddev", copy, false, origin);
    }
    HRESULT hr = kSourcePropertyNotFound;
    {
        // The viewers' follow-ups may have changed the outputs: the output is looked up again.
        CAutoLock lock(&dialog.m_outputsLock);
        if (OutputEntry* const output = FindReplayOutput(dialog, channelName)) {
            hr = RebuildReplayWriter(dialog, *output, device);
        }
    }
    if (FAILED(hr)) {
        return hr;
    }
    CString active(u"0");
    DispatchSourceProperty(source, u"prop:ReplayActive", active, false, origin);
    dialog.RestartReplaySources(channelName);
    return S_OK;
}

HRESULT AppliesToReplayViewer(CVideoSource& source) {
    return source.type == SOURCE_KIND_OUTPUT_VIEWER && source.owner != nullptr ? S_OK
                                                                               : E_UNEXPECTED;
}

}  // namespace

void AppendSourceReplayRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:ReplayActive",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessReplayActive(source, call.value, call.get);
                    },
                    {SOURCE_KIND_OUTPUT_VIEWER},
                    u"1 while the replay the viewer shows keeps the program, 0 while its output "
                    u"waits, -1 without such an output, -2 when the output keeps no replay; a "
                    u"set of 1 starts keeping, 0 stops; E_UNEXPECTED for other kinds",
                    E_INVALIDARG,
                    AppliesToReplayViewer});
    rows.push_back({u"prop:ReplaySounddev",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessReplaySoundDevice(source, call.value, call.get, call.origin);
                    },
                    {SOURCE_KIND_OUTPUT_VIEWER},
                    u"the sound device the replay plays to, by number (-1 without a replay "
                    u"output); a set moves every viewer of the output to it",
                    E_INVALIDARG,
                    AppliesToReplayViewer});
}

}  // namespace haldor::sources::props
