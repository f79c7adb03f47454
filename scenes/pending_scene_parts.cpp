// Placeholder bodies of the scene, view and render declarations while they are being written;
// each block goes as its owner lands. This file disappears when the last block does.
#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation.h"
#include "scenes/scene_config.h"
#include "scenes/scene_use_ref.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_transition.h"


// ==== BLOCK switching ====
HRESULT CHaldorDlg::LoadSceneInView(UINT, INT, const WCHAR*, INT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SwapViewScenes(UINT, UINT, const WCHAR*, INT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SaveViewSourceStates(UINT, INT) { return E_NOTIMPL; }
// ==== END switching ====
