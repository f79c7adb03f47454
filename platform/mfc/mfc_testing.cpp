// The scripted dialog runner and the control helpers for tests.
#include "platform/mfc/mfc_testing.h"

#include <deque>
#include <string_view>

#include "platform/gdi/gdi_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/dialog.h"
#include "platform/ui/dialog_manager.h"
#include "platform/mfc/dropped_files.h"
#include "platform/mfc/modal_idle.h"

namespace haldor::mfc {

namespace {

std::deque<testing::ModalStep>& Steps() {
    thread_local std::deque<testing::ModalStep> steps;
    return steps;
}

}  // namespace

bool RunModalIdleStep(CDialog& dialog) {
    std::deque<testing::ModalStep>& steps = Steps();
    if (steps.empty()) {
        return false;
    }
    testing::ModalStep step = std::move(steps.front());
    steps.pop_front();
    step(dialog);
    return true;
}

}  // namespace haldor::mfc

namespace haldor::mfc::testing {

void ScriptModalStep(ModalStep step) {
    Steps().push_back(std::move(step));
}

std::size_t PendingModalSteps() {
    return Steps().size();
}

void ClearModalSteps() {
    Steps().clear();
}

bool PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) {
        return false;
    }
    SendMessageW(button, BM_CLICK, 0, 0);
    return true;
}

bool TypeText(HWND dialog, int id, const std::u16string& text) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return false;
    }
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    WCHAR className[16] = {};
    if (GetClassNameW(control, className, 16) > 0 &&
        std::u16string_view(className) == std::u16string_view(WC_EDIT)) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE),
                     reinterpret_cast<LPARAM>(control));
    }
    return true;
}

bool SetCheck(HWND dialog, int id, LRESULT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return false;
    }
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    return true;
}

std::u16string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    int length = control != nullptr ? GetWindowTextLengthW(control) : 0;
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (length > 0) {
        text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    }
    return text;
}

LRESULT CheckState(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageW(control, BM_GETCHECK, 0, 0) : BST_UNCHECKED;
}

COLORREF BrushColour(HBRUSH brush) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP pixel = CreateDIBSection(nullptr, &info, 0, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (pixel == nullptr || dc == nullptr || bits == nullptr) {
        DeleteDC(dc);
        DeleteObject(pixel);
        return CLR_INVALID;
    }
    HGDIOBJ previous = SelectObject(dc, pixel);
    // A marker no fill writes (fills leave alpha 0) tells an unpainted pixel apart.
    auto* value = static_cast<DWORD*>(bits);
    *value = 0xFF000000;
    RECT all{0, 0, 1, 1};
    FillRect(dc, &all, brush);
    DWORD painted = *value;
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(pixel);
    if (painted == 0xFF000000) {
        return CLR_INVALID;
    }
    // The pixel is B, G, R in memory order; a COLORREF is 0x00BBGGRR.
    return RGB(static_cast<BYTE>(painted >> 16), static_cast<BYTE>(painted >> 8),
               static_cast<BYTE>(painted));
}

bool DropFiles(HWND target, std::vector<std::u16string> paths, POINT clientPoint) {
    HWND receiver = target;
    while (receiver != nullptr &&
           !(static_cast<DWORD>(GetWindowLongW(receiver, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES)) {
        if (!(static_cast<DWORD>(GetWindowLongW(receiver, GWL_STYLE)) & WS_CHILD)) {
            return false;
        }
        MapWindowPoints(receiver, GetParent(receiver), &clientPoint, 1);
        receiver = GetParent(receiver);
    }
    if (receiver == nullptr) {
        return false;
    }
    HDROP drop = CreateDropList(std::move(paths), clientPoint);
    if (!PostMessageW(receiver, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        DragFinish(drop);
        return false;
    }
    return true;
}

}  // namespace haldor::mfc::testing
