// What the main dialog's menu and shortcuts ask of the native scene panel and the small asking
// dialogs, in the form they have until the native dialogs take them over. Each caller keeps its
// one call; only this file changes as they come.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

class CPropsDlg;
class CWnd;

// ---- The scene panel's add and remove actions; `origin` is the add request's origin text.
// The panel has no source list or add menus yet, so each adds or removes nothing. ----

// Will pop up the capture devices and add the chosen one to the panel's scene.
void ShowAddCameraMenu(CPropsDlg& panel, const WCHAR* origin);
// Will ask for a media file and add it.
void AddMediaFile(CPropsDlg& panel, const WCHAR* origin);
// Will ask for a stream address ("rtmp://" or "dsrtmp://") and add it.
void AddLiveStream(CPropsDlg& panel, const WCHAR* origin);
// Will pop up the running games and add the chosen one.
void ShowAddGameMenu(CPropsDlg& panel, const WCHAR* origin);
// Will remove the selected rows of the source list from the scene. S_FALSE: nothing selected.
HRESULT RemoveSelectedSources(CPropsDlg& panel);

// ---- The panel's layout for its view's layout modes ("viewlayout:", "viewlayoutpresets:"):
// the panel has no layout engine yet, so its controls stay where its template puts them; the
// scene buttons' states and captions are brought up to date, as the layout's last step does. ----
void LayoutPanelControls(CPropsDlg& panel);

// ---- Asking dialogs, modal on `owner`; each answers whether the user confirmed. ----

// A caption and one text, as given and as left by the user.
bool AskForText(CWnd* owner, const CString& caption, CString& text);
// The output size, preset and as chosen; a field that is not a number reads as 0.
bool AskForVideoSize(CWnd* owner, DWORD& width, DWORD& height);
// The frame time in 100 ns units, preset and as chosen.
bool AskForFrameTime(CWnd* owner, INT64& frameTime);
// A window or region of the desktop picked by the user.
struct ScreenSelection {
    HWND window = nullptr;
    RECT rect{};
    BOOL clientArea = 0;
    CString desktop;
};
// The desktop picker is not built yet: nothing is picked and the answer is false.
bool AskForScreenRegion(CWnd* owner, ScreenSelection& selection);
void ShowAboutDialog(CWnd* owner);
