// What the main dialog's menu asks of the presentation and of view 0's scene that they do not
// answer yet. Each does what the scenes hold today, so each caller keeps its one call and only
// this file changes when the scenes take the question over.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CVideoItem;
struct ScreenSelection;

// A new presentation, or one read from a file, in place of the current one: the sources, views
// and scene panels must be rebuilt with it, which the scenes cannot do yet, so the presentation
// stays as it is (E_NOTIMPL).
HRESULT NewPresentation(CHaldorDlg& dialog);
HRESULT LoadPresentationFromFile(CHaldorDlg& dialog, const CString& path);
// Writes the presentation to `path` as a presentation file.
HRESULT SavePresentationToFile(CHaldorDlg& dialog, const CString& path);

// Adds an item to view 0's current scene as a user's add request from `origin`: of source kind
// `sourceKind` with `sourceText` (and `name` when not null), or of the picked screen region.
// Items are not made from a request yet: none is added and the answer is none.
CVideoItem* AddItemToProgramView(CHaldorDlg& dialog, INT sourceKind, const WCHAR* name,
                                 const WCHAR* sourceText, const WCHAR* origin);
CVideoItem* AddScreenRegionToProgramView(CHaldorDlg& dialog, const ScreenSelection& selection,
                                         const WCHAR* origin);
