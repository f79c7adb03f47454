#include "htmlui/html_page_address.h"

#include "common/util/text_helpers.h"

bool IsMarkupPage(const CString& page) {
    return !page.IsEmpty() && page[0] == u'<';
}

bool IsAbsolutePageAddress(const CString& page) {
    return page.Find(u':') >= 1 || page.Left(2) == CString(u"\\\\") ||
           (!page.IsEmpty() && page[0] == u'/');
}

CString PageInFolder(const CString& folder, const CString& file) {
    CString path;
    path.Format(u"%s\\%s", folder.GetString(), file.GetString());
    return path;
}

bool IsWebAddress(const WCHAR* text) {
    return StartsWithNoCase(text, u"http://") || StartsWithNoCase(text, u"https://");
}
