// Where a page call comes from, as far as trust goes: one of the program's own pages, or a web
// page. A frame of any site may sit inside one of the program's pages, so the dialog's trust
// level belongs to the program's pages alone.
#pragma once

#include "platform/text/cstring.h"

class CControlHtmlDlg;

// Whether `address`, the address of the document that made a call in `dialog`, is one of the
// program's own pages: a file in the program's folder (a path or a "file:" address; escapes
// decoded and "." and ".." resolved first), an "html:" resource, or content the program serves
// itself (the base address of the markup the dialog loaded, or an "htmlurl:" address the main
// dialog serves markup at). Anything else, an empty address included, is a web page.
bool IsProgramPageAddress(const CControlHtmlDlg& dialog, const CString& address);
