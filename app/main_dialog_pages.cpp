// Where the HTML windows load their pages from. A page name maps, through the "html:" store, to
// a file, an address or inline markup; "htmlurl:" gives inline markup an address to be served
// at (GetHtmlContent answers the markup for it) and "htmlparams:" extra browser configuration.
#include "app/main_dialog.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_page_address.h"
#include "platform/module/executable_folder.h"

namespace {

const CString* Find(const std::map<CString, CString>& map, const CString& key) {
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

}  // namespace

CHaldorDlg::HtmlPageAddress CHaldorDlg::ResolveHtmlPageUrl(const WCHAR* name,
                                                           const WCHAR* defaultFile,
                                                           const WCHAR* defaultHost,
                                                           const WCHAR* folder) {
    CAutoLock lock(&m_htmlContentLock);
    HtmlPageAddress result;
    const CString pageFolder(folder != nullptr ? CString(folder) : CString(GetExecutableFolder()));
    CString lowerName(name != nullptr ? name : u"");
    lowerName.MakeLower();

    CString page(defaultFile != nullptr ? defaultFile : u"");
    bool served = false;
    if (name != nullptr) {
        if (const CString* stored = Find(m_htmlContent, lowerName)) {
            page = *stored;
            const CString* url = Find(m_htmlUrls, lowerName);
            if (IsMarkupPage(page) && url != nullptr && !url->IsEmpty()) {
                // Markup with an address of its own is served there (GetHtmlContent).
                page = *url;
                served = true;
            }
        }
    }

    if (served || IsMarkupPage(page) || IsAbsolutePageAddress(page)) {
        result.address = page;
        if (IsMarkupPage(page) && !served) {
            CString host(defaultHost != nullptr ? defaultHost : kLoopbackPageAddress);
            if (const CString* url = Find(m_htmlUrls, lowerName)) {
                host = *url;
            }
            result.baseAddress =
                IsAbsolutePageAddress(host) ? host : PageInFolder(pageFolder, host);
        }
    } else if (!page.IsEmpty()) {
        result.address = PageInFolder(pageFolder, page);
    }

    // The parameters are looked up by the name as the caller wrote it.
    if (name != nullptr) {
        if (const CString* parameters = Find(m_htmlParameters, CString(name))) {
            result.extraConfiguration = *parameters;
        }
    }
    return result;
}

CString CHaldorDlg::GetHtmlContent(const CString& address) {
    if (address.IsEmpty()) {
        return CString();
    }
    CAutoLock lock(&m_htmlContentLock);
    for (const auto& [name, url] : m_htmlUrls) {
        if (url != address) {
            continue;
        }
        CString lowerName = name;
        lowerName.MakeLower();
        const CString* content = Find(m_htmlContent, lowerName);
        return content != nullptr && IsMarkupPage(*content) ? *content : CString();
    }
    return CString();
}

CString CHaldorDlg::ResourceFolder() const {
    const CString* folder = Find(m_resourcePaths, CString(u"respath"));
    return folder != nullptr && !folder->IsEmpty() ? *folder : CString(GetExecutableFolder());
}
