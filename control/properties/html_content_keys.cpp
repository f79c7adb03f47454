#include "control/properties/html_content_keys.h"

#include <vector>

#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "control/properties/text_store_rule.h"
#include "htmlui/control_html_dlg.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

constexpr PropertyKey kPageKey = u"html:";
constexpr PropertyKey kPageAddressKey = u"htmlurl:";
constexpr PropertyKey kPageParametersKey = u"htmlparams:";
constexpr PropertyKey kPageCallKey = u"htmlcall:";

// The name is the key's argument after its first ':'.
HRESULT AccessPageStore(CHaldorDlg& dialog, std::map<CString, CString>& store, PropertyKey prefix,
                        PropertyCall& call) {
    const CString name(call.key.str().substr(prefix.size()));
    CAutoLock lock(&dialog.m_htmlContentLock);
    return AccessStoredText(store, name, call.value, call.read, kHostTextStoreBounds);
}

// The page a web-page source shows: its text up to the first '*' (what follows is the page's
// configuration), the whole text when there is none or it comes first; lower-cased, as keys
// are. A source shows a stored page by the page's key, "html:" + name.
CString WebPageKey(const CVideoSource& source) {
    const int star = source.item.Find(u'*');
    CString name = star >= 1 ? source.item.Left(star) : source.item;
    name.MakeLower();
    return name;
}

void ReloadWebPageItems(CHaldorDlg& dialog, const CString& pageKey) {
    // Collected first: a reload must not run while the scenes' lists are walked.
    std::vector<ComPtr<CVideoItem>> shown;
    dialog.presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        if (scene == nullptr) {
            return;
        }
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item && item->active != 0 && item->source &&
                item->source->type == SOURCE_KIND_WEB_PAGE &&
                WebPageKey(*item->source) == pageKey) {
                shown.push_back(item);
            }
        }
    });
    for (const ComPtr<CVideoItem>& item : shown) {
        CString empty;
        AccessItemProperty(item.Get(), u"refresh", empty, false, kTrustFull);
    }
}

void LoadResolvedPage(CControlHtmlDlg& window, const CHaldorDlg::HtmlPageAddress& page) {
    window.SetExtraConfiguration(page.extraConfiguration);
    window.SetPage(page.address, page.baseAddress);
    window.NavigateAndWait(0);
}

void ReloadPropertyPages(CHaldorDlg& dialog) {
    const CHaldorDlg::HtmlPageAddress page =
        dialog.ResolveHtmlPageUrl(u"videoitemprop", u"zorvicprops.html");
    for (INT index = 0; static_cast<std::size_t>(index) < dialog.m_views.size(); ++index) {
        CHaldorView* view = dialog.ActiveView(index);
        CControlHtmlDlg* propertyPage =
            view != nullptr && view->m_videoDlg ? view->m_videoDlg->m_propertyPage.get() : nullptr;
        if (propertyPage != nullptr && propertyPage->m_hWnd != nullptr) {
            LoadResolvedPage(*propertyPage, page);
        }
    }
}

void ReloadBottomPanel(CHaldorDlg& dialog, const CString& name) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        CControlHtmlDlg* panel = view ? view->m_htmlPanel.get() : nullptr;
        if (panel == nullptr || panel->m_hWnd == nullptr) {
            continue;
        }
        const auto number = static_cast<unsigned>(view->m_number);
        CString panelName;
        panelName.Format(u"bottompanel%u", number);
        if (name != panelName) {
            continue;
        }
        CString defaultFile;
        defaultFile.Format(u"zorvicpanel%u.html", number);
        LoadResolvedPage(*panel,
                         dialog.ResolveHtmlPageUrl(panelName.GetString(), defaultFile.GetString()));
    }
}

HRESULT PageKey(CHaldorDlg& dialog, PropertyCall& call) {
    const HRESULT hr = AccessPageStore(dialog, dialog.m_htmlContent, kPageKey, call);
    if (call.read || FAILED(hr)) {
        return hr;
    }
    // The lock is released: the pages reloaded here resolve their addresses under it, from
    // other threads too.
    const CString name(call.key.str().substr(kPageKey.size()));
    ReloadWebPageItems(dialog, call.key);
    if (name == u"videoitemprop") {
        ReloadPropertyPages(dialog);
    }
    ReloadBottomPanel(dialog, name);
    return S_OK;
}

HRESULT PageAddressKey(CHaldorDlg& dialog, PropertyCall& call) {
    return AccessPageStore(dialog, dialog.m_htmlUrls, kPageAddressKey, call);
}

HRESULT PageParametersKey(CHaldorDlg& dialog, PropertyCall& call) {
    return AccessPageStore(dialog, dialog.m_htmlParameters, kPageParametersKey, call);
}

HRESULT PageCallKey(CHaldorDlg&, PropertyCall& call) {
    return call.read ? E_NOTIMPL : S_OK;
}

constexpr KeyRow kHtmlContentRows[] = {
    {kPageKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, PageKey,
     u"html:NAME: a page the HTML windows load by name (file, address or markup)"},
    {kPageAddressKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, PageAddressKey,
     u"htmlurl:NAME: the address a named page's markup is served at"},
    {kPageParametersKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, PageParametersKey,
     u"htmlparams:NAME: extra browser configuration of a named page"},
    {kPageCallKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, PageCallKey,
     u"htmlcall:NAME: takes writes and does nothing"},
};

}  // namespace

std::span<const KeyRow> HtmlContentKeyRows() {
    return kHtmlContentRows;
}

bool IsHtmlContentKey(std::u16string_view key) {
    return AnyRowTakesKey(kHtmlContentRows, key);
}

HRESULT DispatchHtmlContentKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kHtmlContentRows, dialog, call);
}
