// What every control's window procedure shares: its model kept in the window's extra bytes,
// made on WM_NCCREATE and deleted on WM_NCDESTROY, and the messages it sends its parent.
// Internal to the controls.
#pragma once

#include <memory>
#include <utility>

#include "platform/base/types.h"
#include "platform/controls/common_notifications.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace haldor::controls {

// Extra bytes every control class asks for: the pointer to its model.
constexpr int kControlExtraBytes = sizeof(void*);

// A model with what keeps it alive while its own procedure runs: a parent may destroy the
// control from inside a notification, and the model must outlive the calls still on the stack.
template <class Model>
struct ControlSlot {
    template <class... Arguments>
    explicit ControlSlot(Arguments&&... arguments) : model(std::forward<Arguments>(arguments)...) {}
    Model model;
    int depth = 0;           // calls of the procedure on the stack
    bool destroyed = false;  // WM_NCDESTROY came while depth was above 0
};

template <class Model>
ControlSlot<Model>* SlotOf(HWND hwnd) {
    return reinterpret_cast<ControlSlot<Model>*>(GetWindowLongPtrW(hwnd, 0));
}

template <class Model>
Model* ModelOf(HWND hwnd) {
    ControlSlot<Model>* slot = SlotOf<Model>(hwnd);
    return slot ? &slot->model : nullptr;
}

// The procedure of a control class whose model handles its messages:
// `LRESULT Model::Handle(HWND, UINT, WPARAM, LPARAM)`; a model is made from the window's
// CREATESTRUCTW (`Model(HWND, const CREATESTRUCTW&)`).
template <class Model>
LRESULT ControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (!create) {
            return FALSE;
        }
        auto slot = std::make_unique<ControlSlot<Model>>(hwnd, *create);
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(slot.release()));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    ControlSlot<Model>* slot = SlotOf<Model>(hwnd);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, 0, 0);
        if (slot && slot->depth > 0) {
            slot->destroyed = true;
        } else {
            delete slot;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (!slot) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    ++slot->depth;
    LRESULT result = slot->model.Handle(hwnd, message, wParam, lParam);
    if (--slot->depth == 0 && slot->destroyed) {
        delete slot;
    }
    return result;
}

// Whether `hwnd` is a window of the class `className` (so its extra bytes hold that class's
// model).
bool IsOfClass(HWND hwnd, LPCWSTR className);

// Test read-back: copies the state of a control of `className` into `state`; false for a window
// of any other class.
template <typename Model, typename State>
bool ReadModelState(HWND control, LPCWSTR className, State& state) {
    const Model* model = IsOfClass(control, className) ? ModelOf<Model>(control) : nullptr;
    if (!model) {
        return false;
    }
    model->Read(state);
    return true;
}

// The control's id (its menu argument at creation).
UINT ControlId(HWND control);
DWORD StyleOf(HWND control);
// The parent a control reports to: its parent, or its owner when it is not a child.
HWND NotifyTarget(HWND control);

// WM_COMMAND(MAKEWPARAM(id, code), control) to the parent.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent with `header` (the start of a larger structure) filled in with the
// control, its id and `code`; answers the parent's result.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
// WM_HSCROLL or WM_VSCROLL(MAKEWPARAM(code, position), control) to the parent.
void NotifyScroll(HWND control, bool vertical, WORD code, int position);

// Sends WM_DRAWITEM for an owner-drawn control of kind `type` and records the call
// (controls_testing.h).
void SendDrawItem(HWND control, UINT type, UINT action, UINT state, HDC hdc, const RECT& rect);
// Asks the parent for the control's colours (WM_CTLCOLOR*) and records the brush it answers.
HBRUSH AskParentForColours(HWND control, UINT message, HDC hdc);

// The signed coordinates of a mouse message.
inline POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                 static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
}
inline LPARAM LParamFromPoint(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}
inline bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

}  // namespace haldor::controls
