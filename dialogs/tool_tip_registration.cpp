#include "dialogs/tool_tip_registration.h"

#include "platform/mfc/afx_types.h"
#include "platform/mfc/tool_tip_ctrl.h"

namespace haldor {
namespace {

TOOLINFOW ToolOf(HWND control, const WCHAR* text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = ::GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<LPWSTR>(text);
    return tool;
}

}  // namespace

int ToolTipRegistration::Set(HWND control, CToolTipCtrl* tooltip, const WCHAR* text) {
    const bool noText = text == nullptr || text[0] == 0;
    if (m_toolTip != nullptr && (noText || tooltip != m_toolTip)) {
        TOOLINFOW tool = ToolOf(control, nullptr);
        m_toolTip->SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        m_toolTip = nullptr;
    }
    if (noText) {
        return 0;
    }
    TOOLINFOW tool = ToolOf(control, text);
    if (m_toolTip != nullptr) {
        m_toolTip->SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (tooltip != nullptr) {
        tooltip->SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        m_toolTip = tooltip;
    }
    return 0;
}

void ToolTipRegistration::Relay(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const {
    if (m_toolTip == nullptr || (message != WM_MOUSEMOVE && message != WM_MOUSELEAVE)) {
        return;
    }
    MSG relayed{control, message, wParam, lParam, 0, CPoint(lParam)};
    m_toolTip->RelayEvent(&relayed);
}

}  // namespace haldor
