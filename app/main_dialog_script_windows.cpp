// The global scripts' windows: each script's page runs in a hidden child of the main dialog, at
// the trust level its parameters give it.
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "app/html_child_window.h"
#include "app/main_dialog.h"
#include "common/xml/xml_parser.h"
#include "control/properties/property_call.h"
#include "htmlui/control_html_dlg.h"
#include "platform/text/number_parse.h"

namespace {

constexpr WCHAR kContentPrefix[] = u"html:";

// The "permission" attribute of the parameters' root element, kept within the levels a call
// can have: a negative or oversized level must never pass or fail every threshold by accident.
std::optional<UINT> PermissionLevel(const CString& parameters) {
    CJXXMLParser parser;
    if (FAILED(parser.Load(parameters.GetString(), false))) {
        return std::nullopt;
    }
    const haldor::xml::Node permission = parser.GetRootElement().Attribute(u"permission");
    if (!permission) {
        return std::nullopt;
    }
    const LONG level = ParseLong(permission.Text().GetString(), 10);
    return static_cast<UINT>(std::clamp<LONG>(level, kTrustLowest, kTrustFull));
}

}  // namespace

void CHaldorDlg::SetupGlobalScriptWindows() {
    std::map<CString, ComPtr<CGlobalScriptContext>> scripts;
    {
        CAutoLock lock(&m_scriptLock);
        scripts = m_globalScripts;
    }
    for (const auto& [name, context] : scripts) {
        SetupScriptWindow(context.Get());
    }
}

void CHaldorDlg::SetupScriptWindow(CGlobalScriptContext* context) {
    if (context == nullptr) {
        return;
    }
    CControlHtmlDlg& window = context->ScriptWindow();
    if (window.m_hWnd == nullptr && m_hWnd != nullptr) {
        {
            CAutoLock lock(&m_scriptLock);
            const auto parameters = m_globalScriptParams.find(window.m_groupName);
            window.m_parameterText =
                parameters != m_globalScriptParams.end() ? parameters->second : CString();
        }
        // A script runs at the level its parameters grant, and at the lowest without a grant:
        // its page may come from anywhere.
        window.m_trustLevel = PermissionLevel(window.m_parameterText).value_or(kTrustLowest);
        // A window that cannot be made is tried again by the next set-up.
        CreateHtmlChildWindow(window, *this);
    }
    if (window.m_hWnd == nullptr) {
        return;
    }
    const CString configuration = context->Configuration();
    if (configuration.IsEmpty()) {
        return;
    }
    CHaldorDlg::HtmlPageAddress page;
    if (configuration.Left(static_cast<int>(std::size(kContentPrefix)) - 1) == kContentPrefix) {
        const CString name = configuration.Mid(configuration.Find(u':') + 1);
        page = ResolveHtmlPageUrl(name.GetString(), nullptr, kLoopbackPageAddress);
    } else {
        page.address = configuration;
    }
    window.SetPage(page.address, page.baseAddress);
    window.NavigateAndWait(0);
}

void CHaldorDlg::RemoveGlobalScript(const CString& name) {
    ComPtr<CGlobalScriptContext> removed;
    {
        CAutoLock lock(&m_scriptLock);
        const auto found = m_globalScripts.find(name);
        if (found == m_globalScripts.end()) {
            return;
        }
        removed = std::move(found->second);
        m_globalScripts.erase(found);
    }
    // `removed` lets go here, outside the lock.
}
