// What an HTML window's page text is: markup, an address that stands on its own, or a file name
// that is read from a folder. The one home of these rules for every place that places a page.
#pragma once

#include "platform/text/cstring.h"

// Markup text: it starts with '<'.
bool IsMarkupPage(const CString& page);
// A drive or a scheme (a ':' after the first character), a network share ("\\"), or a path from
// the file-system root, which is how the program's own folder is written on this system.
bool IsAbsolutePageAddress(const CString& page);
// `file` in `folder`: "folder\file".
CString PageInFolder(const CString& folder, const CString& file);
// An http or https address (the scheme in any case): a page from the network, and the only
// kind of address a page may have the desktop open.
bool IsWebAddress(const WCHAR* text);
