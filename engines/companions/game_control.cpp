#include "engines/companions/game_control.h"

#include "engines/companions/companions_module.h"
#include "engines/companions/game_connection.h"

namespace haldor::companions {
namespace {
constexpr char kGameControlKind[] = "GameControl";
}

GameControl::GameControl(IUnknown* outer)
    : ComObject(outer),
      m_connection(GameConnection::Create()),
      m_live(LiveObjects(), this, kGameControlKind) {}

HRESULT GameControl::Connect(DWORD processId, const WCHAR* uniqueId,
                             IZorvicGameSourceControlCB* callback) {
    std::string arguments = std::to_string(processId) + "," + JournalText(uniqueId) +
                            (callback == nullptr ? ",(null)" : ",callback");
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "Connect", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (processId != 0 && callback == nullptr) {
        return Journaled(kGameControlKind, "Connect", arguments, E_INVALIDARG);
    }
    m_connection->Connect(processId, callback);
    return Journaled(kGameControlKind, "Connect", arguments, S_OK);
}

HRESULT GameControl::GetConnectedProcess(DWORD* processId) {
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "GetConnectedProcess", {});
        FAILED(failure)) {
        return failure;
    }
    if (processId == nullptr) {
        return Journaled(kGameControlKind, "GetConnectedProcess", {}, E_POINTER);
    }
    *processId = m_connection->ProcessId();
    return Journaled(kGameControlKind, "GetConnectedProcess", {}, S_OK);
}

HRESULT GameControl::StartControl(LONG reserved) {
    std::string arguments = std::to_string(reserved);
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "StartControl", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (m_connection->ProcessId() == 0) {
        return Journaled(kGameControlKind, "StartControl", arguments, E_UNEXPECTED);
    }
    return Journaled(kGameControlKind, "StartControl", arguments, S_OK);
}

HRESULT GameControl::StopControl(LONG reserved) {
    std::string arguments = std::to_string(reserved);
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "StopControl", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (m_connection->ProcessId() == 0) {
        return Journaled(kGameControlKind, "StopControl", arguments, E_UNEXPECTED);
    }
    return Journaled(kGameControlKind, "StopControl", arguments, S_OK);
}

HRESULT GameControl::SetTargetWindow(HWND window) {
    std::string arguments =
        std::to_string(static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(window)));
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "SetTargetWindow", arguments);
        FAILED(failure)) {
        return failure;
    }
    return Journaled(kGameControlKind, "SetTargetWindow", arguments, S_OK);
}

HRESULT GameControl::SetCursorById(UINT id) {
    std::string arguments = std::to_string(id);
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "SetCursorById", arguments);
        FAILED(failure)) {
        return failure;
    }
    return Journaled(kGameControlKind, "SetCursorById", arguments, S_OK);
}

HRESULT GameControl::SetSystemCursor(UINT id) {
    std::string arguments = std::to_string(id);
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "SetSystemCursor", arguments);
        FAILED(failure)) {
        return failure;
    }
    return Journaled(kGameControlKind, "SetSystemCursor", arguments, S_OK);
}

HRESULT GameControl::SetCursorModule(const WCHAR* path) {
    std::string arguments = JournalText(path);
    if (HRESULT failure = ScriptedFailure(kGameControlKind, "SetCursorModule", arguments);
        FAILED(failure)) {
        return failure;
    }
    return Journaled(kGameControlKind, "SetCursorModule", arguments, S_OK);
}

}  // namespace haldor::companions
