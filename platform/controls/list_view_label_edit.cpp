// Renaming a row in place: an edit window over the label, begun with LVM_EDITLABELW (or F2),
// ended by Enter, a loss of focus or LVM_CANCELEDITLABEL / Escape, with the owner asked before
// (LVN_BEGINLABELEDITW, the edit already made; non-zero refuses) and told after
// (LVN_ENDLABELEDITW, non-zero keeps the new text).
#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/list_view_control.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

// The edit's id, as the platform gives it.
constexpr UINT kLabelEditId = 1;

ListView* ListViewOf(HWND hwnd) {
    return IsOfClass(hwnd, WC_LISTVIEW) ? ModelOf<ListView>(hwnd) : nullptr;
}

// The label's edit is an ordinary edit whose keys and focus the list view watches first.
LRESULT LabelEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ListView* list = ListViewOf(GetParent(edit))) {
        if (message == WM_KILLFOCUS) {
            LRESULT result = EditProcedure(edit, message, wParam, lParam);
            list->HandleLabelEditMessage(edit, message, wParam);
            return result;
        }
        if (list->HandleLabelEditMessage(edit, message, wParam)) {
            return 0;
        }
    }
    return EditProcedure(edit, message, wParam, lParam);
}

}  // namespace

HWND ListView::EditLabel(int row) {
    EndLabelEdit(true);
    if (!ValidRow(row) || GetFocus() != hwnd_) {
        return nullptr;
    }
    const std::u16string text = DisplayText(row, 0);
    NMLVDISPINFOW begin{};
    begin.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    begin.item.iItem = row;
    begin.item.pszText = const_cast<LPWSTR>(text.c_str());
    begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
    begin.item.state = rows_[static_cast<std::size_t>(row)].state;
    begin.item.lParam = rows_[static_cast<std::size_t>(row)].lParam;
    // The edit exists while the owner is asked, as the owner may fill and place it then.
    const RECT label = LayoutOf(row).label;
    HWND edit = CreateWindowExW(
        0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
        label.top, label.right - label.left, label.bottom - label.top, hwnd_,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLabelEditId)), nullptr, nullptr);
    if (!edit) {
        return nullptr;
    }
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProcedure));
    labelEdit_ = edit;
    editRow_ = row;
    if (Notify(begin.hdr, LVN_BEGINLABELEDITW) || !ValidRow(row) || labelEdit_ != edit) {
        if (labelEdit_ == edit) {
            labelEdit_ = nullptr;
            editRow_ = -1;
        }
        DestroyWindow(edit);
        return nullptr;
    }
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

void ListView::EndLabelEdit(bool save) {
    if (!labelEdit_) {
        return;
    }
    // Cleared first: the focus change and the destruction below come back through here.
    HWND edit = labelEdit_;
    const int row = editRow_;
    labelEdit_ = nullptr;
    editRow_ = -1;

    const int length = GetWindowTextLengthW(edit);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));

    NMLVDISPINFOW end{};
    end.item.mask = LVIF_TEXT | LVIF_PARAM;
    end.item.iItem = row;
    end.item.pszText = save ? text.data() : nullptr;
    end.item.cchTextMax = save ? static_cast<int>(text.size()) + 1 : 0;
    end.item.lParam = ValidRow(row) ? rows_[static_cast<std::size_t>(row)].lParam : 0;
    const bool accepted = Notify(end.hdr, LVN_ENDLABELEDITW) != 0;
    if (save && accepted && ValidRow(row)) {
        if (rows_[static_cast<std::size_t>(row)].cells[0].textCallback) {
            InvalidateRect(hwnd_, nullptr, TRUE);  // the owner keeps callback texts
        } else {
            LVITEMW change{};
            change.mask = LVIF_TEXT;
            change.iItem = row;
            change.pszText = text.data();
            SetItem(&change);
        }
    }
    if (GetFocus() == edit) {
        SetFocus(hwnd_);
    }
    DestroyWindow(edit);
}

bool ListView::HandleLabelEditMessage(HWND edit, UINT message, WPARAM wParam) {
    if (edit != labelEdit_) {
        return false;
    }
    switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                EndLabelEdit(wParam == VK_RETURN);
                return true;
            }
            return false;
        case WM_CHAR:
            // Enter and Escape have done their work on the key going down.
            return wParam == u'\r' || wParam == 0x1B;
        case WM_KILLFOCUS:
            EndLabelEdit(true);
            return true;
        default:
            return false;
    }
}

}  // namespace haldor::controls
