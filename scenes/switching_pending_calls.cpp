#include "scenes/switching_pending_calls.h"

#include "app/main_dialog.h"

// Views have no scene panel yet: there is no list to empty and nothing to lay out.
void ClearScenePanelSourceList(CHaldorView&) {}
void LayoutScenePanel(CHaldorView&) {}
