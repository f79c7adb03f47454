// The page functions that feed a dialog's window state: whether the page decides about closing,
// which window messages and device changes its frames hear of, whether an auto dialog is
// pinned, the rectangle the window (or a window it opened by name) is clipped to, and the
// options of the windows its page opens later.
#pragma once

#include <optional>
#include <string_view>

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call.h"
#include "platform/base/hresult.h"

// A page's clipping rectangle "left,top,right,bottom": each of the first four pieces read as a
// decimal number, the rest ignored; none with fewer than four pieces. Reads no further than the
// fourth comma, so a page's text costs no more than its first four pieces.
std::optional<RECT> ParseClippingRect(std::u16string_view text);

// "SetCallbackOnClose" (flag): the calling frame is asked before the window closes while the
// flag reads as a number other than 0. The integer 0; DISP_E_BADVARTYPE without a text.
HRESULT SetCallbackOnClose(PageCall& call);
// "WindowSubscribeMsg" (message number): the calling frame hears of the message. Boolean:
// whether it does (false once the dialog keeps as many subscriptions as it allows); the status
// E_INVALIDARG without a text.
HRESULT WindowSubscribeMsg(PageCall& call);
// "WindowUnsubscribeMsg" ([message number]): the calling frame no longer hears of the message,
// or of any without a number. Boolean: whether it heard of it (of any).
HRESULT WindowUnsubscribeMsg(PageCall& call);
// "DeviceChangeSubscribe": the calling frame hears of device interfaces arriving and going; the
// window registers for the notices when it has not. Boolean: whether it is registered.
HRESULT DeviceChangeSubscribe(PageCall& call);
// "DeviceChangeUnsubscribe": the calling frame no longer hears of them; the registration ends
// with the last frame. Boolean: whether no registration remains.
HRESULT DeviceChangeUnsubscribe(PageCall& call);
// "PinDialog" ([flag]): with exactly one text, pins the dialog while it reads as a number other
// than 0. The text "1" or "0": the pinned flag afterwards.
HRESULT PinDialog(PageCall& call);
// "SetDialogClippingRect" ([rectangle [, window name]]): the rectangle "left,top,right,bottom"
// (screen coordinates; fewer than four numbers, or none, clip nothing). Without a window name
// the dialog is clipped at once (Boolean true); with one, the window opened under that name is,
// on the window thread, answered "OnAsyncCallback(id, status);".
HRESULT SetDialogClippingRect(PageCall& call);

// "SetWindowParams" (window name [, options [, title]]): with an options text, the options
// ("key:value&…") and the title become those of windows opened under the name, replacing what
// it had; without one, the name's options are removed. The integer 0, or DISP_E_BADVARTYPE
// without a name; the status kPageStoreFull, nothing stored, past what a page may keep.
HRESULT SetWindowParams(PageCall& call);
// "SetDefaultWindowParams" ([options [, title]]): the same for the windows opened under a name
// without options of its own; without an options text the defaults are forgotten. The integer 0.
HRESULT SetDefaultWindowParams(PageCall& call);

// The window-thread work of "SetDialogClippingRect" with a window name: E_INVALIDARG when no
// window is open under the name, E_UNEXPECTED when its entry holds none, else 0. The status is
// also the answer to the calling frame.
HRESULT ClipNamedWindow(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
