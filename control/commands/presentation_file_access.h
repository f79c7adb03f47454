// Which presentation files a caller below full trust may load and save: only presentation files
// in the per-user presentations folder. A page of a script group could otherwise read any file
// the user can read into the presentation, and overwrite any file the user can write.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The per-user folder that presentation files of callers below full trust live in, as a model
// path ending in '/'; empty when there is no per-user folder.
CString UserPresentationsFolder();

// Whether a caller at `level` may load from or save to `path`: full trust reaches every path;
// below it the path, once "." and ".." are resolved, must name a ".HPres" file (any letter case)
// inside UserPresentationsFolder(), and not be a link there.
bool MayAccessPresentationFile(const CString& path, UINT level);

class CHaldorDlg;

// Loads a presentation (CHaldorDlg::LoadPresentation) for a caller at `level`: a document ("<"
// first) whatever the level, a file only where MayAccessPresentationFile allows it
// (E_ACCESSDENIED otherwise).
HRESULT LoadPresentationAtLevel(CHaldorDlg& dialog, const CString& text, UINT level);
