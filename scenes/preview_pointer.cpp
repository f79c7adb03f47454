// The pointer state machine of the preview: hover (highlight, handles, cursors), the press that
// starts a move, resize, crop or rotate gesture or only changes the selection, the release with
// its click semantics, and the double click.
#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/controls/control_window.h"
#include "platform/files/debug_output.h"
#include "platform/ui/cursors.h"
#include "platform/ui/drag_gestures.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"
#include "scenes/preview_geometry.h"
#include "scenes/preview_input_forwarding.h"
#include "scenes/scene_ref.h"
#include "scenes/video_dlg.h"

namespace preview_pointer {

constexpr size_t kResizeCursors = 2;  // index of handle 0's resize cursor
constexpr size_t kCropCursors = 10;   // index of handle 0's crop cursor

bool IsKeyDown(int key) {
    return GetKeyState(key) < 0;
}

bool IsAltDown() {
    return IsKeyDown(VK_MENU) || IsKeyDown(VK_LMENU) || IsKeyDown(VK_RMENU);
}

bool IsGroup(const CVideoItem* item) {
    return item != nullptr && item->GetGroupScene() != nullptr;
}

bool IsSelected(const std::vector<ComPtr<CVideoItem>>& selection, const CVideoItem* item) {
    return std::any_of(selection.begin(), selection.end(),
                       [item](const ComPtr<CVideoItem>& entry) { return entry.Get() == item; });
}

}  // namespace preview_pointer

void CVideoDlg::HandleMouseMove(UINT keyFlags, POINT point) {
    const bool moved = point.x != m_gesture.press.x || point.y != m_gesture.press.y;
    if (m_dragging != 0) {
        if (moved) {
            m_gesture.changed = 1;
        }
        DragStep(keyFlags, point);
        return;
    }
    if (m_gesture.lockedPress != 0 && moved) {
        m_gesture.changed = 1;
    }
    HoverAt(keyFlags, point);
}

bool CVideoDlg::ClearSnapResults() {
    const bool wasSet = m_guideX.flags != 0 || m_guideY.flags != 0;
    m_guideX.flags = 0;
    m_guideY.flags = 0;
    ShowSnapGuides();
    return wasSet;
}

void CVideoDlg::ShowSnapGuides() {
    CAutoLock lock(m_owner != nullptr ? &m_owner->m_renderLock : nullptr);
    m_shownGuideX = m_guideX;
    m_shownGuideY = m_guideY;
}

void CVideoDlg::HoverAt(UINT keyFlags, POINT point) {
    namespace local = preview_pointer;
    // A window not made yet (or no longer there) has no pointer over it.
    if (GetSafeHwnd() == nullptr || m_owner == nullptr) {
        return;
    }
    const bool hadSnap = ClearSnapResults();
    bool notified = false;
    if (m_inputFlags != 0) {
        if (!m_highlightedItem) {
            OutputDebugStringA("OleCapture mouse move item NULL\n");
            m_inputFlags = 0;
            m_captureItem.Reset();
            if (::GetCapture() == GetSafeHwnd()) {
                ::ReleaseCapture();
            }
        } else {
            ForwardCapturedInput(WM_MOUSEMOVE, keyFlags, haldor::controls::LParamFromPoint(point));
        }
        if (hadSnap && m_shownScene) {
            m_shownScene->NotifyChanged();
        }
        return;
    }

    std::vector<ComPtr<CVideoItem>> sorted = m_selection;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ComPtr<CVideoItem>& a, const ComPtr<CVideoItem>& b) {
                         return CompareItemZOrder(a.Get(), b.Get());
                     });
    ComPtr<CVideoItem> hit = HitTestItems(point);
    ComPtr<CVideoItem> hovered = HitTestSelection(point);

    const SIZE client = ClientSize();
    m_gesture.handle = 0;
    m_gesture.resizeHandle = 0;
    INT handleCode = -1;
    if (const auto at = haldor::scenes::GesturePoint(point, client)) {
        const float mx = 10.0f / static_cast<float>(client.cx);
        const float my = 10.0f / static_cast<float>(client.cy);
        for (const ComPtr<CVideoItem>& item : sorted) {
            handleCode = HitTestItemHandle(item.Get(), at->x, at->y, mx, my);
            if (handleCode >= 0) {
                hovered = item;
                hit.Reset();
                break;
            }
        }
        if (handleCode < 0 && hit && hit.Get() != m_tutorialItem.Get()) {
            handleCode = HitTestItemHandle(hit.Get(), at->x, at->y, mx, my);
            if (handleCode >= 0) {
                hovered.Reset();
            }
        }
    }
    if (handleCode >= 0) {
        m_gesture.handle = 1;
        m_gesture.handleCode = handleCode;
        m_gesture.resizeHandle = 1;
        m_handleCursor = m_cursors[local::kResizeCursors + static_cast<size_t>(handleCode)];
        if (m_owner->m_settings.m_viewport.allowSourceCrop != 0 && !local::IsGroup(hovered.Get()) &&
            !local::IsGroup(hit.Get()) && local::IsAltDown()) {
            // The crop cursors have no pictures here; the arrow stands in for them.
            HCURSOR crop = m_cursors[local::kCropCursors + static_cast<size_t>(handleCode)];
            m_handleCursor = crop != nullptr ? crop : m_cursors[0];
        }
    }

    if (hit.Get() != m_highlightedItem.Get()) {
        if (m_highlightedItem) {
            ForwardCapturedInput(WM_MOUSELEAVE, 0, 0);
            ForwardInputToItem(m_highlightedItem.Get(), WM_KILLFOCUS, 0, 0);
        }
        SetHighlightedItem(hit.Get());
        notified = true;
        if (hit) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
            TrackMouseEvent(&track);
        }
    }
    if (m_highlightedItem) {
        ForwardCapturedInput(WM_MOUSEMOVE, keyFlags, haldor::controls::LParamFromPoint(point));
        ForwardInputToItem(m_highlightedItem.Get(), WM_SETFOCUS, 0, 0);
    }
    m_hoveredSelectedItem = hovered;

    if (m_owner->m_settings.m_highlightSources != 0 && m_highlightedItem &&
        m_highlightedItem.Get() != m_tutorialItem.Get()) {
        const INT state = m_gesture.handle != 0 && m_gesture.resizeHandle != 0 ? 2 : 1;
        if (m_highlightedItem->highlightMarks[0] != state) {
            m_highlightedItem->SetHighlight(state);
            if (m_shownScene) {
                m_shownScene->NotifyChanged();
            }
            notified = true;
        }
    }

    POINT screen{};
    GetCursorPos(&screen);
    if (GetSafeHwnd() != nullptr && ::WindowFromPoint(screen) == GetSafeHwnd()) {
        SetCursor(m_gesture.handle != 0 ? m_handleCursor : m_cursors[0]);
    }
    if (hadSnap && !notified && m_shownScene) {
        m_shownScene->NotifyChanged();
    }
}

void CVideoDlg::OnLButtonDown(UINT keyFlags, POINT point) {
    namespace local = preview_pointer;
    SetFocus();
    m_gesture.pressed = 1;
    bool selectionChanged = false;
    CVideoItem* highlighted = m_highlightedItem.Get();
    const bool ctrl = (keyFlags & MK_CONTROL) != 0;
    if (highlighted != nullptr && highlighted != m_tutorialItem.Get() &&
        !local::IsSelected(m_selection, highlighted) && (!m_hoveredSelectedItem || ctrl)) {
        if (ctrl) {
            AddToSelection(highlighted);
        } else {
            SelectSingleItem(highlighted);
        }
        m_hoveredSelectedItem = highlighted;
        selectionChanged = true;
    }
    const bool noHoveredSelected = !m_hoveredSelectedItem;
    const ComPtr<CVideoItem> item =
        m_hoveredSelectedItem ? m_hoveredSelectedItem : m_highlightedItem;
    if (!item) {
        if (!m_selection.empty()) {
            SelectSingleItem(nullptr);
        }
        return;
    }

    const bool shift = (keyFlags & MK_SHIFT) != 0;
    const bool handle = m_gesture.handle != 0;
    // A switched-off setting leaves no mode of an earlier gesture behind.
    m_gesture.rotateMode = kRotateOff;
    if (m_owner->m_settings.m_viewport.allowSourceRotate != 0 && !handle && shift) {
        m_gesture.rotateMode = ctrl ? kRotateAxisLocked : kRotateFree;
    }
    m_gesture.crop = m_owner->m_settings.m_viewport.allowSourceCrop != 0 &&
                             m_gesture.resizeHandle != 0 && !local::IsGroup(item.Get()) &&
                             local::IsAltDown()
                         ? 1
                         : 0;

    const bool plainMove = m_gesture.rotateMode == kRotateOff && !handle && m_gesture.crop == 0;
    const bool lockedSelection =
        item == m_hoveredSelectedItem && plainMove &&
        std::any_of(m_selection.begin(), m_selection.end(),
                    [](const ComPtr<CVideoItem>& entry) { return entry && entry->lockmove != 0; });
    if (item->lockmove != 0 || lockedSelection) {
        m_gesture.lockedPress = 1;
        m_gesture.changed = selectionChanged ? 1 : 0;
        m_gesture.press = point;
    } else {
        if (m_gesture.resizeHandle != 0 && m_gesture.rotateMode == kRotateOff) {
            // Resizing and cropping start from what is on screen.
            ItemPropChangeGuard notice(item.Get(), u"prop:pos");
            item->SetEffectiveRect(item->GetEffectiveRectEx());
            item->UpdateRender();
            item->SetHighlight(1);
            if (m_shownScene) {
                m_shownScene->NotifyChanged();
            }
        }
        StartGesture(*item, selectionChanged, noHoveredSelected, point);
    }

    const bool editing = m_dragging != 0 && (m_gesture.rotateMode != kRotateOff ||
                                             m_gesture.crop != 0 || m_gesture.handle != 0);
    if (!editing) {
        ForwardCapturedInput(WM_LBUTTONDOWN, keyFlags, haldor::controls::LParamFromPoint(point));
        if (item.Get() == m_tutorialItem.Get() && !m_selection.empty()) {
            SelectSingleItem(nullptr);
        }
    }
}

void CVideoDlg::StartGesture(CVideoItem& item, bool selectionChanged, bool noHoveredSelected,
                             POINT point) {
    m_gesture.axisLock = 0;
    m_dragging = 1;
    m_gesture.changed = selectionChanged ? 1 : 0;
    m_gesture.clickedUnselected = noHoveredSelected ? 1 : 0;
    m_gesture.press = point;
    m_gesture.startRect = GetItemEffectiveRect(&item);
    INT outputWidth = 0;
    INT outputHeight = 0;
    item.GetOutputSize(outputWidth, outputHeight);
    m_gesture.startPixelWidth =
        (m_gesture.startRect.right - m_gesture.startRect.left) * static_cast<float>(outputWidth);
    m_gesture.startPixelHeight =
        (m_gesture.startRect.bottom - m_gesture.startRect.top) * static_cast<float>(outputHeight);
    m_gesture.startCrop = item.GetCrop().Get();
    m_gesture.startRotateX = item.GetRotateX();
    m_gesture.startRotateY = item.GetRotateY();

    CVideoPlaceConfig* shown = m_shownScene.Get();
    std::vector<ComPtr<CVideoItem>> moved = MovedSet();
    std::vector<const CVideoPlaceConfig*> carried;
    for (const ComPtr<CVideoItem>& entry : moved) {
        if (!entry || shown == nullptr) {
            continue;
        }
        if (entry->scene != nullptr && entry->scene != shown) {
            if (CVideoItem* group =
                    const_cast<CVideoItem*>(shown->FindSceneSourceItemFor(*entry->scene))) {
                group->UpdateRender();
                shown->NotifyChanged();
            }
        } else if (const CVideoPlaceConfig* nested = entry->GetGroupScene()) {
            carried.push_back(nested);
        }
    }
    // A group carries its content: its items do not move a second time.
    std::erase_if(moved, [&carried](const ComPtr<CVideoItem>& entry) {
        return !entry || std::find(carried.begin(), carried.end(), entry->scene) != carried.end();
    });
    m_gesture.starts.clear();
    for (const ComPtr<CVideoItem>& entry : moved) {
        const RectF rect = GetItemEffectiveRect(entry.Get());
        m_gesture.starts[entry.Get()] = GestureStartRecord{entry, rect, rect};
    }
    SetCapture();
    PostSceneChangeByUser(u"begin");
}

std::vector<ComPtr<CVideoItem>> CVideoDlg::MovedSet() const {
    if (m_gesture.clickedUnselected != 0) {
        return m_highlightedItem ? std::vector<ComPtr<CVideoItem>>{m_highlightedItem}
                                 : std::vector<ComPtr<CVideoItem>>{};
    }
    return m_selection;
}

CVideoItem* CVideoDlg::GestureItem() const {
    return m_gesture.clickedUnselected != 0 ? m_highlightedItem.Get() : m_hoveredSelectedItem.Get();
}

void CVideoDlg::PostSceneChangeByUser(const WCHAR* phase) {
    const WCHAR* type = m_gesture.rotateMode != kRotateOff ? u"rotate"
                        : m_gesture.crop != 0              ? u"crop"
                        : m_gesture.handle != 0            ? u"resize"
                                                           : u"move";
    CString sceneId;
    const CVideoPlaceConfig* scene = m_shownScene.Get();
    if (m_view->m_currentSceneRef.number != SceneRef::kNone && scene != nullptr &&
        !scene->placeholder) {
        GuidToString(sceneId, scene->id);
    }
    CString text;
    text.Format(u"view:%u&sceneid:%s&scene:%s&type:%s", static_cast<UINT>(m_view->m_number),
                sceneId.GetString(), FormatSceneRefText(m_view->m_currentSceneRef).GetString(),
                type);
    m_owner->m_appEventQueue.PostAppOnEvent(u"OnSceneChangeByUser", phase, text.GetString());
}

void CVideoDlg::EndDrag(UINT keyFlags, POINT point) {
    namespace local = preview_pointer;
    if ((m_inputFlags & 1) != 0) {
        ForwardCapturedInput(WM_LBUTTONUP, keyFlags, haldor::controls::LParamFromPoint(point));
    }
    // Only a press of this window has click semantics: a replay when the scene changes under a
    // still mouse selects nothing.
    CVideoItem* highlighted = m_highlightedItem.Get();
    if (m_gesture.pressed != 0 && m_gesture.changed == 0 && highlighted != nullptr &&
        highlighted != m_tutorialItem.Get()) {
        if ((keyFlags & MK_CONTROL) == 0) {
            SelectSingleItem(highlighted);
        } else if (local::IsSelected(m_selection, highlighted)) {
            RemoveFromSelection(highlighted);
        } else {
            AddToSelection(highlighted);
        }
    }
    if (m_dragging != 0) {
        PostSceneChangeByUser(u"end");
    }
    m_dragging = 0;
    m_gesture.lockedPress = 0;
    m_gesture.pressed = 0;
    m_gesture.starts.clear();
    HoverAt(keyFlags, point);
    ReleaseCaptureWhenIdle();
}

void CVideoDlg::ReleaseCaptureWhenIdle() {
    if (m_inputFlags == 0 && m_dragging == 0 && GetSafeHwnd() != nullptr &&
        ::GetCapture() == GetSafeHwnd()) {
        ::ReleaseCapture();
    }
}

void CVideoDlg::OnLButtonDblClk(UINT keyFlags, POINT point) {
    namespace local = preview_pointer;
    if (!m_highlightedItem) {
        return;
    }
    SetFocus();
    ForwardCapturedInput(WM_LBUTTONDBLCLK, keyFlags, haldor::controls::LParamFromPoint(point));
    const ComPtr<CVideoItem> item = m_highlightedItem;
    if (item->lockmove != 0 || (keyFlags & MK_SHIFT) == 0) {
        return;
    }
    {
        ItemPropChangeGuard rotateZ(item.Get(), u"prop:rotate_z");
        ItemPropChangeGuard rotateY(item.Get(), u"prop:rotate_y");
        ItemPropChangeGuard rotateX(item.Get(), u"prop:rotate_x");
        ItemPropChangeGuard position(item.Get(), u"prop:pos");
        const bool group = local::IsGroup(item.Get());
        if (group) {
            item->UpdateSceneSourceRects();
        }
        item->GetRotateZ() = 0;
        item->GetRotateY() = 0;
        item->GetRotateX() = 0;
        if (group) {
            item->UnmapSceneSourceRects();
        }
        item->UpdateRender();
    }
    if (m_shownScene) {
        m_shownScene->NotifyChanged();
    }
}

BOOL CVideoDlg::OnSetCursorMessage(UINT hitTest) {
    if (hitTest != HTCLIENT) {
        return FALSE;
    }
    SetCursor(m_gesture.handle != 0 ? m_handleCursor : m_cursors[0]);
    return TRUE;
}
