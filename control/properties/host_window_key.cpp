#include "control/properties/host_window_key.h"

#include "app/main_dialog.h"
#include "platform/kernel/threads.h"
#include "platform/mfc/cwnd.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"

namespace {

// A window the object may be attached to: one of this process, held by no other object. The
// program hands its own windows to the page that hosts it; a window of another program is no
// place for the program's window object.
bool IsAttachableHostWindow(HWND window, const CWnd& object) {
    DWORD processId = 0;
    if (!::IsWindow(window) || GetWindowThreadProcessId(window, &processId) == 0 ||
        processId != GetCurrentProcessId()) {
        return false;
    }
    const CWnd* holder = CWnd::FromHandlePermanent(window);
    return holder == nullptr || holder == &object;
}

}  // namespace

HRESULT HostWindowKey(CHaldorDlg& dialog, PropertyCall& call) {
    const std::u16string_view key = call.key.str();
    const std::size_t colon = key.find(u':');
    const LONG index =
        colon == std::u16string_view::npos ? 0 : ParseLong(key.substr(colon + 1), 10);
    if (index < 0 || static_cast<std::size_t>(index) >= dialog.m_views.size() ||
        !dialog.m_views[static_cast<std::size_t>(index)]) {
        return E_INVALIDARG;
    }
    CHaldorView& view = *dialog.m_views[static_cast<std::size_t>(index)];
    if (call.read) {
        call.value.Format(u"%I64d",
                          static_cast<INT64>(reinterpret_cast<INT_PTR>(view.m_hostWindow)));
        return S_OK;
    }
    CWnd& object = index == 0 ? dialog.m_mainUiHostWindow : view.m_uiHostWindow;
    const auto window =
        reinterpret_cast<HWND>(static_cast<UINT_PTR>(ParseUInt64(call.value.str(), 10)));
    if (window != nullptr && !IsAttachableHostWindow(window, object)) {
        return E_INVALIDARG;
    }
    const HWND previous = object.Detach();
    if (window != nullptr && !object.Attach(window)) {
        // The window went away since it was checked: the view keeps the window it had.
        object.Attach(previous);
        return E_INVALIDARG;
    }
    view.m_hostWindow = window;
    return S_OK;
}
