#include "platform/com/safe_array.h"

#include <limits>
#include <new>

namespace {

BSTR* Elements(SAFEARRAY* array) {
    return static_cast<BSTR*>(array->pvData);
}

// The element of an index, or null outside the bounds.
BSTR* ElementAt(SAFEARRAY* array, LONG index) {
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    const long long offset = static_cast<long long>(index) - bound.lLbound;
    if (offset < 0 || offset >= static_cast<long long>(bound.cElements)) {
        return nullptr;
    }
    return Elements(array) + offset;
}

HRESULT CopyText(BSTR text, BSTR* copy) {
    *copy = text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text));
    return text == nullptr || *copy != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) {
    const long long last = static_cast<long long>(lowerBound) + count - 1;
    if (type != VT_BSTR || last > std::numeric_limits<LONG>::max() ||
        count > std::numeric_limits<ULONG>::max() / sizeof(BSTR)) {
        return nullptr;
    }
    auto* array = new (std::nothrow) SAFEARRAY{1, FADF_BSTR, sizeof(BSTR), 0, nullptr, {}};
    if (array == nullptr) {
        return nullptr;
    }
    array->rgsabound[0] = {count, lowerBound};
    array->pvData = new (std::nothrow) BSTR[count == 0 ? 1 : count]();
    if (array->pvData == nullptr) {
        delete array;
        return nullptr;
    }
    return array;
}

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) {
    if (dimensions != 1 || bounds == nullptr) {
        return nullptr;
    }
    return SafeArrayCreateVector(type, bounds->lLbound, bounds->cElements);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) {
        return S_OK;
    }
    if (array->cLocks != 0) {
        return DISP_E_ARRAYISLOCKED;
    }
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
        SysFreeString(Elements(array)[i]);
    }
    delete[] Elements(array);
    delete array;
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (array == nullptr || copy == nullptr) {
        return E_INVALIDARG;
    }
    *copy = nullptr;
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    SAFEARRAY* made = SafeArrayCreateVector(VT_BSTR, bound.lLbound, bound.cElements);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (ULONG i = 0; i < bound.cElements; ++i) {
        if (FAILED(CopyText(Elements(array)[i], &Elements(made)[i]))) {
            SafeArrayDestroy(made);
            return E_OUTOFMEMORY;
        }
    }
    *copy = made;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array == nullptr ? 0 : array->cDims;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
    if (array == nullptr || type == nullptr) {
        return E_INVALIDARG;
    }
    // This platform makes arrays of texts only, but a caller can hand over an array it laid out
    // itself: its features, not the platform's habits, say what it holds.
    if ((array->fFeatures & FADF_BSTR) == 0) {
        return E_INVALIDARG;
    }
    *type = VT_BSTR;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr) {
        return E_INVALIDARG;
    }
    if (dimension != 1) {
        return DISP_E_BADINDEX;
    }
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr) {
        return E_INVALIDARG;
    }
    if (dimension != 1) {
        return DISP_E_BADINDEX;
    }
    // Creation keeps the last index within LONG; an empty array answers one below its lower
    // bound.
    *bound = static_cast<LONG>(static_cast<long long>(array->rgsabound[0].lLbound) +
                               array->rgsabound[0].cElements - 1);
    return S_OK;
}

ULONG haldor::com::SafeArrayElementCount(const SAFEARRAY* array) {
    return array == nullptr ? 0 : array->rgsabound[0].cElements;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, void* value) {
    if (array == nullptr || index == nullptr) {
        return E_INVALIDARG;
    }
    BSTR* element = ElementAt(array, *index);
    if (element == nullptr) {
        return DISP_E_BADINDEX;
    }
    BSTR copy = nullptr;
    if (FAILED(CopyText(static_cast<BSTR>(value), &copy))) {
        return E_OUTOFMEMORY;
    }
    SysFreeString(*element);
    *element = copy;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value) {
    if (array == nullptr || index == nullptr || value == nullptr) {
        return E_INVALIDARG;
    }
    BSTR* element = ElementAt(array, *index);
    if (element == nullptr) {
        return DISP_E_BADINDEX;
    }
    return CopyText(*element, static_cast<BSTR*>(value));
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (array == nullptr || data == nullptr) {
        return E_INVALIDARG;
    }
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (array == nullptr) {
        return E_INVALIDARG;
    }
    if (array->cLocks == 0) {
        return E_UNEXPECTED;
    }
    --array->cLocks;
    return S_OK;
}
