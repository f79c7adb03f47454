// What the automation object asks of the external render workspaces, which do not exist yet:
// copies of a view, scene, item or source drawn where a client asks. The automation object keeps
// its one call, and only this file changes when they come.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CDuplicationCtx;
class CHaldorDlg;

// A copy of the picture `description` names ("dupworkspace:1,640,360&hwnd:...", in lower case),
// handed out as a new duplication context. The external workspaces will parse the description,
// make the copy's scene object and register the context with the duplicated item or source;
// until then no copy can be made: E_NOTIMPL, with no context.
HRESULT CreateExternalWorkspace(CHaldorDlg& dialog, const CString& description,
                                CDuplicationCtx** context);
