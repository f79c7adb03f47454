// The document of an "activex" object's page and the document's script object. Both hold the
// page, never the control, so a document the host keeps makes no cycle with the object; once
// the object is gone the document has no window any more.
#pragma once

#include <memory>

#include "engines/engine_support/live_objects.h"
#include "engines/render/web_page.h"
#include "platform/com/com_object.h"
#include "platform/webbrowser/html_document.h"
#include "platform/webbrowser/ole_in_place.h"

namespace haldor::render {

// The page's global functions as an IDispatch: GetIDsOfNames finds a function by its exact
// name, Invoke with DISPATCH_METHOD calls it with the caller's arguments put back in call order.
class PageScript final : public ComObject<IDispatch> {
public:
    explicit PageScript(std::shared_ptr<WebPage> page);

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    // A name the page has no function of gets DISPID_UNKNOWN and DISP_E_UNKNOWNNAME; functions
    // have no named arguments, so every name after the first is unknown.
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    // DISP_E_MEMBERNOTFOUND without DISPATCH_METHOD or for an id the page has no function of,
    // DISP_E_NONAMEDARGS for named arguments, DISP_E_BADPARAMCOUNT for a count the function does
    // not take, E_INVALIDARG for missing arguments; otherwise what the function answers. Its
    // result goes to `result` (cleared first) when the caller wants one.
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    std::shared_ptr<WebPage> m_page;
    LiveObjectToken m_live;
};

// The document: IHTMLDocument2 (and IHTMLDocument, IDispatch) with the page's script object,
// and IOleWindow with the page's window. As an IDispatch it has no members of its own.
class WebDocument final : public ComObject<IHTMLDocument2, IOleWindow> {
public:
    explicit WebDocument(std::shared_ptr<WebPage> page);

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    HRESULT get_Script(IDispatch** script) override;

    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;

private:
    std::shared_ptr<WebPage> m_page;
    LiveObjectToken m_live;
};

// IDispatch answers of an object that offers no type library and no members by name.
HRESULT NoTypeInfoCount(UINT* count);
HRESULT NoTypeInfo(ITypeInfo** typeInfo);
HRESULT NoMemberIds(LPOLESTR* names, UINT count, DISPID* ids);

}  // namespace haldor::render
