// The keyboard shortcuts: the thread's keyboard hook posts every key to the dialog
// (app/keyboard_hook.h), so they work wherever the keyboard is on the window thread, also in a
// page. Page Up and Page Down switch the program scene whenever view 0's control dialog is
// hidden; Control+B and Alt+B open stream diagnostics.
#include "app/main_dialog.h"
#include "app/preview_dlg.h"
#include "common/util/debug_log.h"
#include "devices/control_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/props_dlg.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

constexpr LPARAM kKeyUpFlag = 0x80000000;
constexpr WPARAM kKeyB = 'B';
constexpr WPARAM kKeyP = 'P';

// The channel a Control+B start streams to: a local recording, for trying the encoders out.
constexpr const WCHAR* kSampleChannel =
    u"<channel name=\"CustomRTMP\" rtmpUrl=\"\" streamName=\"\" file=\"D:\\test.mp4\" "
    u"filetype=\"mp4\" extraConfig=\"opt_faststart:2\">\r\n"
    u"  <configuration>\r\n"
    u"    <video codec=\"libx264ext&amp;ex:fps:10000000/400000&amp;time_base:100/2500&amp;"
    u"ex:preset:veryfast&amp;ex:crf:21\" width=\"1920\" height=\"1080\" "
    u"biCompression=\"842094158\" frametime=\"400000\" frametimemode=\"0\" />\r\n"
    u"    <audio multitrack=\"2\" codec=\"libw7aac&amp;b:128000\" format=\"44100/2\" "
    u"format2=\"44100/2\" />\r\n"
    u"  </configuration>\r\n"
    u"</channel>\r\n";
constexpr const WCHAR* kSampleChange = u"<configuration name=\"CustomRTMP\">\r\n</configuration>";

// The modifier a key is, or -1.
int ModifierOf(WPARAM key) {
    switch (key) {
        case VK_CONTROL:
            return CHaldorDlg::kControlKey;
        case VK_SHIFT:
            return CHaldorDlg::kShiftKey;
        case VK_MENU:
            return CHaldorDlg::kAltKey;
        default:
            return -1;
    }
}

bool IsShown(const CWnd* window) {
    return window != nullptr && window->m_hWnd != nullptr && ::IsWindowVisible(window->m_hWnd);
}

}  // namespace

BOOL CHaldorDlg::PreTranslateMessage(MSG* msg) {
    // Other windows of the program use the same number for messages of their own.
    if (msg != nullptr && msg->message == main_dialog_message::kKeyboardHook &&
        msg->hwnd == m_hWnd) {
        OnHookedKey(msg->wParam, msg->lParam);
    }
    return CDialog::PreTranslateMessage(msg);
}

void CHaldorDlg::OnHookedKey(WPARAM key, LPARAM flags) {
    const int modifier = ModifierOf(key);
    if ((flags & kKeyUpFlag) != 0) {
        if (modifier >= 0) {
            m_keyboardModifiers[modifier] = 0;
        }
        return;
    }
    if (modifier >= 0) {
        m_keyboardModifiers[modifier] = 1;
        return;
    }
    switch (key) {
        case VK_PRIOR:
            StepProgramScene(-1);
            break;
        case VK_NEXT:
            StepProgramScene(1);
            break;
        case kKeyP:
            if (m_keyboardModifiers[kControlKey]) {
                ToggleSecondViewPreview();
            }
            break;
        case kKeyB:
            RunStreamDiagnostics();
            break;
        default:
            break;
    }
}

void CHaldorDlg::StepProgramScene(INT step) {
    if (m_views.empty()) {
        return;
    }
    CHaldorView& view = *m_views[0];
    const CVideoDlg* preview = view.m_videoDlg.get();
    // While the control dialog is up the keys are its own, and a disabled dialog is behind a
    // modal one.
    if ((preview != nullptr && IsShown(preview->m_controlDlg.get())) ||
        !::IsWindowEnabled(m_hWnd) || view.m_scenePanel == nullptr) {
        return;
    }
    const INT current = view.m_currentSceneRef.number;
    const INT count = static_cast<INT>(presentation.placements.size());
    if (current < 0 || count == 0) {
        return;
    }
    const SceneRef next((count + current + step) % count);
    view.m_scenePanel->SwitchScene(next, -1, nullptr, 1);
}

void CHaldorDlg::ToggleSecondViewPreview() {
    if (m_views.size() < 2) {
        return;
    }
    CHaldorView& view = *m_views[1];
    if (!view.m_enabled) {
        view.m_enabled = 1;
        if (view.m_videoDlg) {
            view.m_videoDlg->EnableView();
        }
    }
    CHaldorPreviewDlg* window = view.m_previewDialog.get();
    if (window != nullptr && window->m_hWnd != nullptr) {
        window->ShowWindow(IsShown(window) ? SW_HIDE : SW_SHOW);
    }
}

void CHaldorDlg::RunStreamDiagnostics() {
    const bool control = m_keyboardModifiers[kControlKey] != 0;
    const bool alt = m_keyboardModifiers[kAltKey] != 0;
    if (!control && !alt) {
        return;
    }
    const WCHAR* caption = u"Change streaming";
    const WCHAR* command = u"changestream";
    CString text = kSampleChange;
    if (control && alt) {
        caption = u"Stop streaming";
        command = u"stopstream";
        text = u"CustomRTMP";
    } else if (control) {
        caption = u"Start streaming";
        command = u"startstream";
        text = kSampleChannel;
    }
    CInputDlg input(nullptr);
    input.m_title = caption;
    input.m_inputText = text;
    if (RunModal(input) != IDOK) {
        return;
    }
    text = input.m_inputText;
    // Only stopping tells no channel from the empty one.
    const bool noArgument = control && alt && text.IsEmpty();
    const HRESULT hr = CallFunction(command, noArgument ? nullptr : text.GetString(), 255);
    WriteDebugLogF(u"%s returns 0x%08X\n", command, static_cast<UINT>(hr));
}
