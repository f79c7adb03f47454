// For objects that stand where a browser is asked for but show no page (an item's panorama
// navigator taking forwarded input, recording browsers of tests): every operation answers
// E_NOTIMPL, so that a derived class overrides only what it answers.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"

class CefBrowserDefaults : public ComObject<ICefBrowser> {
public:
    HRESULT Create(BSTR) override { return E_NOTIMPL; }
    HRESULT GetConfiguration(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetCallback(ICefBrowserCB*) override { return E_NOTIMPL; }
    HRESULT SetRenderCallback(ICefBrowserRenderCB*) override { return E_NOTIMPL; }
    HRESULT Navigate(BSTR) override { return E_NOTIMPL; }
    HRESULT LoadString(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT Resize(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SendInput(DWORD, UINT, WPARAM, LPARAM, LONG) override { return E_NOTIMPL; }
    HRESULT ExecuteScript(BSTR) override { return E_NOTIMPL; }
    HRESULT ExecuteScriptInFrame(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT GetRenderProcessId(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetWindowHandle(HWND*) override { return E_NOTIMPL; }
    HRESULT SetZoom(float) override { return E_NOTIMPL; }
    HRESULT GetZoom(float*) override { return E_NOTIMPL; }
    HRESULT SetHidden(LONG) override { return E_NOTIMPL; }
    HRESULT SendProcessMessage(BSTR, BSTR, SAFEARRAY*) override { return E_NOTIMPL; }

protected:
    ~CefBrowserDefaults() override = default;
};
