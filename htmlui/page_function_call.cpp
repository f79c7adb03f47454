#include "htmlui/page_function_call.h"

#include "htmlui/html_dialog_new_dialog2.h"

CString RunNewDialog2(CControlHtmlDlg& dialog, PageFunctionCall& call) {
    return NewDialog2Operation(&dialog, call.arguments, &call.request);
}
