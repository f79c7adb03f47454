// The main dialog's window procedure: the one place where engines, graphs and worker threads hand
// their results to the model, on the window thread.
#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/system_command_codes.h"

LRESULT CHaldorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    namespace msg = main_dialog_message;
    switch (message) {
        case WM_CHANGEUISTATE:
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & kSystemCommandMask) == kPreviousWindowCommand) {
                return 0;
            }
            break;
        case msg::kSharedGraphEvent:
            OnSharedGraphEvent(lParam);
            break;
        case msg::kItemAdded:
            OnItemAddedMessage(wParam);
            break;
        case msg::kSharedSourceState:
            OnSharedSourceState(wParam, lParam);
            break;
        case msg::kUiEvent:
            OnUIEventMessage(wParam, lParam);
            break;
        case msg::kNotifyQueue:
            OnNotifyQueueMessage();
            break;
        case msg::kEncoderEvent:
            OnEncoderEvent(lParam);
            break;
        case msg::kVirtualCameraGraphEvent:
            OnVirtualCameraGraphEvent();
            break;
        case msg::kMeterEvent:
            OnMeterEvent(lParam);
            break;
        case msg::kOutputGraphEvent:
            OnOutputGraphEvent(lParam);
            break;
        case msg::kSourceGraphEvent:
            OnSourceGraphEvent(lParam);
            break;
        case msg::kSourceRenderState:
            OnSourceRenderState(wParam, lParam);
            break;
        case msg::kViewTransitionEnd:
            OnViewTransitionDone(wParam);
            break;
        case msg::kReplayVideoEvent:
            OnReplayVideoEvent(wParam, lParam);
            break;
        case msg::kAudioEngineEvent:
            OnAudioEngineEvent();
            break;
        case WM_DPICHANGED:
            OnDpiChanged(wParam, lParam);
            break;
        case WM_COMMAND:
            // Menu commands come with a zero notification code; control notifications only get
            // the dialog's own handling.
            if (HIWORD(wParam) == 0) {
                OnMenuCommand(LOWORD(wParam));
            }
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
