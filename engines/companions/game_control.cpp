#include "engines/companions/game_control.h"

#include <algorithm>
#include <vector>

#include "engines/companions/companions_module.h"

namespace haldor::companions {
namespace {

constexpr char kKind[] = "GameControl";

// The live components, so a simulated game can reach the ones connected to it.
std::mutex g_componentsLock;
std::vector<GameControl*>& Components() {
    static std::vector<GameControl*> components;
    return components;
}

}  // namespace

GameControl::GameControl(IUnknown* outer) : ComObject(outer), m_live(LiveObjects(), this, kKind) {
    std::lock_guard lock(g_componentsLock);
    Components().push_back(this);
}

GameControl::~GameControl() {
    std::lock_guard lock(g_componentsLock);
    std::erase(Components(), this);
}

HRESULT GameControl::Connect(DWORD processId, const WCHAR* uniqueId,
                             IZorvicGameSourceControlCB* callback) {
    std::string arguments = std::to_string(processId) + "," + JournalText(uniqueId) +
                            (callback == nullptr ? ",(null)" : ",callback");
    if (HRESULT failure = ScriptedFailure(kKind, "Connect", arguments); FAILED(failure)) {
        return failure;
    }
    if (processId != 0 && callback == nullptr) {
        return Journaled(kKind, "Connect", arguments, E_INVALIDARG);
    }
    ComPtr<IZorvicGameSourceControlCB> old;  // released after the lock
    {
        std::lock_guard lock(m_lock);
        old = std::move(m_callback);
        m_processId = processId;
        m_callback = processId == 0 ? nullptr : callback;
    }
    return Journaled(kKind, "Connect", arguments, S_OK);
}

HRESULT GameControl::GetConnectedProcess(DWORD* processId) {
    if (HRESULT failure = ScriptedFailure(kKind, "GetConnectedProcess", {}); FAILED(failure)) {
        return failure;
    }
    if (processId == nullptr) {
        return Journaled(kKind, "GetConnectedProcess", {}, E_POINTER);
    }
    std::lock_guard lock(m_lock);
    *processId = m_processId;
    return Journaled(kKind, "GetConnectedProcess", {}, S_OK);
}

HRESULT GameControl::StartControl(LONG reserved) {
    std::string arguments = std::to_string(reserved);
    if (HRESULT failure = ScriptedFailure(kKind, "StartControl", arguments); FAILED(failure)) {
        return failure;
    }
    std::lock_guard lock(m_lock);
    if (m_processId == 0) {
        return Journaled(kKind, "StartControl", arguments, E_UNEXPECTED);
    }
    return Journaled(kKind, "StartControl", arguments, S_OK);
}

HRESULT GameControl::StopControl(LONG reserved) {
    std::string arguments = std::to_string(reserved);
    if (HRESULT failure = ScriptedFailure(kKind, "StopControl", arguments); FAILED(failure)) {
        return failure;
    }
    std::lock_guard lock(m_lock);
    if (m_processId == 0) {
        return Journaled(kKind, "StopControl", arguments, E_UNEXPECTED);
    }
    return Journaled(kKind, "StopControl", arguments, S_OK);
}

HRESULT GameControl::SetTargetWindow(HWND window) {
    std::string arguments =
        std::to_string(static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(window)));
    if (HRESULT failure = ScriptedFailure(kKind, "SetTargetWindow", arguments); FAILED(failure)) {
        return failure;
    }
    return Journaled(kKind, "SetTargetWindow", arguments, S_OK);
}

HRESULT GameControl::SetCursorById(UINT id) {
    std::string arguments = std::to_string(id);
    if (HRESULT failure = ScriptedFailure(kKind, "SetCursorById", arguments); FAILED(failure)) {
        return failure;
    }
    return Journaled(kKind, "SetCursorById", arguments, S_OK);
}

HRESULT GameControl::SetSystemCursor(UINT id) {
    std::string arguments = std::to_string(id);
    if (HRESULT failure = ScriptedFailure(kKind, "SetSystemCursor", arguments); FAILED(failure)) {
        return failure;
    }
    return Journaled(kKind, "SetSystemCursor", arguments, S_OK);
}

HRESULT GameControl::SetCursorModule(const WCHAR* path) {
    std::string arguments = JournalText(path);
    if (HRESULT failure = ScriptedFailure(kKind, "SetCursorModule", arguments); FAILED(failure)) {
        return failure;
    }
    return Journaled(kKind, "SetCursorModule", arguments, S_OK);
}

ComPtr<IZorvicGameSourceControlCB> GameControl::CallbackFor(DWORD processId) {
    std::lock_guard lock(m_lock);
    return processId != 0 && processId == m_processId ? m_callback : nullptr;
}

// Called through companions_testing.h.
void SimulateGame(DWORD processId, bool running) {
    // The callbacks are taken while the registry is locked (a component being destroyed waits
    // there with its members whole) and called after.
    std::vector<ComPtr<IZorvicGameSourceControlCB>> callbacks;
    {
        std::lock_guard lock(g_componentsLock);
        for (GameControl* component : Components()) {
            if (auto callback = component->CallbackFor(processId)) {
                callbacks.push_back(std::move(callback));
            }
        }
    }
    for (const auto& callback : callbacks) {
        running ? callback->OnGameConnect() : callback->OnGameDisconnect();
    }
}

}  // namespace haldor::companions
