#include "htmlui/html_dialog_opener_scripts.h"

#include "common/util/text_escape.h"

namespace {

// `function('<text>'<more>);` with the text escaped for the single-quoted literal it sits in.
CString CallWithText(const WCHAR* function, const WCHAR* text, const CString& more = CString()) {
    CString escaped;
    EscapeScriptString(escaped, text);
    CString script;
    script.Format(u"%s('%s'%s);", function, escaped.GetString(), more.GetString());
    return script;
}

}  // namespace

CString OpenerLoadStartScript(const WCHAR* url) {
    return CallWithText(u"OnDialogLoadStart", url);
}

CString OpenerLoadEndScript(const WCHAR* url, INT status) {
    CString more;
    more.Format(u", %d", status);
    return CallWithText(u"OnDialogLoadEnd", url, more);
}

CString OpenerTitleChangeScript(const WCHAR* title) {
    return CallWithText(u"OnDialogTitleChange", title);
}

CString OpenerBeforeNavigationScript(const WCHAR* url) {
    return CallWithText(u"OnDialogBeforeNavigation", url);
}
