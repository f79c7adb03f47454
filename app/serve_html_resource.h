// The main dialog's answer to the resource requests of its HTML pages.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// The resource at `url` for a page of trust level `level`: for an address starting with "html:"
// the main dialog's property of that whole key, read at the page's level, so that a page learns
// no more through a request than it could ask for; for any other address the inline markup
// served there (CHaldorDlg::GetHtmlContent). Both are "text/html". Only these stores are read,
// never a file, so no address reaches outside them. The property's failure for an "html:"
// address; E_FAIL when nothing is served there (`content` empty).
HRESULT ServeHtmlResourceText(CHaldorDlg& mainDialog, const CString& url, UINT level,
                              CString& mimeType, CString& content);
