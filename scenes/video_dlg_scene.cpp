// The scene a preview window shows, its selection, and the replays of the mouse state that keep
// the editing state in step when the scene or the keys change under a still mouse.
#include <algorithm>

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

// Whether `entry` is `item` itself or an item that `item`'s nested scene holds directly.
bool IsItemOrHeldBy(const CVideoItem* entry, CVideoItem* item) {
    if (entry == item) {
        return true;
    }
    const CVideoPlaceConfig* nested =
        item != nullptr && item->source ? item->source->nestedScene.Get() : nullptr;
    return nested != nullptr && entry != nullptr && entry->scene == nested;
}

}  // namespace

INT CVideoDlg::SetScene(CVideoPlaceConfig* scene) {
    EndDragAtCursor();
    return m_shownScene.Assign(scene, 0);
}

void CVideoDlg::RemoveFromSelection(CVideoItem* item) {
    std::erase_if(m_selection, [item](const ComPtr<CVideoItem>& entry) { return entry == item; });
    if (m_shownScene) {
        m_shownScene->NotifyChanged();
    }
}

void CVideoDlg::DeselectItem(CVideoItem* item) {
    if (item == nullptr) {
        if (!m_selection.empty()) {
            m_selection.clear();
            if (m_shownScene) {
                m_shownScene->NotifyChanged();
            }
        }
        m_highlightedItem.Reset();
        m_hoveredSelectedItem.Reset();
        m_captureItem.Reset();
        return;
    }
    // Only the first matching entry goes: a group leaving takes one of its children with it.
    const auto found = std::find_if(
        m_selection.begin(), m_selection.end(),
        [item](const ComPtr<CVideoItem>& entry) { return IsItemOrHeldBy(entry.Get(), item); });
    if (found != m_selection.end()) {
        RemoveFromSelection(found->Get());
    }
    for (ComPtr<CVideoItem>* held : {&m_highlightedItem, &m_hoveredSelectedItem, &m_captureItem}) {
        if (IsItemOrHeldBy(held->Get(), item)) {
            held->Reset();
        }
    }
}

void CVideoDlg::RefreshSourceList() {
    if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
        INT position = 0;
        for (const ComPtr<CVideoItem>& item : scene->items) {
            item->zorder = position++;
        }
    }
    UpdateDragAtCursor();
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

// Hover tracking comes with the editing code; a still mouse changes nothing yet.
void CVideoDlg::HandleMouseMove(UINT, POINT) {}

void CVideoDlg::EndDrag(UINT, POINT) {
    m_dragging = 0;
    m_inputFlags &= ~DWORD{1};
}
