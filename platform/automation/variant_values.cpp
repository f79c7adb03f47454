#include "platform/automation/variant_values.h"

#include <fcntl.h>

#include <utility>

#include "platform/automation/passed_descriptor.h"
#include "platform/com/com_ptr.h"

namespace haldor::automation {

namespace {

using ipc::AutomationDescriptor;
using ipc::AutomationEmpty;
using ipc::AutomationNull;
using ipc::AutomationObjectId;
using ipc::AutomationText;
using ipc::AutomationTextArray;
using ipc::AutomationValue;

HRESULT TextArrayToVariant(const AutomationTextArray& array, VARIANT* variant) {
    SAFEARRAY* made =
        SafeArrayCreateVector(VT_BSTR, array.lowerBound, static_cast<ULONG>(array.elements.size()));
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < array.elements.size(); ++i) {
        const AutomationText& element = array.elements[i];
        const LONG index = array.lowerBound + static_cast<LONG>(i);
        BSTR text = element ? SysAllocStringLen(element->data(), static_cast<UINT>(element->size()))
                            : nullptr;
        const HRESULT hr = SafeArrayPutElement(made, &index, text);
        SysFreeString(text);
        if (FAILED(hr)) {
            SafeArrayDestroy(made);
            return hr;
        }
    }
    variant->vt = VT_ARRAY | VT_BSTR;
    variant->parray = made;
    return S_OK;
}

HRESULT VariantToTextArray(SAFEARRAY* array, AutomationTextArray* texts) {
    LONG lower = 0;
    if (array == nullptr || SafeArrayGetDim(array) != 1 ||
        FAILED(SafeArrayGetLBound(array, 1, &lower))) {
        return E_INVALIDARG;
    }
    texts->lowerBound = lower;
    BSTR* elements = nullptr;
    const HRESULT hr = SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
    if (FAILED(hr)) {
        return hr;
    }
    const ULONG count = haldor::com::SafeArrayElementCount(array);
    for (ULONG i = 0; i < count; ++i) {
        BSTR element = elements[i];
        texts->elements.push_back(
            element ? AutomationText(std::u16string(element, SysStringLen(element)))
                    : std::nullopt);
    }
    SafeArrayUnaccessData(array);
    return S_OK;
}

HRESULT ObjectToValue(IUnknown* object, ObjectExchange& objects, AutomationValue* value) {
    if (object == nullptr) {
        *value = AutomationObjectId{0};
        return S_OK;
    }
    ComPtr<IPassedDescriptor> descriptor;
    if (SUCCEEDED(object->QueryInterface(uuidof<IPassedDescriptor>(),
                                         reinterpret_cast<void**>(descriptor.GetAddressOf())))) {
        // The object keeps its descriptor; the frame passes a copy.
        kernel::UniqueFd copy(descriptor->Descriptor() < 0
                                  ? -1
                                  : fcntl(descriptor->Descriptor(), F_DUPFD_CLOEXEC, 0));
        if (!copy.valid()) {
            return E_INVALIDARG;
        }
        *value = AutomationDescriptor{std::move(copy)};
        return S_OK;
    }
    *value = AutomationObjectId{objects.ExportObject(object)};
    return S_OK;
}

}  // namespace

HRESULT ValueToVariant(AutomationValue& value, ObjectExchange& objects, VARIANT* variant) {
    VariantInit(variant);
    if (const auto* text = std::get_if<AutomationText>(&value)) {
        variant->vt = VT_BSTR;
        variant->bstrVal =
            *text ? SysAllocStringLen((*text)->data(), static_cast<UINT>((*text)->size()))
                  : nullptr;
        return (*text && variant->bstrVal == nullptr) ? E_OUTOFMEMORY : S_OK;
    }
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        variant->vt = VT_I4;
        variant->lVal = *number;
    } else if (const auto* unsignedNumber = std::get_if<std::uint32_t>(&value)) {
        variant->vt = VT_UI4;
        variant->ulVal = *unsignedNumber;
    } else if (const auto* wide = std::get_if<std::uint64_t>(&value)) {
        variant->vt = VT_UI8;
        variant->ullVal = *wide;
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        variant->vt = VT_BOOL;
        variant->boolVal = *flag ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (const auto* real = std::get_if<double>(&value)) {
        variant->vt = VT_R8;
        variant->dblVal = *real;
    } else if (std::holds_alternative<AutomationNull>(value)) {
        variant->vt = VT_NULL;
    } else if (const auto* object = std::get_if<AutomationObjectId>(&value)) {
        IUnknown* imported = nullptr;
        if (object->id != 0) {
            const HRESULT hr = objects.ImportObject(object->id, &imported);
            if (FAILED(hr)) {
                return hr;
            }
        }
        variant->vt = VT_UNKNOWN;
        variant->punkVal = imported;
    } else if (const auto* array = std::get_if<AutomationTextArray>(&value)) {
        return TextArrayToVariant(*array, variant);
    } else if (auto* passed = std::get_if<AutomationDescriptor>(&value)) {
        IPassedDescriptor* made = nullptr;
        const HRESULT hr = MakePassedDescriptor(std::move(passed->fd), &made);
        if (FAILED(hr)) {
            return hr;
        }
        variant->vt = VT_UNKNOWN;
        variant->punkVal = made;
    }
    return S_OK;
}

HRESULT VariantToValue(const VARIANT& variant, ObjectExchange& objects, AutomationValue* value) {
    switch (variant.vt) {
        case VT_EMPTY:
            *value = AutomationEmpty{};
            return S_OK;
        case VT_NULL:
            *value = AutomationNull{};
            return S_OK;
        case VT_BSTR:
            *value =
                variant.bstrVal
                    ? AutomationText(std::u16string(variant.bstrVal, SysStringLen(variant.bstrVal)))
                    : AutomationText();
            return S_OK;
        case VT_I4:
            *value = static_cast<std::int32_t>(variant.lVal);
            return S_OK;
        case VT_UI4:
            *value = static_cast<std::uint32_t>(variant.ulVal);
            return S_OK;
        case VT_UI8:
            *value = static_cast<std::uint64_t>(variant.ullVal);
            return S_OK;
        case VT_BOOL:
            *value = variant.boolVal != VARIANT_FALSE;
            return S_OK;
        case VT_R8:
            *value = variant.dblVal;
            return S_OK;
        case VT_UNKNOWN:
            return ObjectToValue(variant.punkVal, objects, value);
        case VT_DISPATCH:
            return ObjectToValue(variant.pdispVal, objects, value);
        case VT_ARRAY | VT_BSTR: {
            AutomationTextArray texts;
            const HRESULT hr = VariantToTextArray(variant.parray, &texts);
            *value = std::move(texts);
            return hr;
        }
        default:
            return DISP_E_BADVARTYPE;
    }
}

}  // namespace haldor::automation
