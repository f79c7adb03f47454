// The scene a preview window shows, and the replays of the mouse state that keep the editing
// state in step when the scene or the keys change under a still mouse.
#include <utility>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// The extra mouse buttons, which the key table and the message flags know by these codes.
constexpr int kVirtualKeyXButton1 = 0x05;
constexpr int kVirtualKeyXButton2 = 0x06;
constexpr UINT kKeyFlagXButton1 = 0x0020;
constexpr UINT kKeyFlagXButton2 = 0x0040;

bool IsDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

// The key and button flags of a mouse message at this moment.
UINT CurrentKeyFlags() {
    UINT flags = 0;
    if (IsDown(VK_CONTROL) || IsDown(VK_LCONTROL) || IsDown(VK_RCONTROL)) {
        flags |= MK_CONTROL;
    }
    if (IsDown(VK_SHIFT) || IsDown(VK_LSHIFT) || IsDown(VK_RSHIFT)) {
        flags |= MK_SHIFT;
    }
    const std::pair<int, UINT> buttons[] = {{VK_LBUTTON, MK_LBUTTON},
                                            {VK_MBUTTON, MK_MBUTTON},
                                            {VK_RBUTTON, MK_RBUTTON},
                                            {kVirtualKeyXButton1, kKeyFlagXButton1},
                                            {kVirtualKeyXButton2, kKeyFlagXButton2}};
    for (const auto& [key, flag] : buttons) {
        if (IsDown(key)) {
            flags |= flag;
        }
    }
    return flags;
}

}  // namespace

INT CVideoDlg::SetScene(CVideoPlaceConfig* scene) {
    EndDragAtCursor();
    // The render thread compares scenes with the shown one while it notifies animated items.
    m_shownScene.GuardPointerWith(m_owner != nullptr ? &m_owner->m_renderLock : nullptr);
    return m_shownScene.Assign(scene, 0);
}

void CVideoDlg::UpdateDragAtCursor() {
    POINT point{};
    GetCursorPos(&point);
    if (GetSafeHwnd() != nullptr) {
        ScreenToClient(&point);
    }
    HandleMouseMove(CurrentKeyFlags(), point);
}

void CVideoDlg::EndDragAtCursor() {
    POINT point{};
    GetCursorPos(&point);
    if (GetSafeHwnd() != nullptr) {
        ScreenToClient(&point);
    }
    EndDrag(CurrentKeyFlags(), point);
}
