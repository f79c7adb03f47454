// "StreamSchedule": a scheduled replay pauses (enable 0) and resumes. While paused, the replay's
// players hold; the schedule filters hear the offset of the pause, so that on resuming the
// replay goes on where it was.
#include <algorithm>

#include "app/graph_event_drain.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "items/video_item.h"
#include "outputs/output_commands.h"
#include "outputs/output_viewers.h"
#include "platform/clock/clock.h"
#include "platform/text/number_parse.h"
#include "sources/video_source.h"

namespace {

constexpr INT64 kScheduleUnitsPerMs = 10000;

// Each replay player of the channel holds (or plays on), with its items redrawn.
void HoldReplayPlayers(CHaldorDlg& dialog, const CString& channelName, INT hold) {
    for (const ComPtr<CVideoSource>& player : FindOutputViewers(dialog, channelName)) {
        player->replayHold = hold;
        for (CVideoItem* item : player->items) {
            item->UpdateRender();
        }
        RefreshScenesOfItems(player.Get());
    }
}

}  // namespace

HRESULT RunStreamSchedule(OutputCommand& command) {
    CHaldorDlg& dialog = command.dialog;
    OutputEntry& output = command.output;
    OutputWriterPart& writer = output.writer;
    const INT enable =
        static_cast<INT>(ParseULong(command.xml.GetValueString(u"enable", u"0").GetString(), 10));
    const UINT64 now = GetTickCount64();
    if (writer.scheduleEnabled != 0 && enable == 0) {
        const INT64 elapsed = static_cast<INT64>(now - writer.startTime) * kScheduleUnitsPerMs;
        writer.scheduleOffset = std::min<INT64>(elapsed - writer.delay, 0);
    }
    CString configuration;
    configuration.Format(u"<configuration enable=\"%d\" offset=\"%I64d\" />", enable,
                         writer.scheduleOffset);

    IJXMediaGraph& graph = *writer.writerGraph.Get();
    const ComPtr<IJXEffectSettings> schedules[] = {
        FindGraphPart<IJXEffectSettings>(graph, u"EffectUnk:ZorvicStreamScheduleVideo"),
        FindGraphPart<IJXEffectSettings>(graph, u"EffectUnk:ZorvicStreamScheduleAudio")};
    if (enable == 0 && writer.renderVideoObject) {
        // The replay's video object keeps its last picture while paused. Render objects change
        // under the render lock, taken inside the outputs lock.
        CAutoLock renderLock(&dialog.m_renderLock);
        writer.renderVideoObject->SetInt(u"clear", 0);
    }
    bool scheduled = false;
    for (const ComPtr<IJXEffectSettings>& schedule : schedules) {
        if (schedule) {
            schedule->Configure(configuration);
            scheduled = true;
        }
    }
    if (enable != 0) {
        StopGraph(graph);
        RunGraph(graph);
    }
    writer.scheduleEnabled = enable;
    writer.startTime = static_cast<UINT64>(static_cast<INT64>(now) +
                                           writer.scheduleOffset / kScheduleUnitsPerMs);
    if (scheduled && writer.targetType == kTargetReplay) {
        HoldReplayPlayers(dialog, command.outputName, enable == 0 ? 1 : 0);
    }
    return S_OK;
}
