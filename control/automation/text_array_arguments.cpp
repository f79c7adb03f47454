#include "control/automation/text_array_arguments.h"

TextArrayView::~TextArrayView() {
    if (m_array != nullptr) {
        SafeArrayUnaccessData(m_array);
    }
}

HRESULT TextArrayView::Open(SAFEARRAY* array) {
    VARTYPE type = 0;
    if (m_array != nullptr || SafeArrayGetDim(array) != 1 ||
        FAILED(SafeArrayGetVartype(array, &type)) || type != VT_BSTR) {
        return E_INVALIDARG;
    }
    void* data = nullptr;
    const HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) {
        return hr;
    }
    m_array = array;
    m_count = haldor::com::SafeArrayElementCount(array);
    m_elements = m_count == 0 ? nullptr : static_cast<BSTR*>(data);
    return S_OK;
}

HRESULT MakeTextArray(const WCHAR* const* texts, UINT count, UniqueTextArray* array) {
    const UINT elements = texts == nullptr ? 0 : count;
    UniqueTextArray made(SafeArrayCreateVector(VT_BSTR, 0, elements));
    void* data = nullptr;
    if (!made || FAILED(SafeArrayAccessData(made.get(), &data))) {
        return E_OUTOFMEMORY;
    }
    // The array owns its elements, so the copies go straight in and leave with it on failure.
    BSTR* slots = static_cast<BSTR*>(data);
    bool copied = true;
    for (UINT i = 0; copied && i < elements; ++i) {
        if (texts[i] != nullptr) {
            slots[i] = SysAllocString(texts[i]);
            copied = slots[i] != nullptr;
        }
    }
    SafeArrayUnaccessData(made.get());
    if (!copied) {
        return E_OUTOFMEMORY;
    }
    *array = std::move(made);
    return S_OK;
}
