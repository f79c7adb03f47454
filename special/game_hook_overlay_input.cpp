#include "special/game_hook_overlay_input.h"

#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "dialogs/fake_cursor.h"
#include "platform/clock/clock.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "special/haldor_overlay_layer.h"
#include "special/hook_input_packing.h"

namespace {

LPARAM PackPoint(LONG x, LONG y) {
    return static_cast<LPARAM>(
        static_cast<LONG>((static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(x) & 0xFFFF)));
}

// One overlay slot as read under the lock: the overlay object and its layers in map order.
struct SlotSnapshot {
    ComPtr<CHaldorOverlayLayer> overlay;
    std::vector<ComPtr<CHaldorOverlayLayer>> layers;
};

// The fake cursor's tip: its window's top-left corner and its cursor's scaled hot spot.
POINT FakeCursorTip(CFakeCursor& fakeCursor) {
    RECT window{};
    ::GetWindowRect(fakeCursor.m_hWnd, &window);
    const POINT hotSpot = fakeCursor.ScaledHotSpot();
    return POINT{window.left + hotSpot.x, window.top + hotSpot.y};
}

// Moves the fake cursor by the mouse's movement, kept on the monitors; the new tip.
POINT MoveFakeCursor(CFakeCursor& fakeCursor, LPARAM lParam) {
    POINT tip = FakeCursorTip(fakeCursor);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const POINT delta{static_cast<SHORT>(LOWORD(lParam)) - cursor.x,
                      static_cast<SHORT>(HIWORD(lParam)) - cursor.y};
    MONITORINFO held{};
    held.cbSize = sizeof(held);
    const bool measured =
        ::GetMonitorInfoW(::MonitorFromPoint(tip, MONITOR_DEFAULTTONEAREST), &held) != FALSE;
    tip.x += delta.x;
    tip.y += delta.y;
    if (measured && ::MonitorFromPoint(tip, MONITOR_DEFAULTTONULL) == nullptr) {
        tip.x = std::clamp(tip.x, held.rcMonitor.left, held.rcMonitor.right - 1);
        tip.y = std::clamp(tip.y, held.rcMonitor.top, held.rcMonitor.bottom - 1);
    }
    fakeCursor.MoveHotSpotTo(tip);
    return tip;
}

// The layer of `slot` the event goes to, and its point, when any visible one under it is hit.
struct Choice {
    CHaldorOverlayLayer* target = nullptr;
    LPARAM lParam = 0;
    bool hit = false;
    INT order = 0;
};

Choice ChooseLayer(const SlotSnapshot& slot, UINT message, LPARAM lParam, HWND controlWindow) {
    Choice chosen;
    for (const ComPtr<CHaldorOverlayLayer>& layer : slot.layers) {
        if (!layer->m_browser || !layer->m_componentLayer) {
            continue;
        }
        INT visible = 0;
        INT order = 0;
        if (FAILED(layer->m_componentLayer->GetVisible(&visible)) || visible == 0 ||
            FAILED(layer->m_componentLayer->GetOrder(&order))) {
            continue;
        }
        LPARAM point = lParam;
        if (HitTestOverlayEntry(*layer, message, point, controlWindow) &&
            (chosen.target == nullptr || order > chosen.order)) {
            chosen = Choice{layer.Get(), point, true, order};
        }
    }
    return chosen;
}

void Deliver(ICefBrowser& browser, DWORD time, UINT message, WPARAM wParam, LPARAM lParam) {
    // What the page does with it is its own.
    browser.SendInput(time, message, wParam, lParam, 0);
}

// The event for one slot's pages.
void RouteToSlot(CHaldorDlg& dialog, const SlotSnapshot& slot, HWND controlWindow,
                 DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam) {
    CHaldorOverlayLayer& overlay = *slot.overlay;
    if (!overlay.m_browser || !overlay.m_component) {
        return;
    }
    LPARAM overlayPoint = lParam;
    const bool overlayHit = HitTestOverlayEntry(overlay, message, overlayPoint, controlWindow);
    Choice choice = ChooseLayer(slot, message, lParam, controlWindow);
    if (choice.target == nullptr) {
        choice = Choice{&overlay, overlayPoint, overlayHit, 0};
    }
    CHaldorOverlayLayer& target = *choice.target;
    const ComPtr<ICefBrowser> browser = target.m_browser;
    if (message == WM_MOUSEMOVE) {
        const float rate = dialog.m_settings.m_sourceMouseEventRate;
        const DWORD now = GetTickCount();
        // Unsigned differences: the tick count's wrap does not matter.
        if (target.m_movedBefore != 0 && rate >= 1.0f &&
            now - target.m_lastMoveTick < static_cast<DWORD>(1000.0f / rate)) {
            return;
        }
        target.m_lastMoveTick = now;
        target.m_movedBefore = 1;
        if (overlay.m_hoveredBrowser && overlay.m_hoveredBrowser != browser) {
            const ComPtr<ICefBrowser> left = std::move(overlay.m_hoveredBrowser);
            Deliver(*left, GetTickCount(), WM_KILLFOCUS, 0, 0);
        }
        if (choice.hit) {
            if (!browser) {
                return;
            }
            if (!overlay.m_hoveredBrowser) {
                Deliver(*browser, GetTickCount(), WM_SETFOCUS, 0, 0);
                overlay.m_hoveredBrowser = browser;
            }
        }
    }
    if (browser) {
        Deliver(*browser, messageTime, message, wParam, choice.lParam);
    }
}

}  // namespace

bool HitTestOverlayEntry(CHaldorOverlayLayer& entry, UINT message, LPARAM& lParam,
                         HWND controlWindow) {
    if (!IsMouseMessage(message)) {
        return true;
    }
    LONG x = static_cast<SHORT>(LOWORD(lParam));
    LONG y = static_cast<SHORT>(HIWORD(lParam));
    ComPtr<IZorvicOverlaySizeProvider> size;
    if (entry.m_component) {
        entry.m_component->ConvertPoint(0, &x, &y, controlWindow);
        entry.m_component->GetSizeProvider(size.GetAddressOf());
    } else if (entry.m_componentLayer) {
        entry.m_componentLayer->ConvertPoint(0, &x, &y, controlWindow);
        entry.m_componentLayer->GetSizeProvider(size.GetAddressOf());
    }
    lParam = PackPoint(x, y);
    LONG width = 0;
    LONG height = 0;
    if (!size || FAILED(size->GetSize(&width, &height)) || width == 0 || height == 0) {
        return true;
    }
    return x >= 0 && y >= 0 && x < width && y < height;
}

void RouteInputToOverlays(CHaldorDlg& dialog, HWND controlWindow, DWORD controlMode,
                          DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam) {
    CFakeCursor* fakeCursor = nullptr;
    SlotSnapshot slots[OverlayWindows::kPageCount];
    {
        CAutoLock lock(&dialog.m_overlayWindows.lock);
        fakeCursor = dialog.m_overlayWindows.fakeCursor.get();
        for (int i = 0; i < OverlayWindows::kPageCount; ++i) {
            slots[i].overlay = dialog.m_overlayWindows.pages[i];
            if (slots[i].overlay) {
                for (const auto& [name, layer] : slots[i].overlay->m_layers) {
                    slots[i].layers.push_back(layer);
                }
            }
        }
    }
    // The fake cursor window lives as long as the dialog once made.
    if (controlMode == 1 && fakeCursor != nullptr && fakeCursor->m_hWnd != nullptr &&
        IsMouseMessage(message)) {
        const POINT tip = message == WM_MOUSEMOVE ? MoveFakeCursor(*fakeCursor, lParam)
                                                  : FakeCursorTip(*fakeCursor);
        lParam = PackPoint(tip.x, tip.y);
    }
    for (const SlotSnapshot& slot : slots) {
        if (slot.overlay) {
            RouteToSlot(dialog, slot, controlWindow, messageTime, message, wParam, lParam);
        }
    }
}
