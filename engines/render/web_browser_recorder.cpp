#include "engines/render/web_browser_recorder.h"

#include <new>
#include <utility>

#include "engines/engine_support/engine_windows.h"
#include "engines/render/web_page_window.h"

namespace haldor::render {
namespace {

// An optional argument the caller gave: not null, not empty, not marked missing.
bool Given(const VARIANT* value) {
    return value != nullptr && value->vt != VT_EMPTY && value->vt != VT_ERROR;
}

}  // namespace

WebBrowserRecorder::WebBrowserRecorder(IUnknown* owner, std::shared_ptr<EngineState> state,
                                       ObjectData& object, std::shared_ptr<WebPage> page,
                                       ComPtr<WebDocument> document)
    : ComObject(owner),
      m_state(std::move(state)),
      m_object(object),
      m_page(std::move(page)),
      m_document(std::move(document)),
      m_live(RenderLiveObjects(), this, "web browser") {}

HRESULT WebBrowserRecorder::Create(IUnknown* owner, std::shared_ptr<EngineState> state,
                                   ObjectData& object, HWND host, SIZE size, IUnknown** inner) {
    *inner = nullptr;
    auto page = std::make_shared<WebPage>();
    ComPtr<WebDocument> document(new (std::nothrow) WebDocument(page));
    auto* recorder = document
                         ? new (std::nothrow)
                               WebBrowserRecorder(owner, std::move(state), object, page, document)
                         : nullptr;
    if (recorder == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Held through its own IUnknown from here on: the owner's count is not touched.
    HRESULT hr =
        recorder->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(inner));
    if (SUCCEEDED(hr)) {
        hr = CreatePageWindow(page, host, size, &recorder->m_window);
    }
    if (FAILED(hr)) {
        if (*inner != nullptr) {
            (*inner)->Release();
            *inner = nullptr;
        }
        return hr;
    }
    RegisterWebPage(&object, std::move(page));
    return S_OK;
}

WebBrowserRecorder::~WebBrowserRecorder() {
    UnregisterWebPage(&m_object);
    engines::DestroyWindowFromAnyThread(m_window);
    // A closed page has no functions; one holding the page's script object would keep the
    // page alive.
    m_page->ClearFunctions();
}

HRESULT WebBrowserRecorder::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == uuidof<IDispatch>()) {
        return GetInterface(static_cast<IWebBrowser2*>(this), out);
    }
    if (out != nullptr && (riid == uuidof<IOleInPlaceObject>() || riid == uuidof<IOleWindow>())) {
        return GetInterface(static_cast<IOleInPlaceObjectWindowless*>(this), out);
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT WebBrowserRecorder::GetTypeInfoCount(UINT* count) {
    return NoTypeInfoCount(count);
}

HRESULT WebBrowserRecorder::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    return NoTypeInfo(typeInfo);
}

HRESULT WebBrowserRecorder::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return NoMemberIds(names, count, ids);
}

HRESULT WebBrowserRecorder::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT WebBrowserRecorder::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName,
                                     VARIANT* postData, VARIANT* headers) {
    const std::u16string address(url, SysStringLen(url));
    Navigation navigation{
        address, Given(flags) || Given(targetFrameName) || Given(postData) || Given(headers)};
    {
        std::lock_guard guard(m_state->lock);
        const std::string id = JournalText(m_object.description.id);
        HRESULT hr = m_state->failures.Take("Navigate", id, "activex");
        if (SUCCEEDED(hr) && address.empty()) {
            hr = E_INVALIDARG;
        }
        m_state->journal.Record(id, "Navigate", JournalText(address), hr);
        if (FAILED(hr)) {
            return hr;
        }
    }
    m_page->AddNavigation(std::move(navigation));
    return S_OK;
}

HRESULT WebBrowserRecorder::get_Document(IDispatch** document) {
    if (document == nullptr) {
        return E_POINTER;
    }
    IDispatch* answer = static_cast<IHTMLDocument2*>(m_document.Get());
    answer->AddRef();
    *document = answer;
    return S_OK;
}

HRESULT WebBrowserRecorder::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_page->Window();
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT WebBrowserRecorder::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT WebBrowserRecorder::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result) {
    m_page->AddForwardedMessage({ForwardedMessage::Route::kWindowless, message, wParam, lParam});
    if (result != nullptr) {
        *result = 0;
    }
    return S_OK;
}

HRESULT WebBrowserRecorder::GetDropTarget(IDropTarget** target) {
    if (target == nullptr) {
        return E_POINTER;
    }
    *target = nullptr;
    return E_NOTIMPL;
}

}  // namespace haldor::render
