#include "special/tovrel_page.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "app/main_dialog.h"
#include "app/serve_html_resource.h"
#include "common/util/text_split.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/page_call_values.h"
#include "platform/text/number_parse.h"

namespace {

constexpr std::u16string_view kClientCommands[] = {u"activate", u"close", u"minimize", u"restore",
                                                   u"settings"};

// Takes the page `name` out of the map, with the texts the next one is made with.
ComPtr<CHaldorTovrelPage> TakePage(CHaldorDlg& mainDialog, const CString& name,
                                   CString& applicationName, CString& pipeSecurity) {
    InGameOverlayPages& pages = mainDialog.m_inGameOverlayPages;
    CAutoLock lock(&pages.lock);
    applicationName = pages.applicationName;
    pipeSecurity = pages.pipeSecurity;
    ComPtr<CHaldorTovrelPage> taken;
    if (const auto found = pages.pages.find(name); found != pages.pages.end()) {
        taken = std::move(found->second);
        pages.pages.erase(found);
    }
    return taken;
}

// "MODE,TEXT": the pipe's security mode, and the capability name and the package SID (both the
// text). An empty setting keeps the provider's defaults.
void ApplyPipeSecurity(CCefPipeProvider& provider, const CString& setting) {
    if (setting.IsEmpty()) {
        return;
    }
    CString mode;
    CString text;
    SplitAtChar(mode, text, setting.GetString(), u',');
    provider.m_securityMode = static_cast<DWORD>(ParseLong(mode.GetString(), 10));
    provider.m_capabilityName = text;
    provider.m_packageSid = text;
}

}  // namespace

HRESULT CHaldorTovrelPage::CreateInstance(ComPtr<CHaldorTovrelPage>* slot) {
    if (slot == nullptr) {
        return E_POINTER;
    }
    auto* made = new (std::nothrow) CHaldorTovrelPage();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    *slot = ComPtr<CHaldorTovrelPage>(made);
    return S_OK;
}

CHaldorTovrelPage::~CHaldorTovrelPage() {
    if (m_callback) {
        m_callback->m_page.Clear();
    }
    m_provider.Stop();
    m_browser.Reset();
    m_callback.Reset();
}

HRESULT CHaldorTovrelPageCB::GetFunctionNames(BSTR* names) {
    return HandOutBrowserText(CString(u"activate,close,minimize,restore,settings"), names);
}

HRESULT CHaldorTovrelPageCB::OnPageCall(BSTR name, VARIANT* arguments, LONG count,
                                        BSTR /*frameName*/, UINT64 /*frameId*/,
                                        BSTR /*callerAddress*/, BSTR /*callerOrigin*/,
                                        BSTR /*topOrigin*/, VARIANT* result) {
    if (name == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CHaldorTovrelPage> page = m_page.Take();
    if (!page) {
        return E_UNEXPECTED;
    }
    const std::u16string_view called(name);
    if (std::find(std::begin(kClientCommands), std::end(kClientCommands), called) ==
        std::end(kClientCommands)) {
        return E_NOTIMPL;
    }
    const PageCallValues call(arguments, count, result);
    CString command;
    if (const WCHAR* argument = call.Text(0)) {
        command.Format(u"extcmd,%s,%s", name, argument);
    } else {
        command.Format(u"extcmd,%s", name);
    }
    page->m_provider.SendText(command);
    call.SetBoolean(true);
    return S_OK;
}

HRESULT CHaldorTovrelPageCB::OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) {
    if (url == nullptr || mimeType == nullptr || content == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CHaldorTovrelPage> page = m_page.Take();
    if (!page || page->m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString type;
    CString body;
    const HRESULT hr =
        ServeHtmlResourceText(*page->m_mainDialog, BstrText(url), page->m_pageLevel, type, body);
    return FAILED(hr) ? hr : HandOutBrowserResource(type, body, mimeType, content);
}

HRESULT CHaldorTovrelPageCB::OnConsoleMessage(BSTR, BSTR, LONG) {
    return S_OK;
}

HRESULT CHaldorTovrelPageCB::OnKeyEvent(UINT, WPARAM, LPARAM) {
    return S_OK;
}

CString TovrelPipeName(const CString& applicationName, const CString& pageName) {
    CString name;
    name.Format(u"\\\\.\\pipe\\Ostrel_Tovrel_%s_%s", applicationName.GetString(),
                pageName.GetString());
    return name;
}

HRESULT OpenTovrelPage(CControlHtmlDlg& opener, ICefBrowser* newBrowser, const CString& pageName,
                       DWORD optionFlags) {
    if (pageName.IsEmpty() || opener.m_mainDialog == nullptr || newBrowser == nullptr) {
        return E_INVALIDARG;
    }
    CHaldorDlg& mainDialog = *opener.m_mainDialog;
    CString applicationName;
    CString pipeSecurity;
    // The page it replaces goes first, so that its pipe is closed before the new one is served.
    TakePage(mainDialog, pageName, applicationName, pipeSecurity).Reset();

    ComPtr<CHaldorTovrelPage> page;
    if (const HRESULT hr = CHaldorTovrelPage::CreateInstance(&page); FAILED(hr)) {
        return hr;
    }
    auto* callback = new (std::nothrow) CHaldorTovrelPageCB();
    if (callback == nullptr) {
        return E_OUTOFMEMORY;
    }
    page->m_callback = callback;
    page->m_callback->m_page.Set(page.Get());
    page->m_mainDialog = &mainDialog;
    page->m_name = pageName;
    // A page cannot raise its powers by opening an in-game page.
    page->m_pageLevel = opener.PageLevel();
    page->m_browser = newBrowser;
    ApplyPipeSecurity(page->m_provider, pipeSecurity);
    HRESULT hr = newBrowser->SetCallback(page->m_callback.Get());
    if (SUCCEEDED(hr)) {
        hr = page->m_provider.Start(TovrelPipeName(applicationName, pageName), newBrowser,
                                    optionFlags);
    }
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<CHaldorTovrelPage> displaced = std::move(page);
    {
        CAutoLock lock(&mainDialog.m_inGameOverlayPages.lock);
        std::swap(displaced, mainDialog.m_inGameOverlayPages.pages[pageName]);
    }
    return S_OK;
}

bool RemoveTovrelPage(CHaldorDlg& mainDialog, const CString& pageName) {
    if (pageName.IsEmpty()) {
        return false;
    }
    CString applicationName;
    CString pipeSecurity;
    TakePage(mainDialog, pageName, applicationName, pipeSecurity).Reset();
    return true;
}
