// The game-source watch: the running-games list from the configuration supplier, and for every
// game capture whether its frames still come, so that a lost game is looked for again and the
// items show their replacement picture while it is gone.
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "app/main_dialog.h"
#include "app/timer_thresholds.h"
#include "common/xml/serialize_node.h"
#include "engines/companions/companion_interfaces.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/text/bstr.h"
#include "sources/game_capture_targets.h"
#include "sources/video_source.h"

namespace {

// The effective screen-capture mode of a window captured as a game.
constexpr INT kGameWindowCaptureMode = 5;

bool IsWatchedGameCapture(const CVideoSource& source) {
    return source.type == SOURCE_KIND_GAME ||
           (source.type == SOURCE_KIND_SCREEN && source.captureMode == kGameWindowCaptureMode);
}

// The capture's frame counter; 0 when there is no render object or it cannot be read.
INT64 CapturedFrames(const CVideoSource& source) {
    LONGLONG frames = 0;
    if (!source.renderObject || FAILED(source.renderObject->GetInt64(u"stats\\frames", &frames))) {
        return 0;
    }
    return frames;
}

// An item shows its replacement picture (its first child) instead of the capture.
bool ShowsReplacement(const CVideoItem& item) {
    return item.activeChildIndex != 0;
}

// Frames flow: no item shows its replacement any more. True when something changed.
bool ShowCapture(CVideoSource& source) {
    bool changed = false;
    if (source.framesFlowing == 0) {
        source.framesFlowing = 1;
        changed = true;
    }
    for (CVideoItem* item : source.items) {
        if (ShowsReplacement(*item)) {
            item->activeChildIndex = 0;
            changed = true;
        }
    }
    return changed;
}

// The capture is lost: every item that has a replacement picture shows it. True when something
// changed.
bool ShowReplacements(CVideoSource& source) {
    bool changed = false;
    if (source.framesFlowing != 0) {
        source.framesFlowing = 0;
        changed = true;
    }
    for (CVideoItem* item : source.items) {
        const INT wanted = item->childItems.empty() ? 0 : 1;
        if (item->activeChildIndex != wanted) {
            item->activeChildIndex = wanted;
            changed = true;
        }
    }
    return changed;
}

void AddOnce(std::vector<ComPtr<CVideoPlaceConfig>>& scenes, CVideoPlaceConfig* scene) {
    if (scene != nullptr && std::none_of(scenes.begin(), scenes.end(), [scene](const auto& held) {
            return held.Get() == scene;
        })) {
        scenes.emplace_back(scene);
    }
}

}  // namespace

void CHaldorDlg::RefreshRunningGames() {
    if (!m_configurationSupplier) {
        ComPtr<IZorvicConfigurationSupplier> created;
        if (SUCCEEDED(CoCreateInstance(CLSID_ZorvicConfigurationSupplier, nullptr, CLSCTX_ALL,
                                       IZorvicConfigurationSupplier::iid.value,
                                       reinterpret_cast<void**>(created.GetAddressOf()))) &&
            SUCCEEDED(created->Initialize(m_settings.GameSourceUniqueId()))) {
            m_configurationSupplier = created.Get();
        }
    }
    ComPtr<IZorvicConfigurationSupplier> supplier;
    if (!m_configurationSupplier || FAILED(m_configurationSupplier->QueryInterface(
                                        IZorvicConfigurationSupplier::iid.value,
                                        reinterpret_cast<void**>(supplier.GetAddressOf())))) {
        return;
    }
    BSTR text = nullptr;
    if (FAILED(supplier->GetConfiguration(0, &text))) {
        // Made again on the next tick.
        m_configurationSupplier.Reset();
        SysFreeString(text);
        return;
    }
    CXMLSerializeNode document(true, 0);
    const bool loaded = document.LoadDocument(CString(text != nullptr ? text : u""), false);
    SysFreeString(text);
    if (!loaded) {
        return;  // the list stays as it was
    }
    CXMLSerializeNode configuration = document.GetChild(u"configuration", NODE_ELEMENT, false);
    CAutoLock lock(&m_gameSourceListLock);
    m_gameSourceList.sources.clear();
    if (configuration.node) {
        m_gameSourceList.ExchangeXml(configuration);
    }
}

INT CHaldorDlg::FindGameSourceTarget(CVideoSource& source, const CZorvicGameSourceXML& games) {
    CZorvicGameSourceXML_src target;
    if (source.type == SOURCE_KIND_GAME) {
        // Only whether the game runs counts here: the reload that follows looks again and keeps
        // its own options.
        GameCaptureOptions options = source.gameCaptureOptions;
        return ::FindGameSourceTarget(games, source.item, target, options.renderfix,
                                      options.clwndfilter, source.GetUnsignalledState());
    }
    INT score = 0;
    return FindGameWindowTarget(games, source.item, target, score) == S_OK ? 1 : 0;
}

void CHaldorDlg::AnnounceGameSourceUpdate(CVideoSource& source) {
    const CString name = u"videoitem:" + source.ItemList();
    m_appEventQueue.PostAppOnEvent(name, u"gsupdate", u"");
}

void CHaldorDlg::OnGameSourceListTimer() {
    RefreshRunningGames();

    const DWORD now = GetTickCount();
    // The running games are listed afresh for the first source that needs a look-up this tick.
    std::optional<CZorvicGameSourceXML> games;
    const auto retarget = [&](CVideoSource& source) {
        if (!games) {
            games.emplace();
            RebuildGameSourceList(*games, TRUE);
        }
        return FindGameSourceTarget(source, *games) > 0;
    };

    std::set<const CVideoSource*> visited;
    std::vector<ComPtr<CVideoPlaceConfig>> changedScenes;
    const auto watch = [&](CVideoSource& source) {
        bool changed = false;
        const bool stateOld = IsOverdue(source.renderStateTick, now);
        if (source.renderState == 1) {
            const INT64 frames = CapturedFrames(source);
            if (frames != source.seenFrameCount) {
                source.seenFrameCount = frames;
                source.seenFrameCountTick = now;
                changed = ShowCapture(source);
            } else if (IsOverdue(source.seenFrameCountTick, now)) {
                // A game the source started itself may have moved on to another process.
                if (source.GetUnsignalledState() != 0 && retarget(source)) {
                    source.Reload();
                }
                if (source.GameCapHideInactive != 0 || frames == 0) {
                    changed = ShowReplacements(source);
                }
            }
        } else if ((source.renderState == 0 || source.renderState == 2) && stateOld) {
            if (retarget(source)) {
                source.Reload();
                changed = true;
                AnnounceGameSourceUpdate(source);
            } else if (source.renderState == 0 || source.GameCapHideInactive != 0 ||
                       CapturedFrames(source) == 0) {
                changed = ShowReplacements(source);
            }
        }
        if (!changed) {
            return;
        }
        for (CVideoItem* item : source.items) {
            if (item->active != 0) {
                item->PushRenderObject();
            }
            AddOnce(changedScenes, item->scene);
        }
    };
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const ComPtr<CVideoSource> source = item->source;
            if (source && IsWatchedGameCapture(*source) && visited.insert(source.Get()).second) {
                watch(*source);
            }
        }
    });
    for (const ComPtr<CVideoPlaceConfig>& scene : changedScenes) {
        scene->NotifyChanged();
    }
}
