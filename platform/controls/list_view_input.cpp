// The list view under the mouse and keyboard: selection by clicks and arrow keys, check boxes,
// drags, and the click and key notifications.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/control_window.h"
#include "platform/controls/list_view_control.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

// F2, which starts renaming the focused row.
constexpr WPARAM kRenameKey = VK_F1 + 1;

// How far the pointer moves with the button held before a press becomes a drag.
constexpr int kDragDistance = 4;

UINT KeyFlags() {
    UINT flags = 0;
    if (GetKeyState(VK_MENU) < 0) {
        flags |= LVKF_ALT;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        flags |= LVKF_CONTROL;
    }
    if (GetKeyState(VK_SHIFT) < 0) {
        flags |= LVKF_SHIFT;
    }
    return flags;
}

}  // namespace

void ListView::NotifyActivate(UINT code, int row, int subItem, POINT point) {
    NMITEMACTIVATE info{};
    info.iItem = row;
    info.iSubItem = subItem;
    info.ptAction = point;
    info.lParam = ValidRow(row) ? rows_[static_cast<std::size_t>(row)].lParam : 0;
    info.uKeyFlags = KeyFlags();
    Notify(info.hdr, code);
}

void ListView::ButtonDown(POINT point, WPARAM keys, bool doubleClick) {
    if (GetFocus() != hwnd_) {
        SetFocus(hwnd_);
    }
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = HitTest(&hit, true);
    const bool multiple = !(StyleOf(hwnd_) & LVS_SINGLESEL);
    if (row >= 0 && (extendedStyle_ & LVS_EX_CHECKBOXES) && hit.flags == LVHT_ONITEMSTATEICON) {
        ToggleCheck(row);
    } else if (row >= 0 && multiple && (keys & MK_CONTROL)) {
        const bool selected = rows_[static_cast<std::size_t>(row)].state & LVIS_SELECTED;
        ChangeState(row, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED,
                    LVIS_SELECTED | LVIS_FOCUSED);
        selectionMark_ = row;
    } else if (row >= 0 && multiple && (keys & MK_SHIFT) && ValidRow(selectionMark_)) {
        SelectRange(selectionMark_, row);
        ChangeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (row >= 0) {
        SelectOnly(row);
    } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
        SelectOnly(-1);
    }
    if (doubleClick) {
        NotifyActivate(NM_DBLCLK, row, hit.iSubItem, point);
        return;
    }
    pressing_ = true;
    pressRow_ = row;
    pressSubItem_ = row >= 0 ? hit.iSubItem : -1;
    pressPoint_ = point;
    SetCapture(hwnd_);
}

void ListView::MouseMove(POINT point) {
    if (!pressing_ || pressRow_ < 0) {
        return;
    }
    if (std::abs(point.x - pressPoint_.x) <= kDragDistance &&
        std::abs(point.y - pressPoint_.y) <= kDragDistance) {
        return;
    }
    pressing_ = false;
    ReleaseCapture();
    NotifyItem(LVN_BEGINDRAG, pressRow_, pressSubItem_, 0, 0, 0, pressPoint_);
}

void ListView::ButtonUp(POINT point) {
    if (!pressing_) {
        return;
    }
    pressing_ = false;
    ReleaseCapture();
    NotifyActivate(NM_CLICK, pressRow_, pressSubItem_, point);
}

void ListView::RightButtonDown(POINT point) {
    if (GetFocus() != hwnd_) {
        SetFocus(hwnd_);
    }
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = HitTest(&hit, true);
    if (row >= 0 && !(rows_[static_cast<std::size_t>(row)].state & LVIS_SELECTED)) {
        SelectOnly(row);
    }
    rightPressing_ = true;
    rightPressRow_ = row;
    rightPressSubItem_ = row >= 0 ? hit.iSubItem : -1;
}

void ListView::RightButtonUp(POINT point) {
    if (!rightPressing_) {
        return;
    }
    rightPressing_ = false;
    NotifyActivate(NM_RCLICK, rightPressRow_, rightPressSubItem_, point);
}

void ListView::KeyDown(WPARAM key) {
    NMLVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    Notify(info.hdr, LVN_KEYDOWN);

    const int count = static_cast<int>(rows_.size());
    const int focused = NextItem(-1, LVNI_FOCUSED);
    int target = -1;
    switch (key) {
        case VK_UP:
            target = std::max(0, focused - 1);
            break;
        case VK_DOWN:
            target = focused + 1;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count - 1;
            break;
        case VK_PRIOR:
            target = std::max(0, focused - std::max(1, CountPerPage() - 1));
            break;
        case VK_NEXT:
            target = focused + std::max(1, CountPerPage() - 1);
            break;
        case VK_SPACE:
            if (extendedStyle_ & LVS_EX_CHECKBOXES) {
                ToggleCheck(focused);
            }
            return;
        case kRenameKey:
            if ((StyleOf(hwnd_) & LVS_EDITLABELS) && focused >= 0) {
                EditLabel(focused);
            }
            return;
        case VK_RETURN: {
            NMHDR header{};
            Notify(header, NM_RETURN);
            return;
        }
        default:
            return;
    }
    if (count == 0) {
        return;
    }
    target = std::clamp(target, 0, count - 1);
    SelectOnly(target);
    EnsureVisible(target, false);
}

}  // namespace haldor::controls
