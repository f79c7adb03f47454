// Groups 1 and 2: game control ("game:" and a sub-key) and the identity of the in-game overlay
// page ("tovrel:" and a sub-key), at full trust in both directions.
#include <string_view>

#include "app/main_dialog.h"
#include "control/properties/key_groups.h"
#include "platform/text/number_parse.h"

namespace {

constexpr std::u16string_view kSystemCursorPrefix = u"sys:";

// The text after the key's first ':'.
CString GameGroupSubKey(const CString& key) {
    return key.Mid(key.Find(u':') + 1);
}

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

}  // namespace

HRESULT DispatchGameKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    const CString key = GameGroupSubKey(call.key);
    if (key == u"connect") {
        return GameConnectKey(dialog, call);
    }
    if (key == u"hook") {
        if (call.read) {
            call.value.Format(u"%d", dialog.GameHookMode());
            return S_OK;
        }
        return dialog.SetGameHookMode(ParseLong(call.value.str(), 10));
    }
    if (key == u"hook_extid") {
        if (call.read) {
            call.value.Format(u"%u", dialog.m_gameHotKeyHookThread.GetExtId());
        } else {
            dialog.m_gameHotKeyHookThread.SetExtId(ParseULong(call.value.str(), 10));
        }
        return S_OK;
    }
    if (key == u"control") {
        return GameControlKey(dialog, call);
    }
    if (key == u"controloverlay") {
        return ControlOverlayKey(dialog, call);
    }
    if (key == u"cursor") {
        return GameCursorKey(dialog, call);
    }
    if (key == u"cursordll") {
        return GameCursorModuleKey(dialog, call);
    }
    return E_NOTIMPL;
}

HRESULT DispatchOverlayPageKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    const CString key = GameGroupSubKey(call.key);
    InGameOverlayPages& pages = dialog.m_inGameOverlayPages;
    CString* text = key == u"appname"        ? &pages.applicationName
                    : key == u"connsecurity" ? &pages.pipeSecurity
                                             : nullptr;
    if (text == nullptr) {
        return E_NOTIMPL;
    }
    CAutoLock lock(&pages.lock);
    if (call.read) {
        call.value = *text;
    } else {
        *text = call.value;
    }
    return S_OK;
}
