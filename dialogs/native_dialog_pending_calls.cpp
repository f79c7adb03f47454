#include "dialogs/native_dialog_pending_calls.h"

#include "dialogs/props_dlg.h"

void ShowAddCameraMenu(CPropsDlg&, const ItemAddRequest&, const POINT*, UINT) {}
void AddMediaFile(CPropsDlg&, const ItemAddRequest&, const WCHAR*) {}
void AddLiveStream(CPropsDlg&, const ItemAddRequest&, const WCHAR*) {}
void ShowAddGameMenu(CPropsDlg&, const ItemAddRequest&, const POINT*, UINT, INT) {}
