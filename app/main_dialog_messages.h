// The main dialog's private messages: engines, graphs, worker threads and pages post them to the
// dialog's window, whose window procedure hands each to its handler on the window thread. The
// numbers are fixed: other processes' engines are told them in their event settings, so every
// sender takes its number from here.
//
// A message never carries the address of a source or an item: the object may be released while
// the message waits in the queue. It carries the object's event id instead (sources/
// source_event_ids.h), which the handler looks up among the live objects.
#pragma once

#include "platform/ui/ui_messages.h"

namespace main_dialog_message {

constexpr UINT kSharedGraphEvent = WM_USER + 9;          // 1033: lParam a preloaded entry's cookie
constexpr UINT kItemAdded = WM_USER + 10;                // 1034: wParam the item's event id
constexpr UINT kSharedSourceState = WM_USER + 11;        // 1035: wParam the cookie, lParam state
constexpr UINT kKeyboardHook = WM_USER + 13;             // 1037: the hook's wParam and lParam
constexpr UINT kUiEvent = WM_USER + 17;                  // 1041
constexpr UINT kNotifyQueue = WM_USER + 18;              // 1042: the notification queue wakes
constexpr UINT kEncoderEvent = WM_USER + 19;             // 1043: lParam the encoder event id
constexpr UINT kVirtualCameraGraphEvent = WM_USER + 20;  // 1044
constexpr UINT kMeterEvent = WM_USER + 21;               // 1045: lParam 0 or a failure
constexpr UINT kOutputGraphEvent = WM_USER + 23;         // 1047: lParam the graph event id
constexpr UINT kSourceGraphEvent = WM_USER + 24;         // 1048: lParam the source's event id
constexpr UINT kSourceRenderState = WM_USER + 25;        // 1049: wParam the source's event id,
                                                         // lParam the state
constexpr UINT kViewTransitionEnd = WM_USER + 27;        // 1051: wParam the view number
constexpr UINT kReplayVideoEvent = WM_USER + 28;  // 1052: wParam graph event id, lParam state
constexpr UINT kAudioEngineEvent = WM_USER + 29;  // 1053

static_assert(kKeyboardHook == 1037 && kUiEvent == 1041 && kNotifyQueue == 1042 &&
              kMeterEvent == 1045 && kSourceGraphEvent == 1048 && kSourceRenderState == 1049 &&
              kViewTransitionEnd == 1051 && kAudioEngineEvent == 1053);

}  // namespace main_dialog_message
