// The game-control component: connects to a game process with a callback, takes and releases
// control of it, and sets the cursor shown in it. Games are simulated: the component calls its
// callback when the simulated game it is connected to connects or leaves (game_connection.h);
// the cursor settings are recorded in the journal.
#pragma once

#include <memory>

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/ui_messages.h"

namespace haldor::companions {

class GameConnection;

class GameControl final : public ComObject<IZorvicGameControl> {
public:
    explicit GameControl(IUnknown* outer = nullptr);

    HRESULT Connect(DWORD processId, const WCHAR* uniqueId,
                    IZorvicGameSourceControlCB* callback) override;
    HRESULT GetConnectedProcess(DWORD* processId) override;
    HRESULT StartControl(LONG reserved) override;
    HRESULT StopControl(LONG reserved) override;
    HRESULT SetTargetWindow(HWND window) override;
    HRESULT SetCursorById(UINT id) override;
    HRESULT SetSystemCursor(UINT id) override;
    HRESULT SetCursorModule(const WCHAR* path) override;

private:
    std::shared_ptr<GameConnection> m_connection;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
