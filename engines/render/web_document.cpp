#include "engines/render/web_document.h"

#include <new>
#include <utility>

#include "engines/render/render_engine_state.h"

namespace haldor::render {

HRESULT NoTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT NoTypeInfo(ITypeInfo** typeInfo) {
    if (typeInfo != nullptr) {
        *typeInfo = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT NoMemberIds(LPOLESTR* names, UINT count, DISPID* ids) {
    if (count != 0 && (names == nullptr || ids == nullptr)) {
        return E_POINTER;
    }
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
    }
    return count == 0 ? S_OK : DISP_E_UNKNOWNNAME;
}

PageScript::PageScript(std::shared_ptr<WebPage> page)
    : m_page(std::move(page)), m_live(RenderLiveObjects(), this, "page script") {}

HRESULT PageScript::GetTypeInfoCount(UINT* count) {
    return NoTypeInfoCount(count);
}

HRESULT PageScript::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    return NoTypeInfo(typeInfo);
}

HRESULT PageScript::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count != 0 && (names == nullptr || ids == nullptr)) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = i == 0 && names[i] != nullptr ? m_page->FunctionId(names[i]) : DISPID_UNKNOWN;
        if (ids[i] == DISPID_UNKNOWN) {
            hr = DISP_E_UNKNOWNNAME;
        }
    }
    return hr;
}

HRESULT PageScript::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                           VARIANT* result, EXCEPINFO*, UINT*) {
    if ((flags & DISPATCH_METHOD) == 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // A copy: the page may drop or replace the function while it runs.
    const std::optional<PageFunction> function = m_page->FunctionOf(id);
    if (!function) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (parameters == nullptr || (parameters->cArgs != 0 && parameters->rgvarg == nullptr)) {
        return E_INVALIDARG;
    }
    if (parameters->cNamedArgs != 0) {
        return DISP_E_NONAMEDARGS;
    }
    if (parameters->cArgs != function->argumentCount) {
        return DISP_E_BADPARAMCOUNT;
    }
    // The caller's arguments come last first.
    const std::vector<VARIANT> arguments(
        std::make_reverse_iterator(parameters->rgvarg + parameters->cArgs),
        std::make_reverse_iterator(parameters->rgvarg));
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = function->body(arguments, answer);
    if (FAILED(hr) || result == nullptr) {
        VariantClear(&answer);
        return hr;
    }
    if (FAILED(VariantClear(result))) {
        VariantInit(result);  // not a value this platform knows: nothing of it can be freed
    }
    *result = answer;
    return hr;
}

WebDocument::WebDocument(std::shared_ptr<WebPage> page)
    : m_page(std::move(page)), m_live(RenderLiveObjects(), this, "web document") {}

HRESULT WebDocument::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && (riid == uuidof<IHTMLDocument>() || riid == uuidof<IDispatch>())) {
        return GetInterface(static_cast<IHTMLDocument2*>(this), out);
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT WebDocument::GetTypeInfoCount(UINT* count) {
    return NoTypeInfoCount(count);
}

HRESULT WebDocument::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    return NoTypeInfo(typeInfo);
}

HRESULT WebDocument::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return NoMemberIds(names, count, ids);
}

HRESULT WebDocument::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT WebDocument::get_Script(IDispatch** script) {
    if (script == nullptr) {
        return E_POINTER;
    }
    auto* object = new (std::nothrow) PageScript(m_page);
    if (object == nullptr) {
        *script = nullptr;
        return E_OUTOFMEMORY;
    }
    object->AddRef();
    *script = object;
    return S_OK;
}

HRESULT WebDocument::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_page->Window();
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT WebDocument::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

}  // namespace haldor::render
