// Building dialogs from templates, the modal loop and the dialog's default behaviour.
#include "platform/mfc/dialog.h"

#include "platform/base/hresult.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/message_map.h"
#include "platform/mfc/modal_idle.h"
#include "platform/mfc/win_app.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/monitors.h"

namespace {

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr LPCWSTR kDialogClass = u"#32770";

// The top-level window a modal dialog disables: the given parent's, else the main window's.
HWND ModalOwner(CWnd* parent) {
    CWnd* candidate = parent != nullptr ? parent : AfxGetMainWnd();
    HWND owner = candidate != nullptr ? candidate->m_hWnd : nullptr;
    while (owner != nullptr && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) {
        owner = GetParent(owner);
    }
    return owner != nullptr && IsWindow(owner) ? owner : nullptr;
}

RECT PixelsOf(int x, int y, int cx, int cy, UINT dpi) {
    return DialogUnitsToPixels(RECT{x, y, x + cx, y + cy}, dpi);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

BOOL CDialog::BuildFromTemplate(HWND owner) {
    std::optional<haldor::mfc::DialogTemplate> layout =
        haldor::mfc::FindDialogTemplate(m_nIDTemplate);
    if (!layout) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    RegisterControlClasses();
    LPCWSTR className = layout->className.empty() ? kDialogClass : layout->className.c_str();
    if (!CWnd::CreateEx(layout->exStyle, className, layout->caption.c_str(),
                        layout->style & ~WS_VISIBLE, 0, 0, 0, 0, owner, nullptr, nullptr)) {
        m_postNcDestroyDeferred = false;
        return FALSE;
    }
    HWND hwnd = m_hWnd;
    // A dialog that fails to build never runs PostNcDestroy: its maker still owns it.
    auto abandon = [this] {
        ::DestroyWindow(m_hWnd);
        m_postNcDestroyDeferred = false;
        return FALSE;
    };
    UINT dpi = GetDpiForWindow(hwnd);
    RECT frame = PixelsOf(layout->x, layout->y, layout->cx, layout->cy, dpi);
    POINT origin{frame.left, frame.top};
    if (!(layout->style & WS_CHILD) && owner != nullptr) {
        ::ClientToScreen(owner, &origin);
    }
    ::SetWindowPos(hwnd, nullptr, origin.x, origin.y, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const haldor::mfc::DialogControlTemplate& control : layout->controls) {
        RECT place = PixelsOf(control.x, control.y, control.cx, control.cy, dpi);
        HWND made = CreateWindowExW(control.exStyle, control.className.c_str(),
                                    control.text.c_str(), control.style | WS_CHILD, place.left,
                                    place.top, place.right - place.left, place.bottom - place.top,
                                    hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                    nullptr, nullptr);
        if (made == nullptr) {
            return abandon();
        }
    }
    HWND firstStop = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    LRESULT wantsFocus =
        ::SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), 0);
    if (!::IsWindow(hwnd)) {
        m_postNcDestroyDeferred = false;
        return FALSE;
    }
    if (wantsFocus && firstStop != nullptr && ::IsWindow(firstStop)) {
        ::SetFocus(firstStop);
    }
    if (layout->style & WS_VISIBLE) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
    }
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (m_hWnd != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    ++m_holdPostNcDestroy;
    BOOL built = BuildFromTemplate(parent != nullptr ? parent->m_hWnd : nullptr);
    --m_holdPostNcDestroy;
    return built;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND owner = ModalOwner(m_pParentWnd);
    bool disabledOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (disabledOwner) {
        ::EnableWindow(owner, FALSE);
    }
    m_nModalResult = -1;
    m_continueModal = true;
    ++m_holdPostNcDestroy;
    if (BuildFromTemplate(owner) && m_continueModal) {
        ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }
    --m_holdPostNcDestroy;
    m_continueModal = false;
    if (disabledOwner) {
        ::EnableWindow(owner, TRUE);
    }
    INT_PTR result = m_nModalResult;
    if (m_postNcDestroyDeferred) {
        // Destroyed while its loop ran: the loop has returned, so the object may go now.
        m_postNcDestroyDeferred = false;
        PostNcDestroy();
        return result;
    }
    if (m_hWnd != nullptr) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        DestroyWindow();  // PostNcDestroy runs inside and may delete this object
    }
    return result;
}

void CDialog::RunModalLoop() {
    m_modalLoopRunning = true;
    bool idle = true;
    MSG msg;
    while (m_continueModal) {
        if (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // A scripted test step runs when the loop has nothing left to do.
            idle = haldor::mfc::RunModalIdleStep(*this);
            continue;
        }
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The outer loop ends too: the quit message goes back for it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_nModalResult = -1;
            break;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        idle = true;
    }
    m_modalLoopRunning = false;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_continueModal = false;
    if (m_hWnd != nullptr) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

void CDialog::AfterNcDestroy() {
    if (m_holdPostNcDestroy > 0) {
        m_continueModal = false;
        m_postNcDestroyDeferred = true;
        return;
    }
    PostNcDestroy();
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    Default();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr || m_hWnd == nullptr || msg->message < WM_KEYFIRST ||
        msg->message > WM_KEYLAST) {
        return FALSE;
    }
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) {
        return FALSE;
    }
    return IsDialogMessageW(m_hWnd, msg);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog's window class may not be "#32770", but its defaults are the dialog's.
    return ::DefDlgProcW(m_hWnd, message, wParam, lParam);
}

void CDialog::MapDialogRect(RECT* rect) const {
    ::MapDialogRect(m_hWnd, rect);
}

void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::NextDlgCtrl() const {
    if (HWND next = GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE)) {
        ::SetFocus(next);
    }
}

void CDialog::PrevDlgCtrl() const {
    if (HWND previous = GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE)) {
        ::SetFocus(previous);
    }
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control != nullptr) {
        ::SetFocus(control->m_hWnd);
    }
}
