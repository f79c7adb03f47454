// Registration of the control classes, once per process.
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/controls/control_procedures.h"
#include "platform/controls/control_window.h"
#include "platform/controls/controls.h"
#include "platform/ui/window_classes.h"

namespace {

struct ControlClass {
    LPCWSTR name;
    WNDPROC procedure;
    UINT style;
};

bool RegisterAll() {
    using namespace haldor::controls;
    const ControlClass classes[] = {
        {WC_BUTTON, ButtonProcedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
        {WC_STATIC, StaticProcedure, CS_DBLCLKS},
        {WC_EDIT, EditProcedure, CS_DBLCLKS},
        {WC_COMBOBOX, ComboBoxProcedure, CS_DBLCLKS},
        {WC_SCROLLBAR, ScrollBarProcedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
        {WC_LISTVIEW, ListViewProcedure, CS_DBLCLKS},
        {TRACKBAR_CLASS, TrackbarProcedure, CS_DBLCLKS},
        {TOOLTIPS_CLASS, TooltipProcedure, CS_DBLCLKS},
    };
    for (const ControlClass& control : classes) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = control.style | CS_GLOBALCLASS;
        windowClass.lpfnWndProc = control.procedure;
        windowClass.cbWndExtra = kControlExtraBytes;
        windowClass.lpszClassName = control.name;
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return false;
        }
    }
    return true;
}

}  // namespace

BOOL RegisterControlClasses() {
    static const bool registered = RegisterAll();
    return registered ? TRUE : FALSE;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        return FALSE;
    }
    return RegisterControlClasses();
}
