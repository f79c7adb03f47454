#include "sources/source_companions.h"

#include <string_view>

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "htmlui/html_page_address.h"
#include "platform/files/file_read.h"
#include "platform/text/number_parse.h"
#include "sources/video_source.h"

namespace {

constexpr std::u16string_view kPluginPrefix = u"html:plugin:";
constexpr std::u16string_view kPagePrefix = u"html:";
constexpr std::u16string_view kBaseAndHtmlPrefix = u"htmlurl:";
constexpr std::u16string_view kPageExtensions[] = {u"htm", u"html", u"mht", u"swf"};

bool IsCompanionPage(const CString& extension) {
    for (const std::u16string_view page : kPageExtensions) {
        if (extension.str() == page) {
            return true;
        }
    }
    return false;
}

// A companion counts when it can be opened as a regular file.
bool FileExists(const CString& path) {
    haldor::kernel::UniqueFd file;
    return SUCCEEDED(haldor::files::OpenRegularFileForReading(path.str(), &file));
}

// Sets or clears `bit` by the decimal value of the root attribute `name`, when present.
void ApplyFlagAttribute(CJXXMLParser2& document, const WCHAR* name, INT bit, INT& flags) {
    CString value;
    if (document.GetValue(name, value, u"") != S_OK) {
        return;
    }
    flags = ParseLong(value.GetString(), 10) != 0 ? (flags | bit) : (flags & ~bit);
}

}  // namespace

void ApplyCookieOptions(const CString& documentText, CString& cookiePath, INT& cookieFlags) {
    CJXXMLParser2 document;
    if (FAILED(document.LoadXml(documentText))) {
        return;
    }
    CString path;
    if (document.GetValue(u"cookiepath", path, u"") == S_OK) {
        cookiePath = path;
        cookieFlags |= kCookiePathSet;
    }
    ApplyFlagAttribute(document, u"cookiepersist", kCookiesPersist, cookieFlags);
    ApplyFlagAttribute(document, u"localrequestctx", kLocalRequestContext, cookieFlags);
}

CString CompanionPagePath(const CString& text, CHaldorDlg* owner) {
    const std::u16string_view view = text.str();
    if (view.starts_with(u"<") || view.starts_with(kPluginPrefix)) {
        return CString();
    }
    if (view.starts_with(kPagePrefix)) {
        if (owner == nullptr) {
            return CString();
        }
        // A page the owner serves by name has its companions beside the file it resolves to;
        // markup it holds, beside the address the markup loads as.
        const CHaldorDlg::HtmlPageAddress page = owner->ResolveHtmlPageUrl(
            CString(view.substr(kPagePrefix.size())).GetString(), nullptr);
        const CString& path = IsMarkupPage(page.address) ? page.baseAddress : page.address;
        return CString(path.str().substr(0, path.str().find(u'*')));
    }
    std::u16string_view path = view;
    if (view.starts_with(kBaseAndHtmlPrefix)) {
        path.remove_prefix(kBaseAndHtmlPrefix.size());
    }
    return CString(path.substr(0, path.find(u'*')));
}

void FindCompanionFiles(const CString& pagePath, CString& configurationPage, CString& options) {
    const int dot = pagePath.ReverseFind(u'.');
    if (dot < 0) {
        return;
    }
    CString extension = pagePath.Mid(dot + 1);
    extension.MakeLower();
    if (!IsCompanionPage(extension)) {
        return;
    }
    const CString base = pagePath.Left(dot);
    CString candidate;
    candidate.Format(u"%s.cfg", base.GetString());
    if (!FileExists(candidate)) {
        candidate.Format(u"%s_config.%s", base.GetString(), pagePath.Mid(dot + 1).GetString());
    }
    if (FileExists(candidate)) {
        configurationPage = candidate;
    }
    CString xmlPath;
    xmlPath.Format(u"%s.xml", base.GetString());
    CJXXMLParser2 document;
    CString xml;
    if (SUCCEEDED(document.parser.Load(xmlPath, true)) && SUCCEEDED(document.GetXml(xml))) {
        options = xml;
    }
}

void CVideoSource::ReadCookieOptions() {
    if (owner == nullptr || (type != SOURCE_KIND_ACTIVEX && type != SOURCE_KIND_WEB_PAGE)) {
        return;
    }
    BSTR document = nullptr;
    if (SUCCEEDED(owner->GetProperty(u"videoitemhtmlparams", &document, 255)) &&
        document != nullptr) {
        ApplyCookieOptions(CString(document), BrowserCookiePath, BrowserCookieFlags);
    }
    SysFreeString(document);
}

// A plug-in page ("html:plugin:<name>") takes its options and configuration page from the
// owner's HTML content.
void CVideoSource::ReadPluginContentEntries() {
    if (owner == nullptr) {
        return;
    }
    const std::u16string text = item.str();
    const std::u16string_view view = std::u16string_view(text).substr(kPluginPrefix.size());
    const CString name(view.substr(0, view.find(u'*')));
    CString optionsKey;
    optionsKey.Format(u"plugin_xml:%s", name.GetString());
    CString configKey;
    configKey.Format(u"plugin_config:%s", name.GetString());
    CString options;
    bool hasConfigurationPage = false;
    {
        CAutoLock lock(&owner->m_htmlContentLock);
        const auto found = owner->m_htmlContent.find(optionsKey);
        if (found != owner->m_htmlContent.end()) {
            options = found->second;
        }
        hasConfigurationPage = owner->m_htmlContent.count(configKey) != 0;
    }
    if (!options.IsEmpty()) {
        ReadBrowserOptions(options);
    }
    if (hasConfigurationPage) {
        configurationPage.Format(u"html:%s", configKey.GetString());
    }
}

void CVideoSource::ReadCompanionFiles() {
    if (item.str().starts_with(kPluginPrefix)) {
        ReadPluginContentEntries();
        return;
    }
    CString options;
    FindCompanionFiles(CompanionPagePath(item, owner), configurationPage, options);
    if (!options.IsEmpty()) {
        ReadBrowserOptions(options);
    }
}
