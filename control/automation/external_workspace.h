// Copies of the program's pictures drawn where automation clients and pages ask: a view's
// workspace (with or without the watermark), a scene, a scene item or the source behind an item,
// at the size they choose, into a window or a shared texture of theirs or only into a scene
// object they read. The copy lives as long as the duplication context handed out for it.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

class CDuplicationCtx;
class CHaldorDlg;

// The copy `description` names (workspace_description.h), handed out as a new context in
// `*context` with a reference. E_POINTER without a slot; E_INVALIDARG for a malformed
// description, a size outside the picture limits, an item or view that does not exist or a
// negative index; E_FAIL for a missing scene; E_UNEXPECTED for a context without its internal
// part; otherwise the failure of the part that refused (the render engine, the remix copy).
// Nothing is kept on failure.
HRESULT CreateExternalWorkspace(CHaldorDlg& dialog, const CString& description,
                                CDuplicationCtx** context);
