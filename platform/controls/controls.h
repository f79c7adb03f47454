// The common controls as headless window classes: buttons, statics, edits, combo boxes, scroll
// bars, list views, trackbars and tooltips, with image lists and icons.
//
// Each control is an ordinary window of the window system whose procedure keeps the control's
// model as the window's state, and tells its parent about changes with real messages:
// WM_COMMAND (BN_*, EN_*, CBN_*, STN_*), WM_NOTIFY (LVN_*, NM_*), WM_HSCROLL / WM_VSCROLL and
// WM_DRAWITEM. A control's messages, like every window's, are handled on the thread that made
// it. Bad indices and null pointers are answered with the platform's failure values.
#pragma once

#include "platform/base/types.h"
#include "platform/controls/button_messages.h"
#include "platform/controls/combo_box_messages.h"
#include "platform/controls/common_notifications.h"
#include "platform/controls/edit_messages.h"
#include "platform/controls/icons.h"
#include "platform/controls/image_list.h"
#include "platform/controls/list_view_messages.h"
#include "platform/controls/scroll_bar_messages.h"
#include "platform/controls/static_messages.h"
#include "platform/controls/tooltip_messages.h"
#include "platform/controls/trackbar_messages.h"

// Class names.
inline constexpr LPCWSTR WC_BUTTON = u"Button";
inline constexpr LPCWSTR WC_STATIC = u"Static";
inline constexpr LPCWSTR WC_EDIT = u"Edit";
inline constexpr LPCWSTR WC_COMBOBOX = u"ComboBox";
inline constexpr LPCWSTR WC_SCROLLBAR = u"ScrollBar";
inline constexpr LPCWSTR WC_LISTVIEW = u"SysListView32";
inline constexpr LPCWSTR TRACKBAR_CLASS = u"msctls_trackbar32";
inline constexpr LPCWSTR TOOLTIPS_CLASS = u"tooltips_class32";

// Registers every control class once per process; later calls do nothing. TRUE when the
// classes are registered.
BOOL RegisterControlClasses();

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;

// Registers the control classes (all of them, whatever dwICC asks for). FALSE for a null
// structure or a wrong dwSize.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
