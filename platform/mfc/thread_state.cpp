// Per-thread maps of MFC-lite.
#include "platform/mfc/thread_state.h"

#include "platform/mfc/cdc.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/menu.h"

namespace haldor::mfc {

ThreadState::ThreadState() = default;

namespace {

void ClearTemporaries(ThreadState& state) {
    // Taking the maps first keeps a destructor that looks a handle up from seeing half a map.
    auto windows = std::move(state.temporaryWindows);
    auto menus = std::move(state.temporaryMenus);
    auto dcs = std::move(state.temporaryDcs);
    state.temporaryWindows.clear();
    state.temporaryMenus.clear();
    state.temporaryDcs.clear();
    for (auto& [hwnd, window] : windows) {
        window->m_hWnd = nullptr;
    }
    for (auto& [hmenu, menu] : menus) {
        menu->m_hMenu = nullptr;
    }
    for (auto& [hdc, dc] : dcs) {
        dc->m_hDC = nullptr;
    }
}

}  // namespace

ThreadState::~ThreadState() {
    ClearTemporaries(*this);
}

ThreadState& CurrentThreadState() {
    thread_local ThreadState state;
    return state;
}

void DeleteTemporaries() {
    ClearTemporaries(CurrentThreadState());
}

}  // namespace haldor::mfc
