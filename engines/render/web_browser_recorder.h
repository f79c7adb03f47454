// The system web-browser control an "activex" object hosts, as a recorder: it answers
// IWebBrowser2 and IOleInPlaceObjectWindowless for its object (it is part of the object, so its
// references are the object's), records where the host sends it and what input the host
// forwards, and hands out the page's document. It draws nothing.
#pragma once

#include <memory>

#include "engines/render/render_engine_state.h"
#include "engines/render/web_document.h"
#include "engines/render/web_page.h"
#include "platform/com/com_object.h"
#include "platform/webbrowser/ole_in_place.h"
#include "platform/webbrowser/web_browser.h"

namespace haldor::render {

class WebBrowserRecorder final : public ComObject<IWebBrowser2, IOleInPlaceObjectWindowless> {
public:
    // Makes the control as a part of `owner`, the object whose `data` is `object`; `inner` gets
    // the control's own IUnknown, which the owner holds and asks for the control's interfaces.
    // The document's window is made on the calling thread, a child of `host` when that is a
    // live window. Never called with the engine mutex held.
    static HRESULT Create(IUnknown* owner, std::shared_ptr<EngineState> state, ObjectData& object,
                          HWND host, SIZE size, IUnknown** inner);
    ~WebBrowserRecorder() override;

    // Also the bases: IDispatch (the browser's), IOleInPlaceObject and IOleWindow.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // Recorded on the page and in the engine journal as "Navigate"; a scripted failure of
    // "Navigate" is answered instead.
    HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                     VARIANT* headers) override;
    HRESULT get_Document(IDispatch** document) override;

    // The document's window.
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;
    // Recorded on the page and handled: S_OK, with 0 as the answer.
    HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    HRESULT GetDropTarget(IDropTarget** target) override;

private:
    WebBrowserRecorder(IUnknown* owner, std::shared_ptr<EngineState> state, ObjectData& object,
                       std::shared_ptr<WebPage> page, ComPtr<WebDocument> document);

    std::shared_ptr<EngineState> m_state;
    ObjectData& m_object;  // the owner's, which outlives this part of it
    std::shared_ptr<WebPage> m_page;
    ComPtr<WebDocument> m_document;
    HWND m_window = nullptr;
    LiveObjectToken m_live;
};

}  // namespace haldor::render
