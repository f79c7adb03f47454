// The host functions an HTML dialog's page may call: the one list the dialog hands its browser.
#pragma once

#include "platform/text/cstring.h"

// The built-in names, then the registered page functions', comma-separated without blanks.
CString HtmlDialogFunctionNames();
