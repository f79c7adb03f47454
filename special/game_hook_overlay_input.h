// The game's input to the in-game overlay, while the program controls a game window: the
// game-hook message thread hands each event here. In mouse-capture mode the fake cursor follows
// the mouse, clamped to the monitors, and stands for the pointer. For each of the two overlay
// objects (the "overlay" slot, then "overlaym") the event goes to the browser of the visible
// layer of the greatest order under the pointer, else to the overlay object's own browser, with
// the point converted into that page's coordinates; the page the pointer leaves loses the focus
// and the one it enters gains it, and mouse moves are limited per page to the mouse event rate
// ("srcmouseeventrate").
//
// The slots and layer maps are read under the main dialog's overlay lock, each object held with
// a reference; the components, the browsers and the fake cursor are called after the lock is
// left. The hovered browser and the move-rate fields of the objects belong to the calling
// thread.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

class CHaldorDlg;
class CHaldorOverlayLayer;

// One input event (a mouse or key message, as the hook thread posts it), for the game window
// `controlWindow` controlled in `controlMode`.
void RouteInputToOverlays(CHaldorDlg& dialog, HWND controlWindow, DWORD controlMode,
                          DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam);

// Whether `lParam` of `message` hits `entry`'s page: a mouse point is converted in place into the
// page's coordinates (by the overlay component for an overlay object, by the component layer for
// a layer) and hits inside the page's size, or anywhere when the size is unknown or zero; any
// other message hits unchanged.
bool HitTestOverlayEntry(CHaldorOverlayLayer& entry, UINT message, LPARAM& lParam,
                         HWND controlWindow);
