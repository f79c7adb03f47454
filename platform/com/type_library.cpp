#include "platform/com/type_library.h"

#include "platform/text/wide_chars.h"

namespace {

bool NameMatches(std::u16string_view name, const WCHAR* asked) {
    std::size_t i = 0;
    for (; asked[i] != 0; ++i) {
        if (i == name.size() || towlower(name[i]) != towlower(asked[i])) {
            return false;
        }
    }
    return i == name.size();
}

bool TypeTaken(const TypeLibraryParam& param, VARTYPE type) {
    if (type == param.type || (param.alsoAccepted != VT_EMPTY && type == param.alsoAccepted)) {
        return true;
    }
    return param.type == VT_BSTR && (type == VT_NULL || type == VT_EMPTY);
}

UINT InParameterCount(const TypeLibraryMember& member) {
    UINT count = 0;
    for (const TypeLibraryParam& param : member.params) {
        count += param.retval ? 0 : 1;
    }
    return count;
}

}  // namespace

const TypeLibraryInterface* FindInterface(const TypeLibrary& library, REFIID iid) {
    for (const TypeLibraryInterface& type : library.interfaces) {
        if (type.iid == iid) {
            return &type;
        }
    }
    return nullptr;
}

HRESULT TableGetIDsOfNames(const TypeLibraryInterface& type, LPOLESTR* names, UINT count,
                           DISPID* ids) {
    if (names == nullptr || ids == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (i == 0 && names[0] != nullptr) {
            for (const TypeLibraryMember& member : type.members) {
                if (NameMatches(member.name, names[0])) {
                    ids[0] = member.id;
                    break;
                }
            }
        }
        if (ids[i] == DISPID_UNKNOWN) {
            hr = DISP_E_UNKNOWNNAME;
        }
    }
    return hr;
}

HRESULT FindMember(const TypeLibraryInterface& type, DISPID id, WORD flags,
                   const TypeLibraryMember** member) {
    for (const TypeLibraryMember& candidate : type.members) {
        if (candidate.id != id) {
            continue;
        }
        const bool methodAsGet =
            candidate.kind == DISPATCH_METHOD && (flags & DISPATCH_PROPERTYGET) != 0;
        if ((candidate.kind & flags) != 0 || methodAsGet) {
            *member = &candidate;
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CheckArguments(const TypeLibraryMember& member, const DISPPARAMS* parameters,
                       UINT* argumentError) {
    const UINT expected = InParameterCount(member);
    if (parameters == nullptr) {
        return expected == 0 ? S_OK : E_POINTER;
    }
    if (parameters->cNamedArgs != 0) {
        return DISP_E_NONAMEDARGS;
    }
    if (parameters->cArgs != expected) {
        return DISP_E_BADPARAMCOUNT;
    }
    for (UINT i = 0; i < expected; ++i) {
        if (!TypeTaken(member.params[i], Argument(parameters, i).vt)) {
            if (argumentError != nullptr) {
                *argumentError = expected - 1 - i;
            }
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

HRESULT FindCheckedMember(const TypeLibraryInterface& type, DISPID id, WORD flags,
                          const DISPPARAMS* parameters, UINT* argumentError,
                          const TypeLibraryMember** member) {
    HRESULT hr = FindMember(type, id, flags, member);
    if (SUCCEEDED(hr)) {
        hr = CheckArguments(**member, parameters, argumentError);
    }
    return hr;
}

HRESULT TableTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT TableTypeInfo(ITypeInfo** typeInfo) {
    if (typeInfo != nullptr) {
        *typeInfo = nullptr;
    }
    return DISP_E_BADINDEX;
}

const VARIANT& Argument(const DISPPARAMS* parameters, UINT index) {
    return parameters->rgvarg[parameters->cArgs - 1 - index];
}

BSTR ArgumentText(const VARIANT& argument) {
    return argument.vt == VT_BSTR ? argument.bstrVal : nullptr;
}
