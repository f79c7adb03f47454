// Forwards a page's or plug-in's call of a "Host" function of the shell page to the main dialog's
// host context; the answer comes back later through `callback`.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

class CHaldorDlg;
struct IZorvicScriptDllContext;

// E_UNEXPECTED while the main dialog has no host context; else what the context's Call answered.
// The call runs with no lock held, so the host context may be replaced meanwhile.
HRESULT CallHostContext(CHaldorDlg& mainDialog, const WCHAR* function, const WCHAR* const* texts,
                        UINT count, IZorvicScriptDllContext* callback);
