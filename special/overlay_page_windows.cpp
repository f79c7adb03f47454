// The windows of the in-game overlay that a page opens by name: "overlay" and "overlaym" become
// the overlay objects of the main dialog's two overlay slots, "layer_…" and "layerm_…" layers of
// them, and "tovrel_…" in-game pages (tovrel_page.h); the executor's layers showing a render
// object, and the closes.
//
// The slots and layer maps change only under the main dialog's overlay lock, and nothing else is
// done under it: the objects are built, and the objects they replace let go of, outside it, since
// building and teardown call the browser and the overlay component.
#include <new>
#include <utility>

#include "app/create_by_class.h"
#include "app/main_dialog.h"
#include "htmlui/html_dialog_new_window.h"
#include "htmlui/page_request_dialogs.h"
#include "special/haldor_overlay_cb.h"
#include "special/haldor_overlay_layer.h"
#include "special/new_window_browser_configuration.h"
#include "special/tovrel_page.h"

namespace {

// The window flags of the options the opener keeps for `name`; 0 when it keeps none.
DWORD OptionFlags(const CControlHtmlDlg& dialog, const CString& name) {
    CHtmlWindowParams params;
    return dialog.m_windowOptions.FindNewWindowParams(name, params)
               ? static_cast<DWORD>(params.flags)
               : 0;
}

// The text after the first '_' of a window name.
CString NameAfterUnderscore(const CString& name) {
    const int underscore = name.Find(u'_');
    return underscore < 0 ? CString() : name.Mid(underscore + 1);
}

// A new object or layer; with a browser, its callback linked to it and registered with the
// browser. The failure of the first step that fails.
HRESULT MakeOverlayEntry(const CControlHtmlDlg& opener, const CString& name, INT mark,
                         ICefBrowser* browser, ComPtr<CHaldorOverlayLayer>& entry) {
    if (const HRESULT hr = CHaldorOverlayLayer::CreateInstance(&entry); FAILED(hr)) {
        return hr;
    }
    entry->m_mainDialog = opener.m_mainDialog;
    entry->m_name = name;
    entry->m_mMark = mark;
    // A page cannot raise its powers by opening an overlay.
    entry->m_pageLevel = opener.PageLevel();
    if (browser == nullptr) {
        return S_OK;
    }
    auto* callback = new (std::nothrow) CHaldorOverlayCB();
    if (callback == nullptr) {
        return E_OUTOFMEMORY;
    }
    entry->m_callback = callback;
    entry->m_callback->m_owner.Set(entry.Get());
    entry->m_browser = browser;
    return browser->SetCallback(entry->m_callback.Get());
}

// "overlay" (slot 0) and "overlaym" (slot 1): the slot's object goes, and a new one with its own
// overlay component, attached to the opener, takes the slot when every step succeeds.
HRESULT OpenOverlayObject(CControlHtmlDlg& opener, ICefBrowser* browser, int slot,
                          DWORD optionFlags) {
    OverlayWindows& overlays = opener.m_mainDialog->m_overlayWindows;
    ComPtr<CHaldorOverlayLayer> replaced;
    {
        CAutoLock lock(&overlays.lock);
        replaced = std::move(overlays.pages[slot]);
    }
    replaced.Reset();

    ComPtr<CHaldorOverlayLayer> made;
    HRESULT hr = MakeOverlayEntry(opener, CString(), slot, browser, made);
    if (SUCCEEDED(hr)) {
        hr = CreateByClass(CLSID_ZorvicOverlayComponent, made->m_component);
    }
    if (SUCCEEDED(hr)) {
        hr = made->m_component->Attach(opener.m_hWnd, browser);
    }
    if (SUCCEEDED(hr)) {
        hr = CreateNewWindowBrowser(browser, optionFlags);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // An object another page made meanwhile goes after the lock is left.
    {
        CAutoLock lock(&overlays.lock);
        std::swap(made, overlays.pages[slot]);
    }
    return S_OK;
}

// The slot's overlay object with its component, with the layer `name` taken out of its map
// (into `removed`); none without such an object.
ComPtr<CHaldorOverlayLayer> TakeOverlayForLayer(CHaldorDlg& mainDialog, int slot,
                                                const CString& name,
                                                ComPtr<CHaldorOverlayLayer>& removed) {
    CAutoLock lock(&mainDialog.m_overlayWindows.lock);
    ComPtr<CHaldorOverlayLayer> overlay = mainDialog.m_overlayWindows.pages[slot];
    if (!overlay || !overlay->m_component) {
        return nullptr;
    }
    if (const auto found = overlay->m_layers.find(name); found != overlay->m_layers.end()) {
        removed = std::move(found->second);
        overlay->m_layers.erase(found);
    }
    return overlay;
}

// Stores `layer` in `overlay`'s map, in place of one of its name made meanwhile, which goes
// after the lock is left.
void StoreLayer(CHaldorDlg& mainDialog, CHaldorOverlayLayer& overlay,
                ComPtr<CHaldorOverlayLayer> layer) {
    ComPtr<CHaldorOverlayLayer> displaced = std::move(layer);
    CAutoLock lock(&mainDialog.m_overlayWindows.lock);
    std::swap(displaced, overlay.m_layers[displaced->m_name]);
}

// "layer_…" (slot 0) and "layerm_…" (slot 1): a layer of the slot's overlay object showing the
// new browser, in place of the layer of that name.
HRESULT OpenBrowserLayer(CControlHtmlDlg& opener, ICefBrowser* browser, int slot,
                         const CString& name, DWORD optionFlags) {
    if (name.IsEmpty()) {
        return E_INVALIDARG;
    }
    CHaldorDlg& mainDialog = *opener.m_mainDialog;
    ComPtr<CHaldorOverlayLayer> removed;
    const ComPtr<CHaldorOverlayLayer> overlay =
        TakeOverlayForLayer(mainDialog, slot, name, removed);
    removed.Reset();
    if (!overlay) {
        return E_UNEXPECTED;
    }
    ComPtr<CHaldorOverlayLayer> made;
    HRESULT hr = MakeOverlayEntry(opener, name, 0, browser, made);
    if (SUCCEEDED(hr)) {
        hr = overlay->m_component->AddLayer(browser, made->m_componentLayer.GetAddressOf());
    }
    if (SUCCEEDED(hr)) {
        hr = CreateNewWindowBrowser(browser, optionFlags);
    }
    if (SUCCEEDED(hr)) {
        StoreLayer(mainDialog, *overlay, std::move(made));
    }
    return hr;
}

bool StartsWith(const CString& text, const WCHAR* prefix) {
    return text.Find(prefix) == 0;
}

}  // namespace

HRESULT OpenOverlayWindow(CControlHtmlDlg& dialog, const CString& /*url*/, ICefBrowser* newBrowser,
                          const CString& windowName) {
    if (dialog.m_mainDialog == nullptr || newBrowser == nullptr) {
        return S_FALSE;
    }
    const DWORD optionFlags = OptionFlags(dialog, windowName);
    HRESULT hr = E_INVALIDARG;
    if (windowName == u"overlay" || windowName == u"overlaym") {
        hr = OpenOverlayObject(dialog, newBrowser, windowName == u"overlaym" ? 1 : 0, optionFlags);
    } else if (StartsWith(windowName, u"layer_") || StartsWith(windowName, u"layerm_")) {
        hr = OpenBrowserLayer(dialog, newBrowser, StartsWith(windowName, u"layerm_") ? 1 : 0,
                              NameAfterUnderscore(windowName), optionFlags);
    } else if (StartsWith(windowName, u"tovrel_")) {
        hr = OpenTovrelPage(dialog, newBrowser, NameAfterUnderscore(windowName), optionFlags);
    }
    return SUCCEEDED(hr) ? S_OK : S_FALSE;
}

bool AddOverlayLayer(CControlHtmlDlg& dialog, int slot, const CString& id, IUnknown* workspace) {
    if (dialog.m_mainDialog == nullptr || id.IsEmpty() || workspace == nullptr) {
        return false;
    }
    CHaldorDlg& mainDialog = *dialog.m_mainDialog;
    ComPtr<CHaldorOverlayLayer> removed;
    const ComPtr<CHaldorOverlayLayer> overlay = TakeOverlayForLayer(mainDialog, slot, id, removed);
    removed.Reset();
    ComPtr<CHaldorOverlayLayer> made;
    if (!overlay || FAILED(MakeOverlayEntry(dialog, id, 0, nullptr, made))) {
        return false;
    }
    made->m_content = workspace;
    if (FAILED(overlay->m_component->AddLayer(workspace, made->m_componentLayer.GetAddressOf()))) {
        return false;
    }
    StoreLayer(mainDialog, *overlay, std::move(made));
    return true;
}

bool RemoveOverlayLayer(CHaldorDlg& mainDialog, int slot, const CString& id) {
    ComPtr<CHaldorOverlayLayer> removed;
    const bool hadComponent = static_cast<bool>(TakeOverlayForLayer(mainDialog, slot, id, removed));
    removed.Reset();
    return hadComponent;
}

void ReleaseOverlayPage(CHaldorDlg& mainDialog, int slot) {
    ComPtr<CHaldorOverlayLayer> released;
    {
        CAutoLock lock(&mainDialog.m_overlayWindows.lock);
        released = std::move(mainDialog.m_overlayWindows.pages[slot]);
    }
}
