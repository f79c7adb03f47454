// What the main dialog's menu and shortcuts ask of the native scene panel, in the form it has
// until the panel's source list and add menus take it over. Each caller keeps its one call; only
// this file changes as they come.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

class CPropsDlg;
struct ItemAddRequest;

// ---- The scene panel's add actions; `request` says how a new item enters the scene and is
// announced. The panel has no add menus yet, so each adds nothing. ----

// Will pop up the capture devices at `point` (none: the main dialog's client origin) with the
// extra menu `flags`, and add the chosen one to the panel's scene.
void ShowAddCameraMenu(CPropsDlg& panel, const ItemAddRequest& request, const POINT* point,
                       UINT flags);
// Will add the media file `path`, or ask for one when there is none.
void AddMediaFile(CPropsDlg& panel, const ItemAddRequest& request, const WCHAR* path);
// Will add the stream address `url` ("rtmp://" or "dsrtmp://"), or ask for one when there is
// none.
void AddLiveStream(CPropsDlg& panel, const ItemAddRequest& request, const WCHAR* url);
// Will pop up the running games as ShowAddCameraMenu pops up the devices, and add the chosen
// one, following the active game with `trackActive`.
void ShowAddGameMenu(CPropsDlg& panel, const ItemAddRequest& request, const POINT* point,
                     UINT flags, INT trackActive);
