// The main dialog's private messages: engines, graphs, worker threads and pages post them to the
// dialog's window, whose window procedure hands each to its handler on the window thread. The
// numbers are fixed: other processes' engines are told them in their event settings.
#pragma once

#include "control/events/app_event_queue.h"
#include "platform/ui/ui_messages.h"
#include "scenes/video_thread.h"
#include "sources/source_engine_description.h"

namespace main_dialog_message {

constexpr UINT kSharedGraphEvent = WM_USER + 9;          // 1033: lParam a preloaded entry's cookie
constexpr UINT kItemAdded = WM_USER + 10;                // 1034: wParam the item
constexpr UINT kSharedSourceState = WM_USER + 11;        // 1035: wParam the cookie, lParam state
constexpr UINT kKeyboardHook = WM_USER + 13;             // 1037: the hook's wParam and lParam
constexpr UINT kUiEvent = WM_USER + 17;                  // 1041
constexpr UINT kNotifyQueue = kAppEventWakeMessage;      // 1042
constexpr UINT kEncoderEvent = WM_USER + 19;             // 1043: lParam the encoder event id
constexpr UINT kVirtualCameraGraphEvent = WM_USER + 20;  // 1044
constexpr UINT kMeterEvent = WM_USER + 21;               // 1045: lParam 0 or a failure
constexpr UINT kOutputGraphEvent = WM_USER + 23;         // 1047: lParam the graph event id
constexpr UINT kSourceGraphEvent = WM_USER + 24;         // 1048: lParam the source
constexpr UINT kSourceRenderState =
    haldor::sources::kSourceStateMessage;  // 1049: wParam the source, lParam state
constexpr UINT kViewTransitionEnd = kViewTransitionDoneMessage;  // 1051: wParam the view index
constexpr UINT kReplayVideoEvent = WM_USER + 28;  // 1052: wParam graph event id, lParam state
constexpr UINT kAudioEngineEvent = WM_USER + 29;  // 1053

static_assert(kNotifyQueue == 1042 && kSourceRenderState == 1049 && kViewTransitionEnd == 1051);

}  // namespace main_dialog_message
