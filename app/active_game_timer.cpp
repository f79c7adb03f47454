// Active-game tracking: a game source that asks for it follows the game that owns the foreground
// window, and one that launched its game follows that game into the processes it starts.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "app/main_dialog.h"
#include "app/process_queries.h"
#include "app/window_identity.h"
#include "common/util/text_helpers.h"
#include "common/xml/serialize_node.h"
#include "items/video_item.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "sources/game_capture_options.h"
#include "sources/game_source_description.h"
#include "sources/process_ancestry.h"
#include "sources/video_source.h"
#include "special/game_capture_support.h"

namespace {

constexpr int kClassCompareLength = 30;

struct Foreground {
    RECT rect{};
    DWORD processId = 0;
};

Foreground ReadForeground() {
    Foreground foreground;
    HWND window = GetForegroundWindow();
    if (window == nullptr) {
        return foreground;
    }
    GetWindowRect(window, &foreground.rect);
    WCHAR className[kClassCompareLength + 1] = {};
    GetClassNameW(window, className, kClassCompareLength + 1);
    HWND owner = window;
    if (std::u16string_view(className) ==
        std::u16string_view(kAppFrameWindowClass).substr(0, kClassCompareLength)) {
        owner = FindWindowExW(window, nullptr, kCoreWindowClass, nullptr);
    }
    if (owner != nullptr) {
        GetWindowThreadProcessId(owner, &foreground.processId);
    }
    return foreground;
}

// The monitors' rectangles; the virtual screen as the one rectangle when they cannot be listed
// (`listed` false then).
std::vector<RECT> MonitorRects(bool& listed) {
    std::vector<RECT> rects;
    listed = EnumDisplayMonitors(nullptr, nullptr, CollectMonitorRectProc,
                                 reinterpret_cast<LPARAM>(&rects)) != FALSE &&
             !rects.empty();
    if (!listed) {
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        rects.assign(1, RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             top + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
    }
    return rects;
}

// The window covers some monitor whole.
bool CoversAMonitor(const RECT& window, const std::vector<RECT>& monitors) {
    return std::any_of(monitors.begin(), monitors.end(), [&window](const RECT& monitor) {
        return std::max(window.left, monitor.left) == monitor.left &&
               std::max(window.top, monitor.top) == monitor.top &&
               std::min(window.right, monitor.right) == monitor.right &&
               std::min(window.bottom, monitor.bottom) == monitor.bottom;
    });
}

// What a game source's text says: the game it captures and the options that travel with it.
struct GameSourceText {
    bool parsed = false;
    CZorvicGameSourceXML_src target;
    GameSourceEntry options;
};

GameSourceText ParseGameSourceText(const CString& text) {
    GameSourceText parsed;
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(text, false)) {
        return parsed;
    }
    CXMLSerializeNode src = document.GetChild(u"src", NODE_ELEMENT, false);
    if (!src.node) {
        return parsed;
    }
    parsed.parsed = parsed.target.ExchangeXml(src);
    ReadReplaceSettings(parsed.options, src);
    return parsed;
}

// The image file name of the game's process: after the last '\' of its path, the whole path
// without one, "<unknown>" when the path cannot be read.
CString ImageNameOf(DWORD processId) {
    CString path;
    if (!GetProcessImagePath(processId, path)) {
        return CString(u"<unknown>");
    }
    const int slash = path.ReverseFind(u'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Whether a game-capture exception for the process's image tells active tracking to leave it
// alone.
bool IsActiveTrackingExcepted(CHaldorDlg& owner, DWORD processId) {
    CString path;
    if (!GetProcessImagePath(processId, path) || !DevicePathToDosPath(path)) {
        return false;
    }
    GameCaptureOptions options;
    ApplyGameCaptureExceptions(path, options, owner.m_gameSourceExtraConfigurationTree);
    return options.notrackactive != 0;
}

bool SameTarget(const CZorvicGameSourceXML_src& a, const CZorvicGameSourceXML_src& b) {
    return a.pid == b.pid && a.handle == b.handle && a.GapiType == b.GapiType;
}

bool AtLeastMinimumSize(const CZorvicGameSourceXML_src& game, const std::array<DWORD, 2>& minimum) {
    return game.width >= minimum[0] && game.height >= minimum[1];
}

// The first running game of the foreground process that is large enough to follow.
std::optional<CZorvicGameSourceXML_src> FindCandidate(const CZorvicGameSourceXML& games,
                                                      DWORD processId,
                                                      const std::array<DWORD, 2>& minimum) {
    for (const CZorvicGameSourceXML_src& game : games.sources) {
        if (game.pid == processId && AtLeastMinimumSize(game, minimum)) {
            return game;
        }
    }
    return std::nullopt;
}

}  // namespace

void CHaldorDlg::OnActiveGameTimer() {
    if (m_settings.m_gameSources == 0) {
        return;
    }
    const Foreground foreground = ReadForeground();
    bool monitorsListed = false;
    const std::vector<RECT> monitors = MonitorRects(monitorsListed);
    const bool fullScreen = CoversAMonitor(foreground.rect, monitors);
    CZorvicGameSourceXML games;
    {
        CAutoLock lock(&m_gameSourceListLock);
        games = m_gameSourceList;
    }
    const std::array<DWORD, 2>& minimum = m_settings.m_gameTrackMinSize;
    std::optional<CZorvicGameSourceXML_src> candidate;
    if (monitorsListed) {
        candidate = FindCandidate(games, foreground.processId, minimum);
        if (candidate && IsActiveTrackingExcepted(*this, foreground.processId)) {
            candidate.reset();
        }
    }
    const auto listedGame = [&games](const CZorvicGameSourceXML_src& target) {
        const auto found =
            std::find_if(games.sources.begin(), games.sources.end(), [&](const auto& game) {
                return game.pid == target.pid && game.handle == target.handle;
            });
        return found == games.sources.end() ? nullptr : &*found;
    };

    std::vector<ComPtr<CVideoPlaceConfig>> changedScenes;
    const auto switchTo = [&](CVideoSource& source, const CZorvicGameSourceXML_src& target,
                              const GameSourceText& current, bool descendant) {
        CString text;
        if (FAILED(WriteGameSourceText(text, target, ImageNameOf(target.pid), current.options)) ||
            FAILED(source.SetSourceText(text, SOURCE_KIND_GAME))) {
            return;
        }
        if (!descendant) {
            source.CloseLauncher();
        }
        source.Reload();
        for (CVideoItem* item : source.items) {
            if (item->scene != nullptr &&
                std::none_of(changedScenes.begin(), changedScenes.end(),
                             [item](const auto& held) { return held.Get() == item->scene; })) {
                changedScenes.emplace_back(item->scene);
            }
        }
        AnnounceGameSourceUpdate(source);
    };

    const auto track = [&](CVideoSource& source) {
        const DWORD launcher = source.GetUnsignalledState();
        if (source.GameCapTrackActive == 0 && launcher == 0) {
            return;
        }
        const GameSourceText current = ParseGameSourceText(source.item);
        if (source.GameCapTrackActive == 0) {
            // The game the source launched may hand over to a process it starts itself.
            if (current.parsed && candidate && candidate->pid != current.target.pid &&
                IsDescendantProcess(candidate->pid, launcher)) {
                switchTo(source, *candidate, current, true);
            }
            return;
        }
        if (!current.parsed) {
            switchTo(source, CZorvicGameSourceXML_src(), current, false);
            return;
        }
        if (candidate) {
            const bool waitForFullScreen = !fullScreen && source.GameCapTrackActiveFullscreen != 0;
            if (!waitForFullScreen && !SameTarget(*candidate, current.target)) {
                switchTo(source, *candidate, current, false);
            }
            return;
        }
        if (current.target.pid == 0 && current.target.handle == 0) {
            return;
        }
        const CZorvicGameSourceXML_src* listed = listedGame(current.target);
        const bool gone = listed == nullptr && source.GameCapHideInactive != 0;
        const bool tooSmall = listed != nullptr && !AtLeastMinimumSize(*listed, minimum);
        if (gone || tooSmall) {
            switchTo(source, CZorvicGameSourceXML_src(), current, false);
        }
    };
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const ComPtr<CVideoSource> source = item->source;
            if (source && source->type == SOURCE_KIND_GAME &&
                source->shownUsers + source->heldHiddenUsers > 0) {
                track(*source);
            }
        }
    });
    for (const ComPtr<CVideoPlaceConfig>& scene : changedScenes) {
        scene->NotifyChanged();
    }
}
