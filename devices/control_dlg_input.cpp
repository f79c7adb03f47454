// What the control dialog does with its buttons, sliders, timer and mouse: every change goes to
// the item at the dialog's trust level, and the dialog hides itself once the pointer left it.
#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "devices/control_dlg.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/controls/controls.h"
#include "platform/controls/scroll_bar_messages.h"
#include "platform/mfc/menu.h"
#include "platform/text/cstring.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/drag_gestures.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace control_dlg_input {

namespace ids = control_dlg_ids;

// How a slider's thumb position becomes the item's value.
enum class SliderMapping { kNegated, kFromTop };

struct SliderProperty {
    int id;
    const WCHAR* name;
    SliderMapping mapping;
};

// Vertical trackbars have their minimum at the top: negating (or counting down from 255) puts
// the largest value there.
constexpr SliderProperty kSliderProperties[] = {
    {ids::kBrightness, u"prop:cc_brightness", SliderMapping::kNegated},
    {ids::kContrast, u"prop:cc_contrast", SliderMapping::kNegated},
    {ids::kHue, u"prop:cc_hue", SliderMapping::kNegated},
    {ids::kSaturation, u"prop:cc_saturation", SliderMapping::kNegated},
    {ids::kOpacity, u"prop:alpha", SliderMapping::kFromTop},
    {ids::kChromaHue, u"prop:key_chromahue", SliderMapping::kNegated},
    {ids::kChromaRange, u"prop:key_chromarang", SliderMapping::kFromTop},
    {ids::kChromaBrightness, u"prop:key_chromabr", SliderMapping::kFromTop},
};

void SetItemInt(CVideoItem* item, const WCHAR* name, int value) {
    CString text;
    text.Format(u"%d", value);
    AccessItemProperty(item, name, text, false, kControlDlgOrigin);
}

void SetItemFlag(CVideoItem* item, const WCHAR* name, bool on) {
    SetItemProperty(item, name, on ? u"1" : u"0", kControlDlgOrigin);
}

// The Sync menu's entries are numbered from 2.
constexpr UINT kFirstSyncEntry = 2;

// Whether `window` is `dialog` or one of its children.
bool IsDialogOrChild(HWND dialog, HWND window) {
    return window != nullptr && (window == dialog || IsChild(dialog, window));
}

}  // namespace control_dlg_input

BOOL CControlDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    namespace ids = control_dlg_ids;
    using control_dlg_input::SetItemFlag;
    const int id = LOWORD(wParam);
    if (!m_item) {
        return CDialog::OnCommand(wParam, lParam);
    }
    CVideoItem* item = m_item.Get();
    switch (id) {
        case ids::kMute:
            SwapButtons(m_unmute, m_mute);
            SetItemFlag(item, u"prop:mute", true);
            return TRUE;
        case ids::kUnmute:
            SwapButtons(m_mute, m_unmute);
            SetItemFlag(item, u"prop:mute", false);
            return TRUE;
        case ids::kPlay:
        case ids::kPause:
        case ids::kStop:
            OnPlayback(id);
            return TRUE;
        case ids::kRaise:
            SetItemProperty(item, u"prop:zorder", u"+", kControlDlgOrigin);
            return TRUE;
        case ids::kLower:
            SetItemProperty(item, u"prop:zorder", u"-", kControlDlgOrigin);
            return TRUE;
        case ids::kLockMove:
            SetItemFlag(item, u"prop:lockmove", m_lockMove.GetCheckState() != 0);
            return TRUE;
        case ids::kKeepAspect:
            SetItemFlag(item, u"prop:keep_ar", m_keepAspect.GetCheckState() != 0);
            return TRUE;
        case ids::kSync:
            OnSync();
            return TRUE;
        case ids::kConfigure:
            OnConfigure();
            return TRUE;
        case ids::kChromaKey:
            SetItemFlag(item, u"prop:key_chromakey", m_chromaKey.GetCheck() != 0);
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

void CControlDlg::OnPlayback(int id) {
    CVideoSource* source = m_item->source.Get();
    CVideoSync* group = source != nullptr ? source->syncGroup.Get() : nullptr;
    if (group == nullptr) {
        return;
    }
    if (id == control_dlg_ids::kPlay) {
        if (!group->IsRunning()) {
            group->RunAll();
            SwapButtons(m_pause, m_play);
        }
        return;
    }
    group->PauseAll();
    if (id == control_dlg_ids::kStop) {
        group->Seek(0);
    }
    SwapButtons(m_play, m_pause);
}

void CControlDlg::OnSync() {
    CVideoSource* source = m_item->source.Get();
    if (source == nullptr) {
        return;
    }
    if (m_sync.GetCheckState() != 0) {
        source->AttachSync(nullptr);
        ShowSyncState();
        return;
    }
    // One entry per distinct group of the shown scene's media sources, the source's own left out.
    std::vector<ComPtr<CVideoSync>> groups;
    CVideoPlaceConfig* scene = m_owner != nullptr ? m_owner->m_shownScene.Get() : nullptr;
    if (scene != nullptr) {
        for (const ComPtr<CVideoItem>& entry : scene->items) {
            CVideoSource* other = entry ? entry->source.Get() : nullptr;
            if (other == nullptr || other->playable == 0 || !other->syncGroup ||
                other->syncGroup == source->syncGroup ||
                std::find(groups.begin(), groups.end(), other->syncGroup) != groups.end()) {
                continue;
            }
            groups.push_back(other->syncGroup);
        }
    }
    CMenu menu;
    menu.CreatePopupMenu();
    for (std::size_t k = 0; k < groups.size(); ++k) {
        CString name;
        groups[k]->GetFirstSourceName(name);
        menu.AppendMenu(MF_STRING, k + control_dlg_input::kFirstSyncEntry, name.GetString());
    }
    RECT button{};
    m_sync.GetWindowRect(&button);
    CHaldorDlg* mainDialog = m_owner != nullptr ? m_owner->m_owner : nullptr;
    m_pinned = 1;
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(
        TPM_RETURNCMD, button.left, button.bottom,
        CWnd::FromHandle(mainDialog != nullptr ? mainDialog->GetSafeHwnd() : nullptr)));
    m_pinned = 0;
    if (chosen >= control_dlg_input::kFirstSyncEntry &&
        chosen - control_dlg_input::kFirstSyncEntry < groups.size()) {
        source->AttachSync(groups[chosen - control_dlg_input::kFirstSyncEntry].Get());
    }
    ShowSyncState();
}

void CControlDlg::OnSliderScroll(HWND slider, WORD code, int position) {
    using control_dlg_input::SetItemInt;
    const int id = ::GetDlgCtrlID(slider);
    if (id == control_dlg_ids::kPosition) {
        if (code == SB_ENDSCROLL) {
            m_dragging = 0;
        }
    }
    if (code != SB_THUMBTRACK || !m_item) {
        return;
    }
    CVideoItem* item = m_item.Get();
    if (id == control_dlg_ids::kPosition) {
        m_dragging = 1;
        CVideoSource* source = item->source.Get();
        if (source == nullptr || source->type != 1 || !source->syncGroup) {
            return;
        }
        CString text;
        text.Format(u"%lld",
                    static_cast<long long>(position * source->syncGroup->GetDuration() / 1000));
        AccessItemProperty(item, u"sync:position", text, false, kControlDlgOrigin);
        return;
    }
    if (id == control_dlg_ids::kVolume) {
        SetItemInt(item, u"prop:volume", position);
        return;
    }
    for (const auto& slider : control_dlg_input::kSliderProperties) {
        if (slider.id == id) {
            const bool negated = slider.mapping == control_dlg_input::SliderMapping::kNegated;
            SetItemInt(item, slider.name, negated ? -position : 255 - position);
            return;
        }
    }
}

void CControlDlg::OnTimerTick() {
    const HWND self = GetSafeHwnd();
    POINT cursor{};
    CWnd* capture = CWnd::GetCapture();
    if (IsWindowVisible() && m_pinned == 0 && GetCursorPos(&cursor) &&
        !control_dlg_input::IsDialogOrChild(
            self, capture != nullptr ? capture->GetSafeHwnd() : nullptr) &&
        !control_dlg_input::IsDialogOrChild(self, WindowFromPoint(cursor))) {
        m_item = nullptr;
        if (m_owner != nullptr && m_owner->m_owner != nullptr) {
            m_owner->m_owner->UpdateSceneConfig();
        }
        ShowWindow(SW_HIDE);
    }
    UpdatePositionSlider();
}

void CControlDlg::RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_toolTip.GetSafeHwnd() == nullptr) {
        return;
    }
    MSG relayed{GetSafeHwnd(),
                message,
                wParam,
                lParam,
                0,
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}};
    m_toolTip.RelayEvent(&relayed);
}

LRESULT CControlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL:
            OnSliderScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                           static_cast<short>(HIWORD(wParam)));
            break;
        case WM_TIMER:
            if (wParam == kControlDlgTimer) {
                OnTimerTick();
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            RelayToToolTip(message, wParam, lParam);
            if (m_trackingMouse == 0) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof(track);
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = GetSafeHwnd();
                if (TrackMouseEvent(&track)) {
                    m_trackingMouse = 1;
                }
            }
            break;
        case WM_MOUSELEAVE:
            RelayToToolTip(message, wParam, lParam);
            m_trackingMouse = 0;
            break;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(
                ControlBrush(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (OnSliderCustomDraw(reinterpret_cast<NMHDR*>(lParam), &result)) {
                return result;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            // The body drags the dialog as a caption would.
            PostMessageW(GetSafeHwnd(), WM_NCLBUTTONDOWN, HTCAPTION, lParam);
            return 0;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
