// "SceneActivate" (a scene reference; answers "token:<id>" or "result:<code>") and
// "SceneDeactivate" (a token; answers "result:<code>"), queued and answered in the calling frame.
#pragma once

#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call.h"
#include "platform/base/hresult.h"

HRESULT SceneActivate(PageCall& call, bool activate);
HRESULT RunSceneActivationRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request);
