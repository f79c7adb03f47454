// A plug-in page's companion options: what its file beside the page, its content entry or the
// page itself ("SetParams") says of its configuration page, cookies, right click and refreshes.
#include <string_view>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "common/xml/xml_parser2.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "platform/ui/message_queue.h"
#include "sources/source_companions.h"
#include "sources/video_source.h"

namespace source_browser_options {
namespace {

// "on", "true", "1" and "yes" in any case.
bool IsTrueText(CString text) {
    text.MakeLower();
    return text == u"on" || text == u"true" || text == u"1" || text == u"yes";
}

bool HasElement(CJXXMLParser2& document, const WCHAR* name) {
    return document.CountElements(name) > 0;
}

void ApplyCookieBit(CJXXMLParser2& document, const WCHAR* name, INT bit, INT& flags) {
    if (HasElement(document, name)) {
        const bool on = ParseLong(document.GetTextString(name, u"").GetString(), 10) != 0;
        flags = on ? (flags | bit) : (flags & ~bit);
    }
}

}  // namespace
}  // namespace source_browser_options

void CVideoSource::ReadBrowserOptions(const CString& xml) {
    using namespace source_browser_options;
    const bool added = newlyAdded != 0;
    newlyAdded = 0;
    CJXXMLParser2 document;
    if (FAILED(document.LoadXml(xml.GetString()))) {
        return;
    }
    const CString page = document.GetTextString(u"ConfigToShowOnAdd", u"");
    if (!page.IsEmpty()) {
        configurationPage = page;
    }
    if (added) {
        if (IsTrueText(document.GetTextString(u"ShowConfigOnAdd", u"")) && !items.empty() &&
            owner != nullptr) {
            PostMessageW(owner->m_hWnd, main_dialog_message::kItemAdded,
                         static_cast<WPARAM>(items.front()->m_eventRegistration.Id()), 0);
        }
        if (HasElement(document, u"RefreshOnSceneLoad")) {
            RefreshOnScnLoad =
                IsTrueText(document.GetTextString(u"RefreshOnSceneLoad", u"")) ? 1 : 0;
        }
        if (HasElement(document, u"RefreshOnSourceShow")) {
            CString text = document.GetTextString(u"RefreshOnSourceShow", u"");
            text.Trim();
            RefreshOnSrcShow = IsTrueText(text) ? 1 : 0;
        }
    }
    if (HasElement(document, u"RightClickEnabled")) {
        BrowserRightClick = IsTrueText(document.GetTextString(u"RightClickEnabled", u"")) ? 1 : 0;
    }
    if (HasElement(document, u"BrowserCookiePath")) {
        BrowserCookiePath = document.GetTextString(u"BrowserCookiePath", u"");
    }
    ApplyCookieBit(document, u"BrowserCookiePersist", kCookiesPersist, BrowserCookieFlags);
    ApplyCookieBit(document, u"UseBrowserCookiePath", kCookiePathSet, BrowserCookieFlags);
    ApplyCookieBit(document, u"BrowserLocalRequestCtx", kLocalRequestContext, BrowserCookieFlags);
}
