// The messages sources and the notification queue post to the main dialog: the events of the
// sources' media graphs (1048), their render objects' states (1049), the notification queue's
// wake-up (1042) and the display scale (WM_DPICHANGED).
//
// Sources are named by their event ids, never by address: a message may wait in the queue while
// its source is released, and the id then finds nothing.
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/graph_event_drain.h"
#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/media_end_rules.h"
#include "common/util/text_escape.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/ui/message_queue.h"
#include "scenes/view_transition.h"
#include "sources/source_event_ids.h"
#include "sources/source_media_graph.h"
#include "sources/video_source.h"

namespace {

// Media-graph events the source graphs raise besides the common ends.
constexpr LONG kAlternativeGraphEnded = 19;
constexpr LONG kRestartInPlace = 0x8005;

// States a source's render object reports.
constexpr LPARAM kRenderObjectReady = 3;
constexpr LPARAM kScreenCaptureDcEnabled = 256;
constexpr LPARAM kScreenCaptureDcDisabled = 257;

// The screen-capture modes whose render object knows its own size.
bool IsSizedScreenCaptureMode(INT mode) {
    return mode >= 1 && mode <= 8 && mode != 3;
}

bool IsEnd(LONG code) {
    return code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT;
}

// The sources of a pass, each once, in the order their messages came. A burst may name
// thousands of sources, so membership is a set look-up.
class PendingSources {
public:
    void Add(SourceEventId id) {
        if (m_seen.insert(id).second) {
            m_ids.push_back(id);
        }
    }
    bool Empty() const { return m_ids.empty(); }
    std::vector<SourceEventId> Take() {
        m_seen.clear();
        return std::exchange(m_ids, {});
    }

private:
    std::unordered_set<SourceEventId> m_seen;
    std::vector<SourceEventId> m_ids;
};

// A view whose stinger transition plays the source ends the transition with the stinger's end.
void FinishStingersOf(CHaldorDlg& dialog, CVideoSource& source) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (!view || view->m_active == 0 || !view->m_transition) {
            continue;
        }
        CViewTransition& transition = *view->m_transition;
        if (transition.m_kind != kTransitionStinger || !transition.m_mediaItem ||
            transition.m_mediaItem->source.Get() != &source || !source.graphObject) {
            continue;
        }
        bool ended = false;
        DrainGraphEvents(*source.graphObject.Get(),
                         [&](LONG code, LONG_PTR, LONG_PTR) { ended |= IsEnd(code); });
        if (ended) {
            transition.Finish();
        }
    }
}

// Drains the source's graph; true when the media reached its end. A graph that asks to be
// restarted in place starts again from the beginning.
bool DrainSourceGraph(CVideoSource& source) {
    ComPtr<IJXMediaGraph> graph = source.graphObject;
    bool ended = false;
    if (IsAlternativeFileGraph(graph.Get())) {
        DrainGraphEvents(*graph.Get(), [&](LONG code, LONG_PTR, LONG_PTR) {
            ended |= code == kAlternativeGraphEnded;
        });
        return ended;
    }
    DrainGraphEvents(*graph.Get(), [&](LONG code, LONG_PTR, LONG_PTR) {
        if (IsEnd(code)) {
            ended = true;
        } else if (code == kRestartInPlace) {
            StopGraph(*graph.Get());
            graph->SetInt64(u"stats\\graphtime", 0);
            source.ApplyVolume();
            RunGraph(*graph.Get());
        }
    });
    return ended;
}

void HandleSourceGraph(CHaldorDlg& dialog, SourceEventId id, std::map<SourceEventId, INT>& ends) {
    const ComPtr<CVideoSource> source = FindSourceByEventId(id);
    if (!source) {
        return;
    }
    FinishStingersOf(dialog, *source);
    if (!source->graphObject || !dialog.IsSourceInScenes(source.Get())) {
        return;
    }
    if (!DrainSourceGraph(*source) || !source->HasPlaybackSync()) {
        return;
    }
    const auto [count, first] = ends.try_emplace(id, 0);
    if (!first) {
        ++count->second;
    }
    if (!EndCallsForFinishAction(*source, source->GetFinishAction(), count->second)) {
        return;
    }
    INT64 position = source->syncGroup->GetGraphTime();
    dialog.OnMediaFinished(source.Get(), position);
}

// The render object is ready: the source takes its size, and its items and their scenes redraw.
// Under the render lock, but for the rotation, which takes that lock itself and tells the
// outputs that duplicate the source outside it.
void OnRenderObjectReady(CHaldorDlg& dialog, CVideoSource& source) {
    {
        CAutoLock lock(&dialog.m_renderLock);
        if (dialog.m_eventHandlers.HasHandlers(u"")) {
            CString escaped;
            EscapeScriptString(escaped, source.ItemList().GetString());
            CString script;
            script.Format(u"AppOnSourceSizeChanged('%s');", escaped.GetString());
            dialog.m_eventHandlers.RunScript(script, u"");
        }
    }
    source.ApplyRotation();
    CAutoLock lock(&dialog.m_renderLock);
    if (!source.renderObject) {
        return;
    }
    if (source.type == SOURCE_KIND_GAME ||
        (source.type == SOURCE_KIND_SCREEN && IsSizedScreenCaptureMode(source.captureMode))) {
        LONG width = 0;
        LONG height = 0;
        if (SUCCEEDED(source.renderObject->GetPair(u"NativeSize", &width, &height))) {
            source.nativeSize = SIZE{width, height};
        }
    }
    if (source.type == SOURCE_KIND_MEDIA_FILE || source.type == SOURCE_KIND_CAPTURE_DEVICE) {
        IJXMediaGraph* graph =
            source.effectContainer ? source.effectContainer.Get() : source.graphObject.Get();
        if (graph != nullptr) {
            graph->SetInt(u"target\\video\\update", 1);
        }
    }
    const bool sizeUnknown = source.nativeSize.cx <= 0 || source.nativeSize.cy <= 0;
    if ((source.type == SOURCE_KIND_ACTIVEX || source.type == SOURCE_KIND_WEB_PAGE) &&
        sizeUnknown) {
        return;
    }
    for (CVideoItem* item : source.items) {
        item->UpdateRender();
    }
    RefreshScenesOfItems(&source);
}

}  // namespace

void CHaldorDlg::OnNotifyQueueMessage() {
    m_appEventQueue.Deliver();
}

// Every 1048 waiting in the queue joins this pass, so a burst of graph events from many sources
// costs one pass. A quit met on the way is put back once the pass is over, with its exit code.
void CHaldorDlg::OnSourceGraphEvent(LPARAM sourceId) {
    namespace msg = main_dialog_message;
    PendingSources pending;
    pending.Add(static_cast<SourceEventId>(sourceId));
    std::map<SourceEventId, INT> endCounts;
    std::optional<int> quitCode;
    while (true) {
        MSG waiting{};
        while (PeekMessageW(&waiting, m_hWnd, msg::kSourceGraphEvent, msg::kSourceGraphEvent,
                            PM_REMOVE)) {
            if (waiting.message == WM_QUIT) {
                quitCode = static_cast<int>(waiting.wParam);
                continue;
            }
            pending.Add(static_cast<SourceEventId>(waiting.lParam));
        }
        if (pending.Empty()) {
            break;
        }
        for (const SourceEventId id : pending.Take()) {
            HandleSourceGraph(*this, id, endCounts);
        }
    }
    if (quitCode) {
        PostQuitMessage(*quitCode);
    }
}

void CHaldorDlg::OnSourceRenderState(WPARAM sourceId, LPARAM state) {
    const ComPtr<CVideoSource> source = FindSourceByEventId(static_cast<SourceEventId>(sourceId));
    if (!source || !IsSourceInScenes(source.Get())) {
        return;
    }
    if (state >= 0 && state < kRenderObjectReady) {
        if (source->renderState != static_cast<BYTE>(state)) {
            source->renderState = static_cast<BYTE>(state);
            source->renderStateTick = GetTickCount();
        }
    } else if (state == kRenderObjectReady) {
        OnRenderObjectReady(*this, *source);
    } else if (state == kScreenCaptureDcEnabled || state == kScreenCaptureDcDisabled) {
        const bool disabled = state == kScreenCaptureDcDisabled;
        source->screenCaptureDcDisabled = disabled ? 1 : 0;
        const CString items = source->ItemList();
        m_appEventQueue.PostAppOnEvent(u"videoitem:scrcapdcdisabled", items.GetString(),
                                       disabled ? u"1" : u"0");
    }
}

void CHaldorDlg::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (view && view->m_active != 0) {
            if (view->m_scenePanel && view->m_scenePanel->m_hWnd != nullptr) {
                ::SendMessageW(view->m_scenePanel->m_hWnd, WM_DPICHANGED, wParam, lParam);
            }
        }
    }
}
