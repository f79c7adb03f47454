// The per-source control dialog of a preview window: playback, volume, stacking, locks, colour
// correction, opacity and chroma key of the item the user asked settings for. It lives inside
// the preview window, which is its owner, shows it beside the item and hands it the item. Every
// change goes to the item through the item property road at the dialog's trust level.
#pragma once

#include <map>
#include <vector>

#include "dialogs/button_skin.h"
#include "dialogs/simple_slider_ctrl.h"
#include "dialogs/slider_vol.h"
#include "dialogs/tool_tip_target.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/button.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/slider_ctrl.h"
#include "platform/mfc/static_ctrl.h"
#include "platform/mfc/tool_tip_ctrl.h"

class CVideoDlg;
class CVideoItem;
class CVideoSource;
class CVideoSync;

// The control dialog's template.
constexpr UINT kControlDlgTemplate = 132;

// The control ids of the control dialog's template.
namespace control_dlg_ids {
inline constexpr int kPosition = 1008;
inline constexpr int kVolume = 1009;
inline constexpr int kMute = 1010;
inline constexpr int kUnmute = 1011;
inline constexpr int kPlay = 1012;
inline constexpr int kPause = 1013;
inline constexpr int kStop = 1014;
inline constexpr int kBrightness = 1015;
inline constexpr int kHue = 1016;
inline constexpr int kContrast = 1017;
inline constexpr int kSaturation = 1018;
inline constexpr int kRaise = 1019;
inline constexpr int kLower = 1020;
inline constexpr int kLockMove = 1021;
inline constexpr int kKeepAspect = 1022;
inline constexpr int kSync = 1023;
inline constexpr int kSourceName = 1025;
inline constexpr int kSyncLabel = 1026;
inline constexpr int kConfigure = 1033;
inline constexpr int kOpacity = 1034;
inline constexpr int kChromaKey = 1036;
inline constexpr int kChromaHue = 1038;
inline constexpr int kChromaRange = 1039;
inline constexpr int kChromaBrightness = 1041;
}  // namespace control_dlg_ids

// The trust level of every change the dialog makes.
inline constexpr UINT kControlDlgOrigin = 255;
// The dialog's timer: auto-hide and the position slider.
inline constexpr UINT_PTR kControlDlgTimer = 100;
inline constexpr UINT kControlDlgTimerPeriodMs = 100;

// Registers template 132 with its controls.
void RegisterControlDialogTemplate();

class CControlDlg : public CDialog {
public:
    // Out of line: the members' destructors need the item class, which this header only names.
    explicit CControlDlg(CVideoDlg* owner);
    ~CControlDlg() override;

    // Places the overlaid buttons, sets the slider ranges, starts the timer and makes the
    // tooltip.
    BOOL OnInitDialog() override;

    // The item whose settings the dialog shows becomes `item` (none for no item); the dialog
    // refreshes.
    void SetCurrentItem(CVideoItem* item);
    // Fills every control from the item. 0, or 1 without an item.
    int Refresh();
    // Moves the position slider to the playback position of the item's sync group. 0, or 1 when
    // the item plays no local media file through its group, or while its thumb is dragged.
    int UpdatePositionSlider();

    CVideoDlg* m_owner;         // not counted: the preview window holds this dialog
    ComPtr<CVideoItem> m_item;  // the item whose settings the dialog shows; none for none
    int m_dragging = 0;         // the position thumb is being dragged
    int m_pinned = 0;           // a pop-up menu of the dialog is open: no auto-hide
    int m_trackingMouse = 0;    // leave tracking was requested

    CStatic m_sourceName;
    CStatic m_syncLabel;
    CSliderCtrl m_position;
    CSliderVol m_volume;
    CButtonSkin m_mute;
    CButtonSkin m_unmute;
    CButtonSkin m_play;
    CButtonSkin m_pause;
    CButtonSkin m_stop;
    CButtonSkin m_lockMove;
    CButtonSkin m_keepAspect;
    CButtonSkin m_raise;
    CButtonSkin m_lower;
    CButtonSkin m_sync;
    CButtonSkin m_configure;
    CSliderCtrl m_brightness;
    CSliderCtrl m_contrast;
    CSliderCtrl m_hue;
    CSliderCtrl m_saturation;
    CSimpleSliderCtrl m_opacity;
    CButton m_chromaKey;
    CSliderCtrl m_chromaHue;
    CSimpleSliderCtrl m_chromaRange;
    CSimpleSliderCtrl m_chromaBrightness;

    // The controls that take a tooltip, by control id, and the tooltip control they register in.
    std::map<INT, IToolTipCtrl*> m_toolTipControls;  // not owned: the dialog's own controls
    CToolTipCtrl m_toolTip;

    // The icons the dialog loaded for its buttons and slider labels, and its brushes by colour;
    // the dialog frees both as it goes.
    std::vector<HICON> m_icons;
    std::map<COLORREF, HBRUSH> m_brushes;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Gives the buttons their colour sets and icons (the icon buttons lose their captions), and
    // the slider labels their icons.
    void ApplyLook();
    HICON LoadDialogIcon(WORD resource);
    // The brush a control (or the dialog itself) paints its background with; the text colours
    // go on `dc`.
    HBRUSH ControlBrush(HWND control, HDC dc);
    HBRUSH Brush(COLORREF colour);
    // The sliders draw no focus rectangle: clears the focus from a slider's custom draw. False
    // for any other notice.
    static bool OnSliderCustomDraw(NMHDR* header, LRESULT* result);
    // Sends a scroll of `slider` at `position` to the item (only thumb drags set values).
    void OnSliderScroll(HWND slider, WORD code, int position);
    // Play, pause and stop of the item's sync group.
    void OnPlayback(int id);
    // Shows `shown` and hides `hidden`: the pairs placed over one another.
    static void SwapButtons(CWnd& shown, CWnd& hidden);
    // The sync label and button as the item's source stands in its group.
    void ShowSyncState();
    // The item's sync group when its source plays a local media file through it; none otherwise.
    CVideoSync* PlaybackGroup() const;
    // The dialog's own mouse moves and leaves, for the tooltip.
    void RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam);
    // Hides the dialog when the pointer left it and no menu is open.
    void OnTimerTick();
    // The Configure button's caption and state for the item's source.
    void ShowConfigureButton(const CVideoSource& source);
    // Detaches the item's source from its group, or offers the groups of the shown scene's
    // other media sources to join.
    void OnSync();
    // Opens the configuration of the item's source: a screen's video page, or a menu of the
    // pages its device graph offers and then the chosen page.
    void OnConfigure();
};
