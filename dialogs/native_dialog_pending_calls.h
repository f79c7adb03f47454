// What the main dialog's menu and shortcuts ask of the native scene panel, in the form it has
// until the panel's source list takes it over. Each caller keeps its one call; only
// this file changes as they come.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

class CPropsDlg;

// ---- The scene panel's remove, settings and order actions. The panel has no source list
// actions yet, so each removes, opens or moves nothing. ----

// Will remove the selected rows of the source list from the scene. S_FALSE: nothing selected.
HRESULT RemoveSelectedSources(CPropsDlg& panel);
// Will open the settings of the one selected row's item. S_FALSE: not exactly one selected.
HRESULT OpenSelectedSourceSettings(CPropsDlg& panel);
// Will move the selected rows one place up or down and give the scene their order. S_FALSE:
// nothing selected.
HRESULT MoveSelectedSourcesUp(CPropsDlg& panel);
HRESULT MoveSelectedSourcesDown(CPropsDlg& panel);
