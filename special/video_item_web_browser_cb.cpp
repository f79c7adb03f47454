#include "special/video_item_web_browser_cb.h"

#include <array>
#include <string_view>

#include "platform/com/variant.h"
#include "platform/text/bstr.h"
#include "sources/video_source.h"
#include "special/item_script_effects.h"

namespace video_item_web_browser_cb {

struct Method {
    DISPID id;
    std::u16string_view name;
    UINT texts;  // how many text arguments it takes
};

constexpr std::array<Method, 9> kMethods{{
    {1, u"GetConfiguration", 0},
    {2, u"GetVolume", 0},
    {3, u"GetGlobalProperty", 1},
    {4, u"GetLocalProperty", 1},
    {5, u"SetLocalProperty", 2},
    {6, u"SetRenderParams", 1},
    {7, u"GetProtectedProperty", 1},
    {8, u"SetParams", 1},
    {9, u"CopyToClipboard", 1},
}};

const Method* FindMethod(DISPID id) {
    for (const Method& method : kMethods) {
        if (method.id == id) {
            return &method;
        }
    }
    return nullptr;
}

void SetText(VARIANT& result, const CString& text) {
    result.vt = VT_BSTR;
    result.bstrVal = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void SetBoolean(VARIANT& result, bool on) {
    result.vt = VT_BOOL;
    result.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
}

// Argument `index` in the page's order: dispatch arguments arrive last first.
CString TextArgument(const DISPPARAMS& parameters, UINT index) {
    const BSTR text = parameters.rgvarg[parameters.cArgs - 1 - index].bstrVal;
    return CString(text, static_cast<int>(SysStringLen(text)));
}

HRESULT Run(CVideoSource& source, DISPID id, const DISPPARAMS& parameters, VARIANT& result) {
    using namespace haldor::special;
    switch (id) {
        case 1: {
            CString text;
            ReadScriptItemText(source, text);
            SetText(result, ScriptConfigurationOf(text));
            return S_OK;
        }
        case 2: {
            INT volume = 0;
            ReadScriptVolume(source, volume);
            result.vt = VT_I4;
            result.lVal = volume;
            return S_OK;
        }
        case 3:
        case 7: {
            CString value;
            const HRESULT hr =
                ReadScriptHostStore(source, id == 3 ? u"videoitemprop:" : u"protectedprop:",
                                    TextArgument(parameters, 0), value);
            if (FAILED(hr)) {
                return hr;  // refused at the page's level
            }
            SetText(result, value);
            return S_OK;
        }
        case 4: {
            CString value;
            if (FAILED(
                    AccessScriptSourceProperty(source, TextArgument(parameters, 0), value, true))) {
                result.vt = VT_BSTR;
                result.bstrVal = nullptr;
                return S_OK;
            }
            SetText(result, value);
            return S_OK;
        }
        case 5: {
            // The page calls it with the value first: dispatch argument 0 is the key.
            CString value(parameters.rgvarg[1].bstrVal);
            const CString key(parameters.rgvarg[0].bstrVal);
            SetBoolean(result, SUCCEEDED(AccessScriptSourceProperty(source, key, value, false)));
            return S_OK;
        }
        case 6:
        case 8: {
            // Both answer true even without a render lock to take; a text that is no XML fails.
            const CString text = TextArgument(parameters, 0);
            const HRESULT hr =
                id == 6 ? SetScriptRenderParams(source, text) : SetScriptParams(source, text);
            if (FAILED(hr) && hr != kNoRenderLock) {
                return hr;
            }
            SetBoolean(result, true);
            return S_OK;
        }
        default: {
            const HRESULT hr = CopyScriptText(source, TextArgument(parameters, 0));
            if (FAILED(hr)) {
                return hr;  // a page at this level does not write the user's clipboard
            }
            SetBoolean(result, true);
            return S_OK;
        }
    }
}

}  // namespace video_item_web_browser_cb

CVideoItemWebBrowserCB::CVideoItemWebBrowserCB(CVideoSource& source) : m_source(source) {}

void CVideoItemWebBrowserCB::Detach() {
    m_source.Detach();
}

HRESULT CVideoItemWebBrowserCB::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<IDispatch>()) {
        IDispatch* dispatch = this;
        dispatch->AddRef();
        *out = dispatch;
        return S_OK;
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT CVideoItemWebBrowserCB::GetTypeInfoCount(UINT*) {
    return E_NOTIMPL;
}

HRESULT CVideoItemWebBrowserCB::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT CVideoItemWebBrowserCB::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                              DISPID* ids) {
    if (count > 0 && (names == nullptr || ids == nullptr)) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        for (const video_item_web_browser_cb::Method& method :
             video_item_web_browser_cb::kMethods) {
            if (names[i] != nullptr && method.name == std::u16string_view(names[i])) {
                ids[i] = method.id;
            }
        }
        if (ids[i] == DISPID_UNKNOWN) {
            hr = DISP_E_UNKNOWNNAME;
        }
    }
    return hr;
}

HRESULT CVideoItemWebBrowserCB::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                       VARIANT* result, EXCEPINFO*, UINT*) {
    const video_item_web_browser_cb::Method* method = video_item_web_browser_cb::FindMethod(id);
    if ((flags & DISPATCH_METHOD) == 0 || method == nullptr) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (parameters == nullptr || parameters->cArgs != method->texts ||
        (method->texts > 0 && parameters->rgvarg == nullptr)) {
        return E_INVALIDARG;
    }
    for (UINT i = 0; i < parameters->cArgs; ++i) {
        const VARIANT& argument = parameters->rgvarg[i];
        if (argument.vt != VT_BSTR || argument.bstrVal == nullptr) {
            return E_INVALIDARG;
        }
    }
    if (result == nullptr) {
        return E_POINTER;
    }
    VariantClear(result);
    const ComPtr<CVideoSource> source = m_source.Hold();
    if (!source) {
        return E_UNEXPECTED;
    }
    return video_item_web_browser_cb::Run(*source, id, *parameters, *result);
}
