// Groups 1 and 2: game control ("game:" and a sub-key) and the identity of the in-game overlay
// page ("tovrel:" and a sub-key), at full trust in both directions.
#include <string_view>

#include "app/main_dialog.h"
#include "control/properties/key_groups.h"
#include "control/properties/key_table.h"
#include "platform/text/number_parse.h"

namespace {

constexpr std::u16string_view kSystemCursorPrefix = u"sys:";

// "pid:%u&handle:%I64u&type:%u": pieces split at every '&', each a name and, after its first ':',
// a value; names as written, a later piece replacing an earlier one of its name.
GameConnection ParseGameConnection(std::u16string_view text) {
    std::u16string_view processId;
    std::u16string_view handle;
    std::u16string_view type;
    while (!text.empty()) {
        const std::size_t end = text.find(u'&');
        const std::u16string_view piece = text.substr(0, end);
        const std::size_t colon = piece.find(u':');
        const std::u16string_view name = piece.substr(0, colon);
        const std::u16string_view value =
            colon == std::u16string_view::npos ? std::u16string_view() : piece.substr(colon + 1);
        if (name == u"pid") {
            processId = value;
        } else if (name == u"handle") {
            handle = value;
        } else if (name == u"type") {
            type = value;
        }
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
    }
    GameConnection connection;
    connection.type = static_cast<DWORD>(ParseLong(type, 10));
    connection.processId = connection.type == 0 ? ParseULong(processId, 10) : 0;
    connection.window = reinterpret_cast<HWND>(static_cast<INT_PTR>(ParseInt64(handle, 10)));
    return connection;
}

// A cursor as "cursor" reads it: "sys:" for a system cursor, then ':' and the id. The prefix
// "sys:" sets the system flag; the id follows, after a ':' of its own when there is one, so that
// what the key reads is what it writes: "sys::32512", ":32512" and "32512" all name 32512.
void ParseGameCursor(std::u16string_view text, DWORD& id, DWORD& system) {
    system = text.starts_with(kSystemCursorPrefix) ? 1 : 0;
    if (system != 0) {
        text.remove_prefix(kSystemCursorPrefix.size());
    }
    if (text.starts_with(u':')) {
        text.remove_prefix(1);
    }
    id = ParseULong(text, 10);
}

HRESULT GameConnectKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read) {
        return dialog.ConnectGame(ParseGameConnection(call.value.str()), call.level);
    }
    const GameConnection& connection = dialog.m_gameControl.connection;
    call.value.Format(u"pid:%u&handle:%I64u&type:%u", connection.processId,
                      static_cast<UINT64>(reinterpret_cast<UINT_PTR>(connection.window)),
                      connection.type);
    return S_OK;
}

HRESULT GameControlKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!dialog.m_gameControlComponent) {
        return E_UNEXPECTED;
    }
    if (!call.read) {
        return dialog.SetGameControl(
            reinterpret_cast<HWND>(static_cast<INT_PTR>(ParseInt64(call.value.str(), 10))));
    }
    call.value.Format(u"%I64d", static_cast<INT64>(
                                    reinterpret_cast<INT_PTR>(dialog.m_gameControl.controlTarget)));
    return S_OK;
}

HRESULT ControlOverlayKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!dialog.m_gameControlComponent) {
        return E_UNEXPECTED;
    }
    if (!call.read) {
        return dialog.SetControlOverlay(ParseLong(call.value.str(), 10) != 0);
    }
    call.value = dialog.m_gameHookMessageThread.IsControlActive() ? u"1" : u"0";
    return S_OK;
}

HRESULT GameCursorKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read) {
        DWORD id = 0;
        DWORD system = 0;
        ParseGameCursor(call.value.str(), id, system);
        return dialog.SetGameCursor(id, system);
    }
    CAutoLock lock(&dialog.m_gameControl.lock);
    call.value.Format(u"%s:%u", dialog.m_gameControl.cursorIsSystem != 0 ? u"sys:" : u"",
                      dialog.m_gameControl.cursorId);
    return S_OK;
}

HRESULT GameCursorModuleKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (!call.read) {
        return dialog.SetGameCursorModule(call.value);
    }
    CAutoLock lock(&dialog.m_gameControl.lock);
    call.value = dialog.m_gameControl.cursorModule;
    return S_OK;
}

HRESULT GameHookKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%d", dialog.GameHookMode());
        return S_OK;
    }
    return dialog.SetGameHookMode(ParseLong(call.value.str(), 10));
}

HRESULT GameHookExtIdKey(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value.Format(u"%u", dialog.m_gameHotKeyHookThread.GetExtId());
    } else {
        dialog.m_gameHotKeyHookThread.SetExtId(ParseULong(call.value.str(), 10));
    }
    return S_OK;
}

HRESULT OverlayPageText(CHaldorDlg& dialog, PropertyCall& call, CString InGameOverlayPages::*text) {
    InGameOverlayPages& pages = dialog.m_inGameOverlayPages;
    CAutoLock lock(&pages.lock);
    if (call.read) {
        call.value = pages.*text;
    } else {
        pages.*text = call.value;
    }
    return S_OK;
}

HRESULT OverlayApplicationNameKey(CHaldorDlg& dialog, PropertyCall& call) {
    return OverlayPageText(dialog, call, &InGameOverlayPages::applicationName);
}

HRESULT OverlayPipeSecurityKey(CHaldorDlg& dialog, PropertyCall& call) {
    return OverlayPageText(dialog, call, &InGameOverlayPages::pipeSecurity);
}

constexpr KeyRow kGameRows[] = {
    {u"game:connect", KeyMatch::kWhole, kTrustFull, kTrustFull, GameConnectKey,
     u"the game the host controls: \"pid:P&handle:H&type:T\""},
    {u"game:hook", KeyMatch::kWhole, kTrustFull, kTrustFull, GameHookKey, u"the game hook mode"},
    {u"game:hook_extid", KeyMatch::kWhole, kTrustFull, kTrustFull, GameHookExtIdKey,
     u"the id the hot-key hook reports with"},
    {u"game:control", KeyMatch::kWhole, kTrustFull, kTrustFull, GameControlKey,
     u"the window that game control sends input to"},
    {u"game:controloverlay", KeyMatch::kWhole, kTrustFull, kTrustFull, ControlOverlayKey,
     u"1 while the in-game control overlay is active"},
    {u"game:cursor", KeyMatch::kWhole, kTrustFull, kTrustFull, GameCursorKey,
     u"the cursor shown in the game: [sys:]:ID"},
    {u"game:cursordll", KeyMatch::kWhole, kTrustFull, kTrustFull, GameCursorModuleKey,
     u"the module the game cursor is loaded from"},
};

constexpr KeyRow kOverlayPageRows[] = {
    {u"tovrel:appname", KeyMatch::kWhole, kTrustFull, kTrustFull, OverlayApplicationNameKey,
     u"the application name the in-game overlay page shows"},
    {u"tovrel:connsecurity", KeyMatch::kWhole, kTrustFull, kTrustFull, OverlayPipeSecurityKey,
     u"the security of the in-game overlay page's pipe"},
};

}  // namespace

std::span<const KeyRow> GameKeyRows() {
    return kGameRows;
}

std::span<const KeyRow> OverlayPageKeyRows() {
    return kOverlayPageRows;
}

// The group owns every "game:" and "tovrel:" key, so a caller below full trust is refused before
// the key is looked at.
HRESULT DispatchGameKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(kGameRows, dialog, call);
}

HRESULT DispatchOverlayPageKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(kOverlayPageRows, dialog, call);
}
