// The browser a "cef" or "3ds" object holds: made through the browser component, created
// offscreen at the object's size, and driven by the host through the object. The engine mutex is
// never held while the browser is called.
#include <algorithm>
#include <string>

#include "engines/browser/browser_component.h"
#include "engines/browser/browser_creation.h"
#include "engines/render/browser_frame_receiver.h"
#include "engines/render/render_object.h"
#include "platform/com/class_table.h"

namespace haldor::render {
namespace {

std::u16string NumberText(LONG value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

HRESULT RenderObject::OpenBrowser(ICefBrowser* source) {
    ComPtr<ICefBrowser> browser(source);
    HRESULT hr = source != nullptr ? S_OK : MakeBrowser(browser);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<BrowserFrameReceiver> receiver(new (std::nothrow) BrowserFrameReceiver(this));
    if (!receiver) {
        return E_OUTOFMEMORY;
    }
    hr = browser->SetRenderCallback(receiver.Get());
    if (FAILED(hr)) {
        return hr;
    }
    m_browser = std::move(browser);
    m_frameReceiver = std::move(receiver);
    m_browserIsSource = source != nullptr;
    return S_OK;
}

void RenderObject::CloseBrowser() {
    if (m_frameReceiver) {
        m_frameReceiver->Detach();
    }
    if (m_browser) {
        m_browser->SetRenderCallback(nullptr);
        // A source browser's page callback is its owner's; an own browser goes with its last
        // reference, which closes it.
        if (!m_browserIsSource) {
            m_browser->SetCallback(nullptr);
        }
        m_browser.Reset();
    }
    m_frameReceiver.Reset();
}

SIZE RenderObject::BrowserSize() {
    std::lock_guard guard(m_state->lock);
    const PictureHeader& header = m_data.description.header;
    return SIZE{std::clamp<LONG>(header.width, 0, kMaxPictureSide),
                std::clamp<LONG>(header.AbsoluteHeight(), 0, kMaxPictureSide)};
}

void RenderObject::FollowSizeChange(const WCHAR* path) {
    const std::u16string_view written(path);
    if (m_browser &&
        (written == u"bitmapinfoheader\\biWidth" || written == u"bitmapinfoheader\\biHeight")) {
        const SIZE size = BrowserSize();
        m_browser->Resize(size.cx, size.cy);
    }
}

HRESULT RenderObject::Create(BSTR configuration) {
    CJXXMLParser document;
    if (SysStringLen(configuration) == 0 || FAILED(document.Load(configuration, false))) {
        return m_browser->Create(configuration);  // the browser says what is wrong with it
    }
    const SIZE size = BrowserSize();
    document.SetAttribute(u"window\\type", u"offscreen");
    document.SetAttribute(u"window\\cx", NumberText(size.cx).c_str());
    document.SetAttribute(u"window\\cy", NumberText(size.cy).c_str());
    document.SetAttribute(u"accelerated_compositing", u"0");
    BSTR offscreen = nullptr;
    HRESULT hr = document.GetXml(&offscreen);
    if (SUCCEEDED(hr)) {
        hr = m_browser->Create(offscreen);
    }
    SysFreeString(offscreen);
    return hr;
}

HRESULT RenderObject::GetConfiguration(BSTR* configuration) {
    return m_browser->GetConfiguration(configuration);
}

HRESULT RenderObject::SetCallback(ICefBrowserCB* callback) {
    return m_browser->SetCallback(callback);
}

HRESULT RenderObject::SetRenderCallback(ICefBrowserRenderCB*) {
    return E_ACCESSDENIED;
}

HRESULT RenderObject::Navigate(BSTR url) {
    return m_browser->Navigate(url);
}

HRESULT RenderObject::LoadString(BSTR baseUrl, BSTR text) {
    return m_browser->LoadString(baseUrl, text);
}

HRESULT RenderObject::Resize(LONG width, LONG height) {
    return m_browser->Resize(width, height);
}

HRESULT RenderObject::SendInput(DWORD messageTime, UINT message, WPARAM wParam, LPARAM lParam,
                                LONG reserved) {
    return m_browser->SendInput(messageTime, message, wParam, lParam, reserved);
}

HRESULT RenderObject::ExecuteScript(BSTR script) {
    return m_browser->ExecuteScript(script);
}

HRESULT RenderObject::ExecuteScriptInFrame(BSTR script, BSTR frame) {
    return m_browser->ExecuteScriptInFrame(script, frame);
}

HRESULT RenderObject::GetRenderProcessId(DWORD* processId) {
    return m_browser->GetRenderProcessId(processId);
}

HRESULT RenderObject::GetWindowHandle(HWND* window) {
    return m_browser->GetWindowHandle(window);
}

HRESULT RenderObject::SetZoom(float zoom) {
    return m_browser->SetZoom(zoom);
}

HRESULT RenderObject::GetZoom(float* zoom) {
    return m_browser->GetZoom(zoom);
}

HRESULT RenderObject::SetHidden(LONG hidden) {
    return m_browser->SetHidden(hidden);
}

HRESULT RenderObject::SendProcessMessage(BSTR name, BSTR subName, SAFEARRAY* arguments) {
    return m_browser->SendProcessMessage(name, subName, arguments);
}

}  // namespace haldor::render
