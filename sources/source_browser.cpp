// A web-page source's browser: its set-up once the render object exists, its render size, the
// throttle of mouse moves forwarded to it, and letting go of its page callback.
//
// The system web browser control is not available on this system: a source marked for it at
// creation is refused when its engine object is made, so every page here is shown by the
// browser component.
#include <new>

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "htmlui/script_dll_ctx.h"
#include "htmlui/web_content_downloads.h"
#include "items/video_item.h"
#include "platform/clock/clock.h"
#include "platform/text/bstr.h"
#include "sources/browser_page_setup.h"
#include "sources/browser_source_callback.h"
#include "sources/source_dll_grant.h"
#include "sources/video_source.h"

namespace source_browser {
namespace {

// Hands the browser a configuration made from its own with the source's settings.
HRESULT ConfigureBrowser(ICefBrowser& browser, const CVideoSourcePlace& settings, bool remote) {
    BSTR configuration = nullptr;
    HRESULT hr = browser.GetConfiguration(&configuration);
    CJXXMLParser2 document;
    if (SUCCEEDED(hr)) {
        hr = document.LoadXml(BstrText(configuration));
    }
    SysFreeString(configuration);
    if (SUCCEEDED(hr)) {
        hr = ApplyBrowserConfiguration(document, settings, remote);
    }
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(xml);
    }
    if (SUCCEEDED(hr)) {
        const BstrCopy text(xml);
        hr = browser.Create(text.Get());
    }
    return hr;
}

bool IsUserSceneItem(const CVideoItem& item) {
    return item.scene == nullptr || !item.scene->placeholder;
}

}  // namespace
}  // namespace source_browser

HRESULT CVideoSource::SetUpBrowserSource(const CString& text) {
    using namespace source_browser;
    {
        CAutoLock hold(&pageLock);
        pageRenderSize = SIZE{0, 0};
    }
    ApplyBrowserSize();
    if (!renderObject) {
        return S_OK;
    }
    ComPtr<ICefBrowser> page;
    if (FAILED(renderObject->QueryInterface(uuidof<ICefBrowser>(),
                                            reinterpret_cast<void**>(page.GetAddressOf()))) ||
        !page) {
        return S_OK;
    }
    BrowserPageLoad load;
    if (const HRESULT hr = ResolveBrowserPageLoad(text, owner, load); FAILED(hr)) {
        return hr;
    }
    browser = page;
    scriptContext = new CZorvicScriptDllCtx();
    scriptContext->SetBrowser(browser.Get());
    if (const HRESULT hr = ConfigureBrowser(*browser, *this, load.remote); FAILED(hr)) {
        return hr;
    }
    webContentDownloads = std::make_unique<WebContentDownloads>();
    pageContentBase = load.content ? load.base : CString();
    pageIsRemote = load.remote;
    browserCallback = new CVideoItemCefBrowserCB(this);
    renderObject->AttachObject(u"Cef:Callback", 0,
                               static_cast<ICefBrowserCB*>(browserCallback.Get()));

    CString token;
    if (SUCCEEDED(GetDllGrantToken(*this, token)) && token == DllGrant) {
        pageGranted.store(1);
    }
    {
        CAutoLock hold(&callMapLock);
        pluginCallMap[CString(u"Configuration")] = load.configuration;
    }
    if (load.content) {
        const BstrCopy base(load.base);
        const BstrCopy content(load.text);
        browser->LoadString(base.Get(), content.Get());
    } else {
        const BstrCopy address(load.text);
        browser->Navigate(address.Get());
    }
    browser->SetZoom(BrowserZoom);
    browser->SetHidden(shownUsers == 0 && LowPower != 0 ? 1 : 0);
    return S_OK;
}

void CVideoSource::DetachCallbacks() {
    // The callback first: once it is detached no page call touches the source any more.
    if (browserCallback) {
        browserCallback->Detach();
        if (renderObject) {
            renderObject->AttachObject(u"Cef:Callback", 0, nullptr);
        }
        browserCallback.Reset();
    }
    if (webContentDownloads) {
        webContentDownloads->StopAll();
    }
    if (scriptContext) {
        scriptContext->SetBrowser(nullptr);
        scriptContext.Reset();
    }
    pageGranted.store(0);
    pageContentBase.Empty();
    pageIsRemote = false;
}

HRESULT CVideoSource::FindWebBrowserWindow() {
    return E_UNEXPECTED;
}

HRESULT CVideoSource::ApplyBrowserSize() {
    if (type != SOURCE_KIND_ACTIVEX && type != SOURCE_KIND_WEB_PAGE &&
        type != SOURCE_KIND_3D_FILE) {
        return E_UNEXPECTED;
    }
    SIZE size{0, 0};
    if (BrowserSizeX > 0 && BrowserSizeY > 0) {
        size = SIZE{BrowserSizeX, BrowserSizeY};
    } else {
        CAutoLock hold(&pageLock);
        if (pageRenderSize.cx > 0 && pageRenderSize.cy > 0) {
            size = pageRenderSize;
        }
    }
    // Without a size of its own the page takes its item's; with a single item too, so that the
    // browser is never laid out at 0 by 0.
    if ((size.cx <= 0 || size.cy <= 0) && CountActiveItems() >= 1 &&
        ForceBrowserSizeFromItem() == 0) {
        size = SIZE{BrowserSizeX, BrowserSizeY};
    }
    nativeSize = size;
    if (renderObject) {
        renderObject->SetInt(u"bitmapinfoheader\\biWidth", nativeSize.cx);
        renderObject->SetInt(u"bitmapinfoheader\\biHeight", nativeSize.cy);
    }
    return S_OK;
}

HRESULT CVideoSource::ApplyPageRenderSize() {
    if (!renderObject) {
        return S_FALSE;
    }
    ApplyBrowserSize();
    UpdateItemRenders();
    RefreshScenesOfItems();
    return S_OK;
}

INT CVideoSource::ForceBrowserSizeFromItem() {
    if (items.empty()) {
        return 1;
    }
    CVideoItem* chosen = items.front();
    for (CVideoItem* item : items) {
        if (source_browser::IsUserSceneItem(*item)) {
            chosen = item;
            break;
        }
    }
    INT width = 0;
    INT height = 0;
    chosen->GetFitRect(width, height);
    if (owner != nullptr) {
        CString sizes;
        sizes.Format(u"%d,%d;%d,%d", width, height, BrowserSizeX, BrowserSizeY);
        owner->m_appEventQueue.PostAppOnEvent(u"videoitem:browsersizeforce", ItemList().GetString(),
                                              sizes.GetString());
    }
    BrowserSizeX = width;
    BrowserSizeY = height;
    return 0;
}

INT CVideoSource::AcceptMouseMove(float rate) {
    const DWORD now = GetTickCount();
    if (mouseMoveThrottleArmed && rate >= 1.0f &&
        now - lastMouseMoveTick < static_cast<DWORD>(1000.0f / rate)) {
        return 0;
    }
    lastMouseMoveTick = now;
    mouseMoveThrottleArmed = true;
    return 1;
}
