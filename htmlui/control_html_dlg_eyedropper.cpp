// The page's eyedropper: while the hook runs, the dialog holds the mouse capture and shows the
// eyedropper cursor, and the frame that started it hears where the pointer is, which point a
// click picked, or that the user cancelled. A pick or a cancel ends the hook.
#include "htmlui/control_html_dlg.h"
#include "platform/ui/cursors.h"
#include "platform/ui/window_focus.h"
#include "special/control_html_dlg_hook.h"
#include "special/hook_input_packing.h"

namespace {

// The program's eyedropper cursor, one of its resources.
constexpr WORD kEyedropperCursor = 185;

}  // namespace

bool CControlHtmlDlg::StartEyedropper(const CString& frame) {
    CAutoLock lock(&m_eyedropperHook->Lock());
    if (m_eyedropperHook->IsActive()) {
        ExecuteScriptInFrame(u"OnEyedropCancel();", m_eyedropperFrame.GetString());
    }
    if (FAILED(m_eyedropperHook->Restart())) {
        return false;
    }
    m_eyedropperFrame = frame;
    return true;
}

void CControlHtmlDlg::StopEyedropper() {
    m_eyedropperHook->Stop();
}

void CControlHtmlDlg::OnEyedropperEvent(WPARAM event, LPARAM packedPoint) {
    CAutoLock lock(&m_eyedropperHook->Lock());
    // What the hook posted before it stopped (a move just after the pick) arrives after the pick:
    // it must not take the capture again, nor tell the page of a pick that has ended.
    if (!m_eyedropperHook->IsActive()) {
        return;
    }
    const POINT point = UnpackScreenPoint(packedPoint);
    CString script;
    switch (event) {
        case kEyedropperMoved:
            if (::GetCapture() != m_hWnd) {
                SetCapture();
            }
            ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(kEyedropperCursor)));
            script.Format(u"OnMouseMove(%d,%d);", point.x, point.y);
            ExecuteScriptInFrame(script.GetString(), m_eyedropperFrame.GetString());
            break;
        case kEyedropperApplied:
        case kEyedropperCancelled:
            // Only the capture the eyedropper took is let go.
            if (::GetCapture() == m_hWnd) {
                ::ReleaseCapture();
            }
            if (event == kEyedropperApplied) {
                script.Format(u"OnEyedropApply(%d,%d);", point.x, point.y);
            } else {
                script = u"OnEyedropCancel();";
            }
            ExecuteScriptInFrame(script.GetString(), m_eyedropperFrame.GetString());
            m_eyedropperHook->Stop();
            break;
        default:
            break;
    }
}
