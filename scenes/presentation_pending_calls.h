// What the main dialog's menu asks of the presentation and of view 0's scene that they do not
// answer yet. Each does what the scenes hold today, so each caller keeps its one call and only
// this file changes when the scenes take the question over.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// A new presentation, or one read from a file, in place of the current one: the sources, views
// and scene panels must be rebuilt with it, which the scenes cannot do yet, so the presentation
// stays as it is (E_NOTIMPL).
HRESULT NewPresentation(CHaldorDlg& dialog);
HRESULT LoadPresentationFromFile(CHaldorDlg& dialog, const CString& path);
// Writes the presentation to `path` as a presentation file.
HRESULT SavePresentationToFile(CHaldorDlg& dialog, const CString& path);
