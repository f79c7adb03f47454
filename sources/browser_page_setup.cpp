#include "sources/browser_page_setup.h"

#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "common/xml/xml_parser2.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_page_address.h"
#include "records/source_place.h"
#include "sources/source_companions.h"

namespace {

constexpr std::u16string_view kBaseAndContentPrefix = u"htmlurl:";
constexpr std::u16string_view kServedPagePrefix = u"html:";

bool IsDriveOrSharePath(std::u16string_view text) {
    return (text.size() > 1 && text.substr(1).starts_with(u":\\")) || text.starts_with(u"\\\\");
}

HRESULT ResolveAddress(CString text, CHaldorDlg* owner, BrowserPageLoad& load) {
    const int star = text.Find(u'*');
    if (star > 0) {
        load.configuration = text.Mid(star + 1);
        text = text.Left(star);
    }
    CString base(kLoopbackPageAddress);
    if (text.str().starts_with(kServedPagePrefix)) {
        if (owner == nullptr) {
            return E_UNEXPECTED;
        }
        const CHaldorDlg::HtmlPageAddress page = owner->ResolveHtmlPageUrl(
            text.Mid(static_cast<int>(kServedPagePrefix.size())).GetString(), nullptr,
            kLoopbackPageAddress);
        text = page.address;
        if (!page.baseAddress.IsEmpty()) {
            base = page.baseAddress;
        }
    }
    if (text.str().starts_with(u"<")) {
        load.content = true;
        load.base = base;
        load.text = text;
        return S_OK;
    }
    if (IsDriveOrSharePath(text.str())) {
        CString forward = text;
        forward.Replace(u"\\", u"/");
        if (!EscapeUrlText(forward.GetString(), text)) {
            return E_OUTOFMEMORY;
        }
    }
    load.text = text;
    load.remote = IsWebAddress(text.GetString());
    return S_OK;
}

HRESULT SetFlag(CJXXMLParser2& document, const WCHAR* path, bool on) {
    return document.SetValue(path, on ? u"1" : u"0");
}

}  // namespace

HRESULT ResolveBrowserPageLoad(const CString& sourceText, CHaldorDlg* owner,
                               BrowserPageLoad& load) {
    load = BrowserPageLoad{};
    CString text = sourceText;
    CString base;
    bool baseGiven = false;
    if (text.str().starts_with(kBaseAndContentPrefix)) {
        const CString rest = text.Mid(static_cast<int>(kBaseAndContentPrefix.size()));
        const int star = rest.Find(u'*');
        if (star < 0) {
            return E_FAIL;
        }
        base = rest.Left(star);
        text = rest.Mid(star + 1);
        baseGiven = true;
    }
    if (text.str().starts_with(u"<") || baseGiven) {
        load.content = true;
        load.base = base.IsEmpty() ? CString(kLoopbackPageAddress) : base;
        load.text = text;
        return S_OK;
    }
    return ResolveAddress(text, owner, load);
}

HRESULT ApplyBrowserConfiguration(CJXXMLParser2& document, const CVideoSourcePlace& settings,
                                  bool remote) {
    // Local pages and the host's content are the program's or the user's own and may read
    // local files and any site, as plug-in pages expect.
    const bool open = !remote;
    HRESULT hr = SetFlag(document, u"file_access_from_file_urls_allowed", open);
    if (SUCCEEDED(hr)) {
        hr = SetFlag(document, u"web_security_disabled", open);
    }
    if (SUCCEEDED(hr)) {
        hr = SetFlag(document, u"file_access_from_file_urls", open);
    }
    if (SUCCEEDED(hr)) {
        hr = SetFlag(document, u"web_security", !open);
    }
    if (SUCCEEDED(hr)) {
        hr = SetFlag(document, u"window\\transparent", settings.BrowserTransparent != 0);
    }
    if (SUCCEEDED(hr) && (settings.BrowserCookieFlags & kCookiePathSet) != 0) {
        hr = document.SetValue(u"cookiepath", settings.BrowserCookiePath);
    }
    if (SUCCEEDED(hr) && (settings.BrowserCookieFlags & kCookiesPersist) != 0) {
        hr = document.SetValue(u"cookiepersist", u"1");
    }
    if (SUCCEEDED(hr) && (settings.BrowserCookieFlags & kLocalRequestContext) != 0) {
        hr = document.SetValue(u"localrequestctx", u"1");
    }
    if (SUCCEEDED(hr) && settings.Browser60fps != 0) {
        hr = document.SetValue(u"windowless_frame_rate", u"60");
    }
    return hr;
}
