// Mouse and key input for interactive items: a button pressed on an item's live content keeps
// sending to it until released; the middle and right buttons and the wheels of the preview.
#include "scenes/preview_input_forwarding.h"

#include <algorithm>
#include <cstdlib>

#include "app/main_dialog.h"
#include "engines/browser/browser_component.h"
#include "items/video_item.h"
#include "platform/controls/control_window.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "scenes/video_dlg.h"

namespace preview_input_forwarding {

bool IsRightButton(UINT message) {
    return message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK;
}

// The forwarded-button bit a delivered press sets.
DWORD PressBit(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            return 4;
        default:
            return 0;
    }
}

// The bit a release clears, delivered or not.
DWORD ReleaseBit(UINT message) {
    switch (message) {
        case WM_LBUTTONUP:
            return 1;
        case WM_RBUTTONUP:
            return 2;
        case WM_MBUTTONUP:
            return 4;
        default:
            return 0;
    }
}

bool TakesRightClicks(const CVideoItem* item) {
    return item != nullptr && item->source && item->source->BrowserRightClick != 0;
}

}  // namespace preview_input_forwarding

INT ForwardInputToItem(CVideoItem* item, UINT message, WPARAM wParam, LPARAM lParam) {
    if (item == nullptr || !item->source || item->source->BrowserInteraction == 0) {
        return 0;
    }
    const ComPtr<CVideoSource> source = item->source;
    source->FindWebBrowserWindow();
    const DWORD time = static_cast<DWORD>(GetMessageTime());
    if (ICefBrowser* receiver = item->GetInputReceiver()) {
        receiver->SendInput(time, message, wParam, lParam, 0);
        return 1;
    }
    if (source->browser) {
        source->browser->SendInput(time, message, wParam, lParam, 0);
        return 1;
    }
    if (source->window != nullptr) {
        if (!preview_input_forwarding::IsRightButton(message)) {
            SendMessageW(source->window, message, wParam, lParam);
        }
        return 1;
    }
    return 0;
}

bool CVideoDlg::ForwardCapturedInput(UINT message, WPARAM wParam, LPARAM lParam) {
    namespace local = preview_input_forwarding;
    const bool mouse =
        (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL) || message == WM_MOUSEHWHEEL;
    if (!mouse && message != WM_MOUSELEAVE) {
        return false;
    }
    ComPtr<CVideoItem> target = m_captureItem           ? m_captureItem
                                : m_hoveredSelectedItem ? m_hoveredSelectedItem
                                                        : m_highlightedItem;
    if (message == WM_MOUSELEAVE) {
        ForwardInputToItem(target.Get(), message, wParam, lParam);
        return true;
    }
    if (target) {
        POINT point = haldor::controls::PointFromLParam(lParam);
        if ((message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) && GetSafeHwnd() != nullptr) {
            ScreenToClient(&point);
        }
        if (GetItemPixelRect(target.Get(), point) != 0 &&
            (message != WM_MOUSEMOVE ||
             target->source->AcceptMouseMove(m_owner->m_settings.m_sourceMouseEventRate) != 0) &&
            ForwardInputToItem(target.Get(), message, wParam,
                               haldor::controls::LParamFromPoint(point)) != 0) {
            const DWORD bit = local::PressBit(message);
            if (bit != 0) {
                m_inputFlags |= bit;
                SetCapture();
            }
        }
    }
    m_inputFlags &= ~local::ReleaseBit(message);
    DropCaptureItemWhenReleased();
    if (m_inputFlags != 0) {
        m_captureItem = target;
    }
    return true;
}

void CVideoDlg::DropCaptureItemWhenReleased() {
    if (m_inputFlags == 0) {
        m_captureItem.Reset();
    }
}

void CVideoDlg::OnOtherButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
    SetFocus();
    const bool middle = message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
    if (m_highlightedItem &&
        (middle || preview_input_forwarding::TakesRightClicks(m_highlightedItem.Get()))) {
        ForwardCapturedInput(message, wParam, lParam);
    }
}

void CVideoDlg::OnOtherButtonUp(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool middle = message == WM_MBUTTONUP;
    const DWORD bit = middle ? 4 : 2;
    bool forwarded = false;
    if ((m_inputFlags & bit) != 0 &&
        (middle || preview_input_forwarding::TakesRightClicks(m_highlightedItem.Get()))) {
        ForwardCapturedInput(message, wParam, lParam);
        ReleaseCaptureWhenIdle();
        forwarded = true;
    }
    // A right click that went to the item's content is the content's; any other opens the
    // item's settings.
    CVideoItem* item = m_highlightedItem.Get();
    if (middle || forwarded || m_dragging != 0 || m_inputFlags != 0 || item == nullptr ||
        item == m_tutorialItem.Get() || m_owner->m_settings.m_viewport.showSourceProperties == 0) {
        return;
    }
    const ComPtr<CVideoItem> held(item);
    const bool selected =
        std::any_of(m_selection.begin(), m_selection.end(),
                    [item](const ComPtr<CVideoItem>& entry) { return entry.Get() == item; });
    if (!selected) {
        SelectSingleItem(item);
    }
    POINT screen{};
    GetCursorPos(&screen);
    ShowSourceSettings(item, 0, screen.x, screen.y);
}

void CVideoDlg::OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) {
    ForwardCapturedInput(message, wParam, lParam);
    if (message != WM_MOUSEWHEEL || m_dragging != 0 ||
        (LOWORD(static_cast<DWORD_PTR>(wParam)) & MK_CONTROL) == 0 || !m_highlightedItem) {
        return;
    }
    // Ctrl+wheel walks through the items stacked under the mouse, up towards the top.
    const INT steps = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / WHEEL_DELTA;
    POINT point = haldor::controls::PointFromLParam(lParam);
    if (GetSafeHwnd() != nullptr) {
        ScreenToClient(&point);
    }
    ComPtr<CVideoItem> current = m_highlightedItem;
    for (INT i = 0; i < std::abs(steps); ++i) {
        ComPtr<CVideoItem> next = FindWheelTarget(point, current.Get(), steps > 0);
        if (!next) {
            break;
        }
        current = next;
    }
    if (current.Get() != m_highlightedItem.Get()) {
        SetHighlightedItem(current.Get());
        if (current) {
            m_wheelPick = 1;
        }
        UpdateDragAtCursor();
    }
}
