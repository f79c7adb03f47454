#include "devices/control_dlg.h"

#include <algorithm>
#include <initializer_list>

#include "dialogs/dialog_tool_tip.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/controls/icons.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/data_exchange.h"
#include "platform/text/number_parse.h"
#include "sources/video_source.h"

namespace control_dlg_fill {

namespace ids = control_dlg_ids;

// The item's value of `name` as a number; 0 when it cannot be read.
int ReadItemInt(CVideoItem* item, const WCHAR* name) {
    CString value;
    if (FAILED(AccessItemProperty(item, name, value, true, kControlDlgOrigin))) {
        return 0;
    }
    return static_cast<int>(ParseLong(value.GetString(), 10));
}

constexpr const WCHAR* kUnsyncedLabel = u"Sync with another Media Source";

}  // namespace control_dlg_fill

CControlDlg::CControlDlg(CVideoDlg* owner) : CDialog(kControlDlgTemplate), m_owner(owner) {}

CControlDlg::~CControlDlg() {
    for (HICON icon : m_icons) {
        DestroyIcon(icon);
    }
    for (const auto& [colour, brush] : m_brushes) {
        DeleteObject(brush);
    }
}

void CControlDlg::DoDataExchange(CDataExchange* dx) {
    namespace ids = control_dlg_ids;
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, ids::kSourceName, m_sourceName);
    DDX_Control(dx, ids::kSyncLabel, m_syncLabel);
    DDX_Control(dx, ids::kPosition, m_position);
    DDX_Control(dx, ids::kVolume, m_volume);
    DDX_Control(dx, ids::kMute, m_mute);
    DDX_Control(dx, ids::kUnmute, m_unmute);
    DDX_Control(dx, ids::kPlay, m_play);
    DDX_Control(dx, ids::kPause, m_pause);
    DDX_Control(dx, ids::kStop, m_stop);
    DDX_Control(dx, ids::kLockMove, m_lockMove);
    DDX_Control(dx, ids::kKeepAspect, m_keepAspect);
    DDX_Control(dx, ids::kRaise, m_raise);
    DDX_Control(dx, ids::kLower, m_lower);
    DDX_Control(dx, ids::kSync, m_sync);
    DDX_Control(dx, ids::kConfigure, m_configure);
    DDX_Control(dx, ids::kBrightness, m_brightness);
    DDX_Control(dx, ids::kContrast, m_contrast);
    DDX_Control(dx, ids::kHue, m_hue);
    DDX_Control(dx, ids::kSaturation, m_saturation);
    DDX_Control(dx, ids::kOpacity, m_opacity);
    DDX_Control(dx, ids::kChromaKey, m_chromaKey);
    DDX_Control(dx, ids::kChromaHue, m_chromaHue);
    DDX_Control(dx, ids::kChromaRange, m_chromaRange);
    DDX_Control(dx, ids::kChromaBrightness, m_chromaBrightness);
}

BOOL CControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The pause and unmute buttons stand where play and mute stand; one of each pair shows.
    RECT rect{};
    m_play.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_pause.MoveWindow(rect, FALSE);
    m_pause.ShowWindow(SW_HIDE);
    m_mute.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_unmute.MoveWindow(rect, FALSE);
    m_unmute.ShowWindow(SW_HIDE);
    ApplyLook();

    m_position.SetRange(0, 1000);
    m_volume.SetRange(0, 100, FALSE);
    m_brightness.SetRange(-100, 100);
    m_contrast.SetRange(-100, 100);
    m_hue.SetRange(-180, 180);
    m_saturation.SetRange(-100, 100);
    m_opacity.SetRange(0, 255);
    m_opacity.SetPos(0);
    m_chromaHue.SetRange(-180, 180);
    m_chromaRange.SetRange(0, 255);
    m_chromaBrightness.SetRange(0, 255);
    SetTimer(kControlDlgTimer, kControlDlgTimerPeriodMs);

    haldor::CreateDialogToolTip(m_toolTip, *this);
    const struct {
        int id;
        IToolTipCtrl* control;
        const WCHAR* text;
    } tips[] = {
        {control_dlg_ids::kVolume, &m_volume, u"Volume"},
        {control_dlg_ids::kMute, &m_mute, u"Mute"},
        {control_dlg_ids::kUnmute, &m_unmute, u"Unmute"},
        {control_dlg_ids::kPlay, &m_play, u"Play"},
        {control_dlg_ids::kPause, &m_pause, u"Pause"},
        {control_dlg_ids::kStop, &m_stop, u"Stop"},
        {control_dlg_ids::kLockMove, &m_lockMove, u"Lock position and size"},
        {control_dlg_ids::kKeepAspect, &m_keepAspect, u"Keep aspect ratio"},
        {control_dlg_ids::kRaise, &m_raise, u"Move up"},
        {control_dlg_ids::kLower, &m_lower, u"Move down"},
        {control_dlg_ids::kSync, &m_sync, u"Synchronise playback"},
        {control_dlg_ids::kConfigure, &m_configure, u"Configure the source"},
    };
    for (const auto& tip : tips) {
        tip.control->SetToolTip(&m_toolTip, tip.text);
        m_toolTipControls[tip.id] = tip.control;
    }
    return TRUE;
}

void CControlDlg::SetCurrentItem(CVideoItem* item) {
    m_item = item;
    Refresh();
}

void CControlDlg::SwapButtons(CWnd& shown, CWnd& hidden) {
    hidden.ShowWindow(SW_HIDE);
    shown.ShowWindow(SW_SHOW);
}

CVideoSync* CControlDlg::PlaybackGroup() const {
    if (!m_item || !m_item->source || m_item->source->playable == 0) {
        return nullptr;
    }
    return m_item->source->syncGroup.Get();
}

void CControlDlg::ShowSyncState() {
    CVideoSync* group = PlaybackGroup();
    if (group != nullptr && group->GetCount() > 1) {
        CString first;
        group->GetFirstSourceName(first);
        m_syncLabel.SetWindowText(first.GetString());
        m_sync.SetCheckState(1, TRUE);
        m_sync.SetWindowText(u"Unsync");
        return;
    }
    m_syncLabel.SetWindowText(control_dlg_fill::kUnsyncedLabel);
    m_sync.SetCheckState(0, TRUE);
    m_sync.SetWindowText(u"Sync");
}

int CControlDlg::Refresh() {
    using control_dlg_fill::ReadItemInt;
    const BOOL enabled = m_item ? TRUE : FALSE;
    for (CWnd* control : std::initializer_list<CWnd*>{&m_position,
                                                      &m_volume,
                                                      &m_mute,
                                                      &m_unmute,
                                                      &m_play,
                                                      &m_pause,
                                                      &m_stop,
                                                      &m_lockMove,
                                                      &m_keepAspect,
                                                      &m_raise,
                                                      &m_lower,
                                                      &m_sync,
                                                      &m_syncLabel,
                                                      &m_configure,
                                                      &m_brightness,
                                                      &m_contrast,
                                                      &m_hue,
                                                      &m_saturation,
                                                      &m_opacity,
                                                      &m_chromaKey,
                                                      &m_chromaHue,
                                                      &m_chromaRange,
                                                      &m_chromaBrightness}) {
        control->EnableWindow(enabled);
    }
    m_sourceName.SetWindowText(u"");
    SwapButtons(m_mute, m_unmute);
    SwapButtons(m_play, m_pause);
    m_syncLabel.SetWindowText(control_dlg_fill::kUnsyncedLabel);
    m_sync.SetCheckState(0, TRUE);
    m_sync.SetWindowText(u"Sync");
    if (!m_item) {
        return 1;
    }
    m_position.SetPos(0);
    CVideoSource* source = m_item->source.Get();
    m_configure.EnableWindow(FALSE);
    if (source != nullptr) {
        ShowConfigureButton(*source);
        m_sourceName.SetWindowText(source->name.GetString());
        m_volume.SetPos(source->volume);
        if (source->mute != 0) {
            SwapButtons(m_unmute, m_mute);
        }
    }
    if (PlaybackGroup() != nullptr) {
        ShowSyncState();
    } else {
        for (CWnd* control : std::initializer_list<CWnd*>{&m_position, &m_play, &m_pause, &m_stop,
                                                          &m_syncLabel, &m_sync}) {
            control->EnableWindow(FALSE);
        }
    }
    if (source != nullptr && source->syncGroup && source->syncGroup->IsRunning()) {
        SwapButtons(m_pause, m_play);
    }
    m_lockMove.SetCheckState(ReadItemInt(m_item.Get(), u"prop:lockmove") != 0 ? 1 : 0, TRUE);
    m_keepAspect.SetCheckState(ReadItemInt(m_item.Get(), u"prop:keep_ar") != 0 ? 1 : 0, TRUE);
    m_brightness.SetPos(-ReadItemInt(m_item.Get(), u"prop:cc_brightness"));
    m_contrast.SetPos(-ReadItemInt(m_item.Get(), u"prop:cc_contrast"));
    m_hue.SetPos(-ReadItemInt(m_item.Get(), u"prop:cc_hue"));
    m_saturation.SetPos(-ReadItemInt(m_item.Get(), u"prop:cc_saturation"));
    m_opacity.SetPos(255 - ReadItemInt(m_item.Get(), u"prop:alpha"));
    m_chromaKey.SetCheck(ReadItemInt(m_item.Get(), u"prop:key_chromakey") != 0 ? 1 : 0);
    m_chromaHue.SetPos(-ReadItemInt(m_item.Get(), u"prop:key_chromahue"));
    m_chromaRange.SetPos(255 - ReadItemInt(m_item.Get(), u"prop:key_chromarang"));
    m_chromaBrightness.SetPos(255 - ReadItemInt(m_item.Get(), u"prop:key_chromabr"));
    UpdatePositionSlider();
    return 0;
}

int CControlDlg::UpdatePositionSlider() {
    if (!m_item || !m_item->source || !m_item->source->HasPlaybackSync() || m_dragging != 0) {
        return 1;
    }
    CVideoSync* group = m_item->source->syncGroup.Get();
    const INT64 time = group->GetGraphTime();
    const INT64 duration = group->GetDuration();
    if (duration > 0) {
        const INT64 position = std::clamp<INT64>(time * 1000 / duration, 0, 1000);
        m_position.SetPos(static_cast<int>(position));
    }
    return 0;
}
