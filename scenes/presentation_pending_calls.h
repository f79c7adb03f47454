// The presentation operations as the menu and the property keys call them; each forwards to the
// main dialog's operation of the same purpose.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// CHaldorDlg::NewPresentation.
HRESULT NewPresentation(CHaldorDlg& dialog);
// CHaldorDlg::LoadPresentation: `path` is a document ("<" first) or a file path, optionally with
// "|" and a base folder; a text or file that cannot be read answers its failure.
HRESULT LoadPresentationFromFile(CHaldorDlg& dialog, const CString& path);
// CHaldorDlg::SavePresentation: a failed write is answered and the old file stays whole.
HRESULT SavePresentationToFile(CHaldorDlg& dialog, const CString& path);
