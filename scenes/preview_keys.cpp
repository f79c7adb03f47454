// The preview's keys: copy and paste, delete, refresh, nudging with the arrows, sizing with the
// digits, Escape. With "viewhotkeys" on the preview carries a command out itself; with it off it
// only describes the command to the page ("OnHotkeyEvent"), which decides.
#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/item_creation.h"
#include "items/item_event_notice.h"
#include "items/item_properties.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/keyboard_layout.h"
#include "scenes/haldor_view.h"
#include "scenes/preview_geometry.h"
#include "scenes/preview_input_forwarding.h"
#include "scenes/video_dlg.h"
#include "sources/source_presentation.h"

namespace preview_keys {

constexpr UINT kF5 = 0x74;
constexpr UINT kImeChar = 0x0286;  // a character from an input method
constexpr UINT kShiftMask = 1;
constexpr UINT kCtrlMask = 2;
constexpr UINT kAltMask = 4;

UINT ModifierMask() {
    UINT mask = 0;
    if (GetKeyState(VK_SHIFT) < 0) {
        mask |= kShiftMask;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        mask |= kCtrlMask;
    }
    if (GetKeyState(VK_MENU) < 0) {
        mask |= kAltMask;
    }
    return mask;
}

bool IsKeyMessage(UINT message) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case kImeChar:
            return true;
        default:
            return false;
    }
}

CString BracedId(const CVideoItem& item) {
    CString text;
    GuidToString(text, item.id);
    return text;
}

// The scale a digit key sizes the item to: 1 to 9, 10 for 0, 1 for the key left of 1; 0 for
// other keys.
INT DigitScale(UINT key) {
    if (key >= '1' && key <= '9') {
        return static_cast<INT>(key - '0');
    }
    if (key == '0') {
        return 10;
    }
    return key == VK_OEM_3 ? 1 : 0;
}

}  // namespace preview_keys

BOOL CVideoDlg::PreTranslateMessage(MSG* msg) {
    namespace local = preview_keys;
    if (msg != nullptr && msg->hwnd == GetSafeHwnd()) {
        if (local::IsKeyMessage(msg->message) && m_selection.size() == 1) {
            const bool taken = ForwardInputToItem(m_selection.front().Get(), msg->message,
                                                  msg->wParam, msg->lParam) != 0;
            // What the item's content types is not also a command of the preview: Delete,
            // an arrow or a digit would remove, move or resize the item being typed into.
            // Escape still leaves the selection.
            if (msg->message == WM_KEYDOWN) {
                m_keyTakenByItem = taken && msg->wParam != VK_ESCAPE;
            }
        } else if (msg->message == WM_MOUSELEAVE && m_dragging == 0 && m_inputFlags == 0) {
            ForwardCapturedInput(WM_MOUSELEAVE, msg->wParam, msg->lParam);
            if (m_highlightedItem) {
                ForwardInputToItem(m_highlightedItem.Get(), WM_KILLFOCUS, 0, 0);
            }
            SetHighlightedItem(nullptr);
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CVideoDlg::FireHotkey(const CString& command) {
    CString text;
    text.Format(u"view:%u,hotkey:%s", static_cast<UINT>(m_view->m_number), command.GetString());
    m_owner->m_appEventQueue.PostAppOnEvent(u"OnHotkeyEvent", text.GetString(), nullptr);
}

void CVideoDlg::OnKeyDown(UINT key) {
    namespace local = preview_keys;
    const bool takenByItem = m_keyTakenByItem;
    m_keyTakenByItem = false;
    const UINT mask = local::ModifierMask();
    const bool itself = m_owner->m_settings.m_viewHotKeys != 0;
    if (key == VK_CONTROL) {
        if (m_dragging == 0) {
            UpdateDragAtCursor();
        }
        return;
    }
    if (key == VK_ESCAPE) {
        if (!m_selection.empty()) {
            SelectSingleItem(nullptr);
        }
        UpdateDragAtCursor();
        return;
    }
    if (takenByItem) {
        return;
    }
    if (key == 'C' && mask == local::kCtrlMask) {
        if (!itself) {
            FireHotkey(u"copy");
            return;
        }
        if (m_owner->m_itemClipboardFormat == 0) {
            return;
        }
        std::vector<ComPtr<CVideoItem>> sorted = m_selection;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ComPtr<CVideoItem>& a, const ComPtr<CVideoItem>& b) {
                             return a->zorder < b->zorder;
                         });
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (FAILED(SetItemProperty(sorted[i].Get(), i == 0 ? u"copy" : u"copy+", u"", 255))) {
                break;
            }
        }
        return;
    }
    if (key == 'V' &&
        (mask == local::kCtrlMask || mask == (local::kCtrlMask | local::kShiftMask))) {
        const bool link = mask == local::kCtrlMask;
        if (!itself) {
            FireHotkey(link ? u"paste_link" : u"paste_clone");
        } else if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
            scene->PasteFromClipboard(u"user_paste", nullptr, link ? 1 : 0);
        }
        return;
    }
    if (key == VK_DELETE) {
        if (m_dragging != 0 || m_inputFlags != 0) {
            return;
        }
        if (itself) {
            DeleteSelection();
        } else {
            for (const ComPtr<CVideoItem>& item : m_selection) {
                FireHotkey(u"delete,id:" + local::BracedId(*item));
            }
        }
        return;
    }
    if (key == local::kF5) {
        for (const ComPtr<CVideoItem>& item : std::vector<ComPtr<CVideoItem>>(m_selection)) {
            if (itself) {
                CString value;
                AccessItemProperty(item.Get(), u"refresh", value, false, 255);
            } else {
                FireHotkey(u"refresh,id:" + local::BracedId(*item));
            }
        }
        return;
    }
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
        const INT step = mask == local::kShiftMask ? 1 : mask == 0 ? 10 : 0;
        bool blocked = false;
        NudgeSelection(key, step, blocked);
        if (blocked && (key == VK_LEFT || key == VK_RIGHT)) {
            StepSlides(key);
        }
        return;
    }
    if (local::DigitScale(key) != 0) {
        SizeSelectedItem(key);
    }
}

void CVideoDlg::DeleteSelection() {
    for (const ComPtr<CVideoItem>& item : std::vector<ComPtr<CVideoItem>>(m_selection)) {
        AnnounceItemRemoval(m_owner->m_appEventQueue, *item);
        SceneRemoveItem(item->scene, item.Get());
    }
    m_owner->UpdateSceneConfig();
}

void CVideoDlg::NudgeSelection(UINT key, INT step, bool& blocked) {
    namespace local = preview_keys;
    blocked = false;
    const SIZE client = ClientSize();
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    const LONG size = horizontal ? client.cx : client.cy;
    if (m_selection.empty() || size <= 0) {
        return;
    }
    const float sign = key == VK_LEFT || key == VK_UP ? -1.0f : 1.0f;
    float d = sign * static_cast<float>(step) / static_cast<float>(size);
    std::vector<RectF> rects;
    for (const ComPtr<CVideoItem>& item : m_selection) {
        if (item->lockmove != 0) {
            blocked = true;
            return;
        }
        const RectF r = GetItemEffectiveRect(item.Get());
        rects.push_back(r);
        // The item's centre stays on the canvas; the most constrained item limits all.
        const float start = horizontal ? r.left : r.top;
        const float extent = horizontal ? r.right - r.left : r.bottom - r.top;
        const float placed = std::clamp(start + d, -extent / 2, 1 + extent / 2 - extent);
        const float allowed = placed - start;
        d = d > 0 ? std::max(std::min(d, allowed), 0.0f) : std::max(d, std::min(allowed, 0.0f));
    }
    const WCHAR* direction = key == VK_LEFT    ? u"left"
                             : key == VK_UP    ? u"up"
                             : key == VK_RIGHT ? u"right"
                                               : u"down";
    const bool itself = m_owner->m_settings.m_viewHotKeys != 0;
    for (size_t i = 0; i < m_selection.size(); ++i) {
        CVideoItem& item = *m_selection[i];
        RectF r = rects[i];
        if (horizontal) {
            r.left += d;
            r.right += d;
        } else {
            r.top += d;
            r.bottom += d;
        }
        r = RoundRectToDecimals(r, 6);
        if (itself) {
            SetItemViewRect(item, r);
            item.UpdateRender();
            if (item.scene != nullptr) {
                item.scene->NotifyChanged();
            }
        } else {
            CString command;
            command.Format(u"move,id:%s,dir:%s,newpos:%s", local::BracedId(item).GetString(),
                           direction, haldor::items::props::RectText(r).GetString());
            FireHotkey(command);
        }
    }
    if (itself && m_shownScene) {
        m_shownScene->NotifyChanged();
    }
}

void CVideoDlg::StepSlides(UINT key) {
    if (m_selection.size() != 1 || m_selection.front()->lockmove == 0 ||
        !m_selection.front()->source) {
        return;
    }
    SendSlideShowCommand(*m_selection.front()->source,
                         key == VK_LEFT ? u"PrevSlide" : u"NextSlide");
}

void CVideoDlg::SizeSelectedItem(UINT key) {
    namespace local = preview_keys;
    if (m_selection.size() != 1 || m_selection.front()->lockmove != 0) {
        return;
    }
    const ComPtr<CVideoItem> item = m_selection.front();
    const INT scale = local::DigitScale(key);
    RectF r = GetItemEffectiveRect(item.Get());
    r.right = r.left + 1.0f / static_cast<float>(scale);
    r.bottom = r.top + 1.0f / static_cast<float>(scale);
    const auto shift = [](float& low, float& high, float by) {
        low += by;
        high += by;
    };
    if (r.left < 0) {
        shift(r.left, r.right, -r.left);
    }
    if (r.top < 0) {
        shift(r.top, r.bottom, -r.top);
    }
    if (r.right > 1) {
        shift(r.left, r.right, 1 - r.right);
    }
    if (r.bottom > 1) {
        shift(r.top, r.bottom, 1 - r.bottom);
    }
    r = RoundRectToDecimals(r, 6);
    if (m_owner->m_settings.m_viewHotKeys != 0) {
        SetItemViewRect(*item, r);
        item->UpdateRender();
        if (item->scene != nullptr) {
            item->scene->NotifyChanged();
        }
        if (m_shownScene) {
            m_shownScene->NotifyChanged();
        }
        return;
    }
    RectF nested = r;
    CVideoPlaceConfig* shown = m_shownScene.Get();
    if (shown != nullptr && item->scene != nullptr && item->scene != shown) {
        if (const CVideoItem* group = shown->FindSceneSourceItemFor(*item->scene)) {
            const_cast<CVideoItem*>(group)->MapRectToNestedScene(nested);
        }
    }
    CString command;
    command.Format(u"size,id:%s,scale:%d,newpos:%s", local::BracedId(*item).GetString(), scale,
                   haldor::items::props::RectText(nested).GetString());
    FireHotkey(command);
}
