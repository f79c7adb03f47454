// The scripts that tell the dialog which opened an HTML dialog what happens in it. The texts come
// from the opened page (its addresses and its title), so each goes into the opener's script as
// a quoted literal escaped for exactly that quoting: the opened page cannot run script in its
// opener's frame.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// "OnDialogLoadStart('<url>');"
CString OpenerLoadStartScript(const WCHAR* url);
// "OnDialogLoadEnd('<url>', <status>);"
CString OpenerLoadEndScript(const WCHAR* url, INT status);
// "OnDialogTitleChange('<title>');"
CString OpenerTitleChangeScript(const WCHAR* title);
// "OnDialogBeforeNavigation('<url>');"
CString OpenerBeforeNavigationScript(const WCHAR* url);
