// The program's pages by name: what pages configured under the name, else the caller's default
// file, with relative files found in a folder.
#include "app/html_page_address.h"
#include "app/main_dialog.h"
#include "platform/module/executable_folder.h"

namespace {

// A drive ("C:\..."), a scheme ("https://...") or a network share ("\\host\...") is used as it
// is; anything else is a file in the folder.
bool IsRooted(const CString& text) {
    return text.Find(u':', 1) >= 1 || text.Left(2) == CString(u"\\\\");
}

bool IsMarkup(const CString& text) {
    return !text.IsEmpty() && text[0] == u'<';
}

}  // namespace

HtmlPageAddress CHaldorDlg::ResolveHtmlPageUrl(const WCHAR* name, const WCHAR* defaultFile,
                                               const WCHAR* defaultHost, const WCHAR* folder) {
    CAutoLock lock(&m_htmlContentLock);
    HtmlPageAddress result;
    const CString baseFolder =
        folder != nullptr ? CString(folder) : CString(GetExecutableFolder().c_str());
    CString lowerName;
    if (name != nullptr) {
        lowerName = name;
        lowerName.MakeLower();
    }
    const auto servedAddress = m_htmlUrls.find(lowerName);
    const bool hasServedAddress = name != nullptr && servedAddress != m_htmlUrls.end();

    CString page = defaultFile != nullptr ? CString(defaultFile) : CString();
    bool served = false;
    if (name != nullptr) {
        if (const auto stored = m_htmlContent.find(lowerName); stored != m_htmlContent.end()) {
            page = stored->second;
            if (IsMarkup(page) && hasServedAddress && !servedAddress->second.IsEmpty()) {
                page = servedAddress->second;
                served = true;
            }
        }
    }
    if (IsMarkup(page) || IsRooted(page) || served) {
        result.address = page;
        if (IsMarkup(page)) {
            CString host =
                defaultHost != nullptr ? CString(defaultHost) : CString(kLoopbackHostAddress);
            if (hasServedAddress) {
                host = servedAddress->second;
            }
            result.baseAddress = IsRooted(host) ? host : baseFolder + u"\\" + host;
        }
    } else if (!page.IsEmpty()) {
        result.address = baseFolder + u"\\" + page;
    }
    if (name != nullptr) {
        if (const auto parameters = m_htmlParameters.find(CString(name));
            parameters != m_htmlParameters.end()) {
            result.extraConfiguration = parameters->second;
        }
    }
    return result;
}
