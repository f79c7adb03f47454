// The button class: push buttons, check boxes, radio buttons, group boxes, owner-drawn buttons.
#include <vector>

#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/controls/controls_testing.h"
#include "platform/controls/paint_helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_focus.h"

namespace haldor::controls {
namespace {

DWORD KindOf(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}

bool KeepsCheck(DWORD kind) {
    switch (kind) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_AUTORADIOBUTTON:
        case BS_OWNERDRAW:
            return true;
        default:
            return false;
    }
}

bool IsThreeState(DWORD kind) {
    return kind == BS_3STATE || kind == BS_AUTO3STATE;
}

// The siblings of `hwnd` from the last WS_GROUP at or before it to the next WS_GROUP after it.
std::vector<HWND> GroupOf(HWND hwnd) {
    std::vector<HWND> siblings;
    for (HWND sibling = GetWindow(hwnd, GW_HWNDFIRST); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        siblings.push_back(sibling);
    }
    std::size_t self = 0;
    while (self < siblings.size() && siblings[self] != hwnd) {
        ++self;
    }
    std::size_t start = self;
    while (start > 0 && !(StyleOf(siblings[start]) & WS_GROUP)) {
        --start;
    }
    std::size_t end = self + 1;
    while (end < siblings.size() && !(StyleOf(siblings[end]) & WS_GROUP)) {
        ++end;
    }
    return {siblings.begin() + static_cast<std::ptrdiff_t>(start),
            siblings.begin() + static_cast<std::ptrdiff_t>(std::min(end, siblings.size()))};
}

class ButtonModel {
public:
    ButtonModel(HWND, const CREATESTRUCTW&) {}

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT check() const { return check_; }
    bool pushed() const { return pushed_; }

private:
    void SetCheck(HWND hwnd, WPARAM value);
    void SetPushed(HWND hwnd, bool pushed);
    void Click(HWND hwnd);
    void ButtonDown(HWND hwnd, bool doubleClick);
    void ButtonUp(HWND hwnd, LPARAM lParam);
    UINT DrawState(HWND hwnd) const;
    void Paint(HWND hwnd);
    LRESULT DialogCode(HWND hwnd) const;

    LRESULT check_ = BST_UNCHECKED;
    bool pushed_ = false;
    bool focused_ = false;
    bool mouseTracking_ = false;
    bool spaceDown_ = false;
};

LRESULT ButtonModel::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case BM_GETCHECK:
            return KeepsCheck(KindOf(hwnd)) ? check_ : BST_UNCHECKED;
        case BM_SETCHECK:
            SetCheck(hwnd, wParam);
            return 0;
        case BM_GETSTATE:
            return (KeepsCheck(KindOf(hwnd)) ? check_ : 0) | (pushed_ ? BST_PUSHED : 0) |
                   (focused_ ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(hwnd, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            DWORD style = (StyleOf(hwnd) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & 0xFFFF);
            SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
            if (lParam) {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        case BM_CLICK:
            if (IsWindowEnabled(hwnd)) {
                SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
            }
            return 0;
        case WM_GETDLGCODE:
            return DialogCode(hwnd);
        case WM_LBUTTONDOWN:
            ButtonDown(hwnd, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            ButtonDown(hwnd, true);
            return 0;
        case WM_MOUSEMOVE:
            if (mouseTracking_) {
                RECT client{};
                GetClientRect(hwnd, &client);
                SetPushed(hwnd, Contains(client, PointFromLParam(lParam)));
            }
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(hwnd, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            if (mouseTracking_ && reinterpret_cast<HWND>(lParam) != hwnd) {
                mouseTracking_ = false;
                SetPushed(hwnd, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !mouseTracking_) {
                spaceDown_ = true;
                SetPushed(hwnd, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && spaceDown_) {
                spaceDown_ = false;
                SetPushed(hwnd, false);
                Click(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
            focused_ = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (StyleOf(hwnd) & BS_NOTIFY) {
                NotifyCommand(hwnd, BN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            if (spaceDown_) {
                spaceDown_ = false;
                SetPushed(hwnd, false);
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            if (StyleOf(hwnd) & BS_NOTIFY) {
                NotifyCommand(hwnd, BN_KILLFOCUS);
            }
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETTEXT: {
            LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void ButtonModel::SetCheck(HWND hwnd, WPARAM value) {
    DWORD kind = KindOf(hwnd);
    if (!KeepsCheck(kind)) {
        return;
    }
    LRESULT check = value == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (IsThreeState(kind) && value == BST_INDETERMINATE) {
        check = BST_INDETERMINATE;
    }
    if (check != check_) {
        check_ = check;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The pushed look changes at once, as the user holds the button: owner-drawn buttons are
// asked to draw their selection state right away.
void ButtonModel::SetPushed(HWND hwnd, bool pushed) {
    if (pushed == pushed_) {
        return;
    }
    pushed_ = pushed;
    if (KindOf(hwnd) == BS_OWNERDRAW) {
        RECT client{};
        GetClientRect(hwnd, &client);
        ImmediateDc dc(hwnd);
        SendDrawItem(hwnd, ODT_BUTTON, ODA_SELECT, DrawState(hwnd), dc.get(), client);
    } else {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void ButtonModel::Click(HWND hwnd) {
    switch (KindOf(hwnd)) {
        case BS_AUTOCHECKBOX:
            SetCheck(hwnd, check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            SetCheck(hwnd, static_cast<WPARAM>((check_ + 1) % 3));
            break;
        case BS_AUTORADIOBUTTON:
            for (HWND sibling : GroupOf(hwnd)) {
                if (sibling != hwnd && IsOfClass(sibling, WC_BUTTON) &&
                    (StyleOf(sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                    SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
            SetCheck(hwnd, BST_CHECKED);
            break;
        default:
            break;
    }
    NotifyCommand(hwnd, BN_CLICKED);
}

void ButtonModel::ButtonDown(HWND hwnd, bool doubleClick) {
    DWORD kind = KindOf(hwnd);
    if (doubleClick &&
        (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON || kind == BS_OWNERDRAW ||
         kind == BS_USERBUTTON || (StyleOf(hwnd) & BS_NOTIFY))) {
        NotifyCommand(hwnd, BN_DOUBLECLICKED);
        return;
    }
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    SetCapture(hwnd);
    mouseTracking_ = true;
    SetPushed(hwnd, true);
}

void ButtonModel::ButtonUp(HWND hwnd, LPARAM lParam) {
    if (!mouseTracking_) {
        return;
    }
    mouseTracking_ = false;
    RECT client{};
    GetClientRect(hwnd, &client);
    bool inside = Contains(client, PointFromLParam(lParam));
    ReleaseCapture();
    SetPushed(hwnd, false);
    if (inside) {
        Click(hwnd);
    }
}

UINT ButtonModel::DrawState(HWND hwnd) const {
    UINT state = 0;
    if (pushed_) {
        state |= ODS_SELECTED;
    }
    if (focused_) {
        state |= ODS_FOCUS;
    }
    if (check_ == BST_CHECKED) {
        state |= ODS_CHECKED;
    }
    if (!IsWindowEnabled(hwnd)) {
        state |= ODS_DISABLED;
    }
    return state;
}

void ButtonModel::Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    DWORD kind = KindOf(hwnd);
    if (kind == BS_OWNERDRAW) {
        SendDrawItem(hwnd, ODT_BUTTON, ODA_DRAWENTIRE, DrawState(hwnd), dc, client);
    } else {
        bool pushLike = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
        HBRUSH brush = AskParentForColours(hwnd, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc);
        FillRect(dc, &client, brush ? brush : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        WCHAR text[256];
        int length = GetWindowTextW(hwnd, text, 256);
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, client.left + 2, client.top + 2, text, length);
    }
    EndPaint(hwnd, &paint);
}

LRESULT ButtonModel::DialogCode(HWND hwnd) const {
    switch (KindOf(hwnd)) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
    }
}

}  // namespace

LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<ButtonModel>(hwnd, message, wParam, lParam);
}

namespace testing {

bool ReadButton(HWND button, ButtonState& state) {
    if (!IsOfClass(button, WC_BUTTON)) {
        return false;
    }
    const ButtonModel* model = ModelOf<ButtonModel>(button);
    if (!model) {
        return false;
    }
    state.check = model->check();
    state.pushed = model->pushed();
    return true;
}

}  // namespace testing
}  // namespace haldor::controls
