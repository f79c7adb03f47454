// The system web-browser control, as the system uses it: an embedded control that shows a page
// by address and hands out the page's document.
//
// IWebBrowser2 is declared as the subset the system uses (navigation and the document) in an
// order of its own; slot numbers document that order.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/text/bstr.h"

// {8856F961-340A-11D0-A96B-00C04FD705A2}
inline constexpr CLSID CLSID_WebBrowser{
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

struct IWebBrowser2 : IDispatch {
    // {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
    static constexpr InterfaceId<IWebBrowser2> iid{
        {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}}};

    // Slot 7. Shows the page at `url`. Flags, target frame, post data and headers are optional
    // (null, or an empty value, when not given). E_INVALIDARG for a null or empty address.
    virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                             VARIANT* headers) = 0;
    // Slot 8. The current page's document (its IDispatch, answering IHTMLDocument). E_POINTER
    // for a null out pointer.
    virtual HRESULT get_Document(IDispatch** document) = 0;
};
