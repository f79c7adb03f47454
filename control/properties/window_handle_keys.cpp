#include "control/properties/window_handle_keys.h"

#include <cstdint>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace window_handle_keys {

constexpr PropertyKey kPrefix = u"handle:";

// The windows a key may name, each given the view the key names.
using WindowOf = HWND (*)(CHaldorDlg& dialog, CHaldorView& view);

HWND WindowOfDialog(const CWnd* window) {
    return window != nullptr ? window->m_hWnd : nullptr;
}

HWND Viewport(CHaldorDlg&, CHaldorView& view) {
    return WindowOfDialog(view.m_videoDlg.get());
}

HWND SourceList(CHaldorDlg&, CHaldorView& view) {
    return view.m_scenePanel ? view.m_scenePanel->m_sourceList.m_hWnd : nullptr;
}

// View 0 lives in the main dialog's window; every other view in its own preview dialog.
HWND ViewWindow(CHaldorDlg& dialog, CHaldorView& view) {
    return view.m_number == 0 ? dialog.m_hWnd : view.m_previewDialogWindow;
}

HWND Panel(CHaldorDlg&, CHaldorView& view) {
    return WindowOfDialog(view.m_scenePanel.get());
}

HWND HtmlPanel(CHaldorDlg&, CHaldorView& view) {
    return WindowOfDialog(view.m_htmlPanel.get());
}

HWND PropertyPage(CHaldorDlg&, CHaldorView& view) {
    return view.m_videoDlg ? WindowOfDialog(view.m_videoDlg->m_propertyPage.get()) : nullptr;
}

HWND PropertyPageBrowser(CHaldorDlg&, CHaldorView& view) {
    return view.m_videoDlg && view.m_videoDlg->m_propertyPage
               ? view.m_videoDlg->m_propertyPage->GetBrowserHwnd()
               : nullptr;
}

struct WindowName {
    PropertyKey name;   // after "handle:"
    bool viewOptional;  // the name alone means view 0; else a ':' and the view must follow
    bool unsignedView;  // the view number is compared unsigned (so -1 is out of range)
    WindowOf window;
};

constexpr WindowName kWindows[] = {
    {u"viewport", true, true, Viewport},
    {u"sourcelist", true, true, SourceList},
    {u"window", true, true, ViewWindow},
    {u"panel", true, false, Panel},
    {u"htmlpanel", false, false, HtmlPanel},
    {u"htmlprop", false, false, PropertyPage},
    {u"htmlpropbrowser", false, false, PropertyPageBrowser},
};

HRESULT WindowHandle(CHaldorDlg& dialog, PropertyCall& call) {
    const PropertyKey rest = PropertyKey(call.key.str()).substr(kPrefix.size());
    for (const WindowName& window : kWindows) {
        if (!rest.starts_with(window.name)) {
            continue;
        }
        const PropertyKey tail = rest.substr(window.name.size());
        const bool alone = tail.empty();
        if (!(alone && window.viewOptional) && !tail.starts_with(u":")) {
            continue;
        }
        const PropertyKey number = alone ? PropertyKey() : tail.substr(1);
        const LONG view = number.empty() ? 0 : ParseLong(number, 10);
        const bool inRange = window.unsignedView ? static_cast<ULONG>(view) < dialog.m_views.size()
                                                 : view >= 0 && static_cast<std::size_t>(view) <
                                                                    dialog.m_views.size();
        if (!inRange) {
            return E_INVALIDARG;
        }
        const HWND handle = window.window(dialog, *dialog.m_views[static_cast<std::size_t>(view)]);
        call.value.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<std::intptr_t>(handle)));
        return S_OK;
    }
    return E_NOTIMPL;
}

constexpr KeyRow kRows[] = {
    {kPrefix, KeyMatch::kPrefix, kTrustFull, kNoDirection, WindowHandle,
     u"handle:viewport|sourcelist|window|panel[:N], handle:htmlpanel|htmlprop|htmlpropbrowser:N: "
     u"a native window handle"},
};

}  // namespace window_handle_keys

bool IsWindowHandleKey(PropertyKey key) {
    return key.starts_with(window_handle_keys::kPrefix);
}

std::span<const KeyRow> WindowHandleKeyRows() {
    return window_handle_keys::kRows;
}

HRESULT DispatchWindowHandleKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(window_handle_keys::kRows, dialog, call);
}
