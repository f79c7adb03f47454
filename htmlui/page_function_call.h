// What a registered page function (common/globals/page_function_table.h) is handed: the copied
// arguments of the page's call and the request that carries it to the window thread.
#pragma once

#include <vector>

#include "common/globals/page_function_table.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_argument.h"

struct PageFunctionCall {
    std::vector<PageCallArgument>& arguments;
    CControlHtmlDlg::CHtmlUIEvent& request;
};

// The handler of the "NewDialog2" row (html_dialog_new_dialog2.h), which the program's start
// gives the globals.
CString RunNewDialog2(CControlHtmlDlg& dialog, PageFunctionCall& call);
