// The page functions that HTML dialogs register ahead of their built-in names: a fixed table
// whose rows the HTML dialog's page-call dispatch searches before every other name.
#pragma once

#include <functional>

#include "platform/text/cstring.h"

class CControlHtmlDlg;
// One page call as the HTML dialog hands it to a handler: its argument list and its request.
// Defined by the HTML dialog.
struct PageFunctionCall;

// Does the work of one call and gives its answer text. An asynchronous row's handler runs on the
// dialog's window thread.
using PageFunctionHandler = std::function<CString(CControlHtmlDlg& dialog, PageFunctionCall& call)>;

struct PageFunctionEntry {
    const WCHAR* name;
    // Set: the call is queued as a request and the page receives a call number, answered later.
    // Clear: the handler runs at once and its text is the call's result.
    bool asynchronous;
    PageFunctionHandler handler;
};

inline constexpr WCHAR kNewDialog2PageFunction[] = u"NewDialog2";
