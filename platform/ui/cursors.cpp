#include "platform/ui/cursors.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// The system cursors, each with the hot spot of its 32 x 32 picture: the arrows' tips, the
// hand's finger tip, the centre of the others.
struct SystemCursor {
    WORD id;
    POINT hotSpot;
};
constexpr std::array<SystemCursor, 12> kSystemCursors = {{{32512, {0, 0}},
                                                          {32513, {16, 16}},
                                                          {32514, {16, 16}},
                                                          {32515, {16, 16}},
                                                          {32642, {16, 16}},
                                                          {32643, {16, 16}},
                                                          {32644, {16, 16}},
                                                          {32645, {16, 16}},
                                                          {32646, {16, 16}},
                                                          {32648, {16, 16}},
                                                          {32649, {5, 0}},
                                                          {32650, {0, 0}}}};
// System cursor handles are their id moved into a range of their own.
constexpr ULONG_PTR kSystemCursorBase = 0xA0000;

bool IsUnder(HWND hwnd, POINT screen) {
    HWND under = WindowFromPoint(screen);
    return under == hwnd;
}

// Ends the tracking of `hwnd` with WM_MOUSELEAVE.
void PostLeave(HWND hwnd) {
    {
        auto lock = haldor::ui::LockInput();
        if (haldor::ui::Input().leaveTracked != hwnd) {
            return;
        }
        haldor::ui::Input().leaveTracked = nullptr;
    }
    PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
}

struct ModuleCursor {
    HMODULE module;
    WORD id;
    HCURSOR cursor;
    POINT hotSpot;
};

struct ModuleCursors {
    std::mutex lock;
    std::vector<ModuleCursor> cursors;
};

ModuleCursors& LoadedModuleCursors() {
    static ModuleCursors* cursors = new ModuleCursors;
    return *cursors;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (instance != nullptr && IS_INTRESOURCE(name)) {
        const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        ModuleCursors& loaded = LoadedModuleCursors();
        std::lock_guard guard(loaded.lock);
        for (const ModuleCursor& cursor : loaded.cursors) {
            if (cursor.module == static_cast<HMODULE>(instance) && cursor.id == id) {
                return cursor.cursor;
            }
        }
    }
    if (instance != nullptr) {
        // A module's cursor resource that is no picture is no cursor; FindResourceW says why
        // when there is none at all.
        if (FindResourceW(static_cast<HMODULE>(instance), name, RT_CURSOR) != nullptr) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        }
        return nullptr;
    }
    if (IS_INTRESOURCE(name)) {
        auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        if (std::any_of(kSystemCursors.begin(), kSystemCursors.end(),
                        [id](const SystemCursor& cursor) { return cursor.id == id; })) {
            return reinterpret_cast<HCURSOR>(kSystemCursorBase + id);
        }
    }
    // Nothing is drawn, so the cursor is its resource: the handle names the compiled-in entry,
    // which lives as long as the program.
    return reinterpret_cast<HCURSOR>(
        FindResourceW(static_cast<HMODULE>(instance), name, RT_CURSOR));
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto lock = haldor::ui::LockInput();
    return std::exchange(haldor::ui::Input().cursorShape, cursor);
}

HCURSOR GetCursor() {
    auto lock = haldor::ui::LockInput();
    return haldor::ui::Input().cursorShape;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    constexpr DWORD kKnownFlags = TME_LEAVE | TME_QUERY | TME_CANCEL;
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || (track->dwFlags & ~kKnownFlags)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (track->dwFlags & TME_QUERY) {
        auto lock = haldor::ui::LockInput();
        HWND tracked = haldor::ui::Input().leaveTracked;
        *track = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), tracked ? TME_LEAVE : 0u, tracked, 0};
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(track->dwFlags & TME_LEAVE)) {
        return TRUE;
    }
    if (track->dwFlags & TME_CANCEL) {
        auto lock = haldor::ui::LockInput();
        if (haldor::ui::Input().leaveTracked == track->hwndTrack) {
            haldor::ui::Input().leaveTracked = nullptr;
        }
        return TRUE;
    }
    POINT cursor{};
    {
        auto lock = haldor::ui::LockInput();
        haldor::ui::Input().leaveTracked = track->hwndTrack;
        cursor = haldor::ui::Input().cursor;
    }
    if (!IsUnder(track->hwndTrack, cursor)) {
        PostLeave(track->hwndTrack);
    }
    return TRUE;
}

namespace haldor::ui {

std::optional<POINT> SystemCursorHotSpot(HCURSOR cursor) {
    const auto handle = reinterpret_cast<ULONG_PTR>(cursor);
    for (const SystemCursor& system : kSystemCursors) {
        if (handle == kSystemCursorBase + system.id) {
            return system.hotSpot;
        }
    }
    return std::nullopt;
}

void RegisterModuleCursor(HMODULE module, WORD id, HCURSOR cursor, POINT hotSpot) {
    ModuleCursors& loaded = LoadedModuleCursors();
    std::lock_guard guard(loaded.lock);
    loaded.cursors.push_back({module, id, cursor, hotSpot});
}

std::vector<HCURSOR> ForgetModuleCursors(HMODULE module) {
    ModuleCursors& loaded = LoadedModuleCursors();
    std::lock_guard guard(loaded.lock);
    std::vector<HCURSOR> forgotten;
    std::erase_if(loaded.cursors, [&](const ModuleCursor& cursor) {
        if (cursor.module != module) {
            return false;
        }
        forgotten.push_back(cursor.cursor);
        return true;
    });
    return forgotten;
}

std::optional<POINT> ModuleCursorHotSpot(HCURSOR cursor) {
    ModuleCursors& loaded = LoadedModuleCursors();
    std::lock_guard guard(loaded.lock);
    for (const ModuleCursor& entry : loaded.cursors) {
        if (entry.cursor == cursor) {
            return entry.hotSpot;
        }
    }
    return std::nullopt;
}

void NotePointerMoved(POINT screen) {
    HWND tracked = nullptr;
    {
        auto lock = LockInput();
        tracked = Input().leaveTracked;
    }
    if (tracked && !IsUnder(tracked, screen)) {
        PostLeave(tracked);
    }
}

}  // namespace haldor::ui
