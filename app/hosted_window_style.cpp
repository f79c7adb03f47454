#include "app/hosted_window_style.h"

#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

constexpr DWORD kExControlParent = 0x00010000;  // WS_EX_CONTROLPARENT

}  // namespace

void MakeHostedChildWindow(HWND window, DWORD removedStyles) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    SetWindowLongW(window, GWL_STYLE,
                   static_cast<LONG>((style & ~removedStyles) | WS_CHILD | WS_CLIPSIBLINGS));
    // A child needs its parent: the windows made inside it find their top-level owner through it.
    if (const HWND container = GetWindow(window, GW_OWNER); container != nullptr) {
        SetParent(window, container);
    }
    SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(kExControlParent));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
