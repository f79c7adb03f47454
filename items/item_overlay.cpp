// The item's overlay page: a browser object of the render engine drawn over the item, showing
// the page the item names or, for a playing media file, the built-in playback page.
#include <cstdint>

#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "items/overlay_callback.h"
#include "items/video_item.h"
#include "platform/files/path_canonical.h"
#include "platform/module/executable_folder.h"
#include "platform/text/bstr.h"

namespace {

bool OverlayWanted(const CVideoItem& item) {
    if (item.ShowPosition == 0) {
        return false;
    }
    return !item.OverlayURL.IsEmpty() ||
           (item.source && item.source->type == SOURCE_KIND_MEDIA_FILE &&
            item.source->playable != 0);
}

// A page of the program's folder named relative to it. Its ".." steps are worked out here, so
// that a name cannot climb out of the folder: false for one that would.
bool JoinProgramFolder(CString& page) {
    std::u16string_view relative(page.GetString());
    while (!relative.empty() && haldor::files::IsPathSeparator(relative.front())) {
        relative.remove_prefix(1);
    }
    const std::u16string canonical = haldor::files::CanonicalPath(relative);
    if (canonical == u".." || canonical.starts_with(u"../")) {
        return false;
    }
    CString joined;
    joined.Format(u"%s\\%s", CString(GetExecutableFolder()).GetString(),
                  CString(canonical).GetString());
    page = joined;
    return true;
}

// A file path as the address the browser loads: a drive or share path of the stored
// configurations, or an absolute path of this machine.
bool IsLocalPagePath(const CString& text) {
    const std::u16string_view view(text.GetString());
    return view.substr(1).starts_with(u":\\") || view.starts_with(u"\\\\") ||
           view.starts_with(u"/");
}

// A page named relative to the program's folder: no address (no ':'), no markup and no share.
bool IsRelativePagePath(const CString& page) {
    const std::u16string_view view(page.GetString());
    return view.find(u':') == std::u16string_view::npos && !view.starts_with(u"<") &&
           !view.starts_with(u"\\\\") && haldor::files::IsRelativePath(view);
}

// Loads the overlay page into `browser`; the browser's result, or E_FAIL when no page is left.
HRESULT LoadOverlayPage(CVideoItem& item, ICefBrowser& browser) {
    CHaldorDlg* const owner = item.GetOwner();
    CString page;
    CString base;
    if (!item.OverlayURL.IsEmpty()) {
        page = item.OverlayURL;
        if (page.Left(5) == u"html:" && owner != nullptr) {
            const CHaldorDlg::HtmlPageAddress resolved =
                owner->ResolveHtmlPageUrl(page.Mid(5).GetString(), nullptr);
            page = resolved.address;
            base = resolved.baseAddress;
        }
        if (IsRelativePagePath(page) && !JoinProgramFolder(page)) {
            return E_FAIL;
        }
    } else if (owner != nullptr) {
        const CString folder = owner->ResourceFolder();
        const CHaldorDlg::HtmlPageAddress resolved = owner->ResolveHtmlPageUrl(
            u"fileoverlay", u"FileOverlay.html", nullptr, folder.GetString());
        page = resolved.address;
        base = resolved.baseAddress;
    } else {
        return E_FAIL;
    }
    if (page.Left(1) == u"<") {
        const BstrCopy baseText(base);
        const BstrCopy content(page);
        return browser.LoadString(baseText.Get(), content.Get());
    }
    CString address = page;
    if (IsLocalPagePath(page)) {
        CString forward = page;
        forward.Replace(u"\\", u"/");
        if (!EscapeUrlText(forward.GetString(), address)) {
            return E_FAIL;
        }
    }
    const BstrCopy target(address);
    return browser.Navigate(target.Get());
}

// A new overlay object's browser starts with the component's own configuration; the object makes
// it a windowless page at its size.
HRESULT StartOverlayBrowser(ICefBrowser& browser) {
    BSTR configuration = nullptr;
    HRESULT hr = browser.GetConfiguration(&configuration);
    if (SUCCEEDED(hr)) {
        hr = browser.Create(configuration);
    }
    SysFreeString(configuration);
    return hr;
}

}  // namespace

void CVideoItem::DropOverlay() {
    if (overlayCallback) {
        overlayCallback->Detach();
    }
    // The render thread reads the overlay as it composes the item; what goes is released after
    // the lock. An item without an overlay takes no lock: it may go while its dialog does.
    decltype(overlayObject) object;
    decltype(overlayCallback) callback;
    if (overlayObject || overlayCallback) {
        CAutoLock hold(GetRenderLock());
        object.Swap(overlayObject);
        callback.Swap(overlayCallback);
    }
    ClearCachedText();
}

void CVideoItem::CreateFileOverlay() {
    if (!OverlayWanted(*this)) {
        DropOverlay();
        PushRenderObject();
        return;
    }
    CHaldorDlg* const owner = GetOwner();
    CString description;
    description.Format(
        u"<object id=\"%s\" type=\"cef\">\r\n\t<bitmapinfoheader />\r\n\t<params />\r\n\t<data "
        u"value=\"%I64d\"/>\r\n</object>",
        GetOverlayObjectId().GetString(),
        static_cast<LONGLONG>(
            reinterpret_cast<std::intptr_t>(owner != nullptr ? owner->m_hWnd : nullptr)));
    HRESULT hr = E_FAIL;
    const bool made = !overlayObject;
    if (overlayObject) {
        hr = overlayObject->Update(description.GetString(), nullptr);
    } else if (source && source->renderEngine) {
        ComPtr<IRenderObject> made;
        hr = source->renderEngine->CreateObject(description.GetString(), nullptr,
                                                made.GetAddressOf());
        if (SUCCEEDED(hr)) {
            CAutoLock hold(GetRenderLock());  // the render thread composes the item with it
            overlayObject.Swap(made);
        }
    }
    if (SUCCEEDED(hr) && !overlayCallback) {
        overlayCallback = new (std::nothrow) CVideoItemCefOverlayCB(this, m_overlayLinkLock);
        hr = overlayCallback ? S_OK : E_FAIL;
    }
    ComPtr<ICefBrowser> browser;
    if (SUCCEEDED(hr)) {
        hr = overlayObject.As(&browser);
    }
    if (SUCCEEDED(hr)) {
        hr = browser->SetCallback(overlayCallback.Get());
    }
    if (SUCCEEDED(hr) && made) {
        hr = StartOverlayBrowser(*browser);
    }
    if (SUCCEEDED(hr)) {
        hr = browser->SetHidden(countedHidden);
    }
    if (SUCCEEDED(hr)) {
        hr = LoadOverlayPage(*this, *browser);
    }
    if (FAILED(hr)) {
        DropOverlay();
    }
    PushRenderObject();
}
