#include "special/item_scripting.h"

#include "platform/webbrowser/web_browser.h"
#include "sources/video_source.h"
#include "special/automation_members.h"
#include "special/player_control.h"
#include "special/video_item_flash_cb.h"
#include "special/video_item_web_browser_cb.h"

namespace haldor::special {
namespace item_scripting {

constexpr WCHAR kExternalName[] = u"ActiveX:External";

}  // namespace item_scripting

HRESULT ItemScripting::Connect(CVideoSource& source, IUnknown* control,
                               std::unique_ptr<ItemScripting>& connection) {
    if (control == nullptr) {
        return E_POINTER;
    }
    std::unique_ptr<ItemScripting> made(new ItemScripting);
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> events;
    if (SUCCEEDED(control->QueryInterface(uuidof<IConnectionPointContainer>(),
                                          reinterpret_cast<void**>(container.GetAddressOf()))) &&
        SUCCEEDED(
            container->FindConnectionPoint(DIID_PlayerControlEvents, events.GetAddressOf()))) {
        HRESULT hr = control->QueryInterface(
            uuidof<IDispatch>(), reinterpret_cast<void**>(made->m_player.GetAddressOf()));
        if (FAILED(hr)) {
            return hr;
        }
        made->m_flashCallback =
            ComPtr<CVideoItemFlashCB>(new CVideoItemFlashCB(source, made->m_player.Get()));
        hr = events->Advise(static_cast<IDispatch*>(made->m_flashCallback.Get()), &made->m_cookie);
        if (FAILED(hr)) {
            return hr;  // the sink forgets the source as `made` goes
        }
        made->m_playerEvents = events;
        connection = std::move(made);
        return S_OK;
    }
    ComPtr<IWebBrowser2> browser;
    if (FAILED(control->QueryInterface(uuidof<IWebBrowser2>(),
                                       reinterpret_cast<void**>(browser.GetAddressOf())))) {
        return E_NOINTERFACE;
    }
    if (!source.renderObject) {
        return E_UNEXPECTED;
    }
    made->m_pageCallback = ComPtr<CVideoItemWebBrowserCB>(new CVideoItemWebBrowserCB(source));
    const HRESULT hr = source.renderObject->AttachObject(
        item_scripting::kExternalName, 0, static_cast<IDispatch*>(made->m_pageCallback.Get()));
    if (FAILED(hr)) {
        return hr;
    }
    made->m_pageHost = source.renderObject;
    connection = std::move(made);
    return S_OK;
}

ItemScripting::~ItemScripting() {
    if (m_playerEvents && m_cookie != 0) {
        m_playerEvents->Unadvise(m_cookie);
    }
    if (m_flashCallback) {
        m_flashCallback->Detach();
    }
    if (m_pageHost) {
        m_pageHost->AttachObject(item_scripting::kExternalName, 0, nullptr);
    }
    if (m_pageCallback) {
        m_pageCallback->Detach();
    }
}

HRESULT ItemScripting::CallFunction(const CString& request) {
    if (!m_player) {
        return S_FALSE;
    }
    return CallMember(m_player.Get(), u"CallFunction", {AutomationValue::Text(request)});
}

}  // namespace haldor::special

void CallFlashFunction(CVideoSource& source, const CString& request) {
    if (source.itemScripting) {
        source.itemScripting->CallFunction(request);
    }
}
