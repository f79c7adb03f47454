// A user's adds from the main dialog's menu: items made in the current scene of view 0, the
// program view.
#pragma once

#include "platform/base/types.h"

class CHaldorDlg;
class CVideoItem;
class CScreenSelDlg;

// Adds an item of source kind `sourceKind` with `sourceText` (named `name` when not null) to
// view 0's current scene as a user's add from `origin`. The new item, which the scene holds;
// none when there is no such scene or the item could not be made.
CVideoItem* AddItemToProgramView(CHaldorDlg& dialog, INT sourceKind, const WCHAR* name,
                                 const WCHAR* sourceText, const WCHAR* origin);
// The same for a screen source of the region, window or monitor the picker's user picked.
CVideoItem* AddScreenRegionToProgramView(CHaldorDlg& dialog, const CScreenSelDlg& picked,
                                         const WCHAR* origin);
