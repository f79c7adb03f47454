// The game-control component: connects to a game process with a callback, takes and releases
// control of it, and sets the cursor shown in it. Games are simulated: the component calls its
// callback when the simulated game it is connected to connects or leaves (game_connection.h);
// the cursor settings are recorded in the journal.
#pragma once

#include <memory>

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/ui_messages.h"

// {DB9F325D-652F-4460-8DBB-2F68E7778C4D}
inline constexpr CLSID CLSID_ZorvicGameControl{
    0xDB9F325D, 0x652F, 0x4460, {0x8D, 0xBB, 0x2F, 0x68, 0xE7, 0x77, 0x8C, 0x4D}};

// What the host implements to hear of its game.
struct IZorvicGameSourceControlCB : IUnknown {
    // {CF1B0315-946C-4648-887F-E2554D5D4A24}
    static constexpr InterfaceId<IZorvicGameSourceControlCB> iid{
        {0xCF1B0315, 0x946C, 0x4648, {0x88, 0x7F, 0xE2, 0x55, 0x4D, 0x5D, 0x4A, 0x24}}};

    virtual HRESULT OnGameConnect() = 0;
    virtual HRESULT OnGameDisconnect() = 0;
};

struct IZorvicGameControl : IUnknown {
    // {25C45E65-23F5-484F-8599-D9B8DB6ADE89}
    static constexpr InterfaceId<IZorvicGameControl> iid{
        {0x25C45E65, 0x23F5, 0x484F, {0x85, 0x99, 0xD9, 0xB8, 0xDB, 0x6A, 0xDE, 0x89}}};

    // Slot 3. Connects to the process with the callback; process 0 with no id and no callback
    // drops the connection. E_INVALIDARG for a process without a callback.
    virtual HRESULT Connect(DWORD processId, const WCHAR* uniqueId,
                            IZorvicGameSourceControlCB* callback) = 0;
    // Slot 4. The connected process, 0 when none.
    virtual HRESULT GetConnectedProcess(DWORD* processId) = 0;
    // Slots 5 and 6. E_UNEXPECTED without a connection.
    virtual HRESULT StartControl(LONG reserved) = 0;
    virtual HRESULT StopControl(LONG reserved) = 0;
    // Slot 7. The game window to control; null for none.
    virtual HRESULT SetTargetWindow(HWND window) = 0;
    // Slot 8. A cursor of the cursor module, by resource id.
    virtual HRESULT SetCursorById(UINT id) = 0;
    // Slot 9. A system cursor by id.
    virtual HRESULT SetSystemCursor(UINT id) = 0;
    // Slot 10. The module the cursors come from; null for none.
    virtual HRESULT SetCursorModule(const WCHAR* path) = 0;
};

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
