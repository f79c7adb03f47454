#include "special/automation_members.h"

#include <vector>

namespace haldor::special {

namespace {

// Reads a member into a fresh variant that is cleared on every path.
class MemberAnswer {
public:
    MemberAnswer() { VariantInit(&value); }
    ~MemberAnswer() { VariantClear(&value); }
    MemberAnswer(const MemberAnswer&) = delete;
    MemberAnswer& operator=(const MemberAnswer&) = delete;
    VARIANT value;
};

HRESULT GetMember(IDispatch* object, const WCHAR* name, MemberAnswer& answer,
                  std::initializer_list<AutomationValue> arguments = {}) {
    return InvokeMember(object, name, DISPATCH_PROPERTYGET, arguments, &answer.value);
}

HRESULT ReadNumber(const VARIANT& value, double& number) {
    switch (value.vt) {
        case VT_R8:
            number = value.dblVal;
            return S_OK;
        case VT_I4:
            number = value.lVal;
            return S_OK;
        case VT_BOOL:
            number = value.boolVal;
            return S_OK;
        case VT_EMPTY:
            number = 0;
            return S_OK;
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

// A number member as a double, whichever numeric form the program hands out.
HRESULT GetNumberMember(IDispatch* object, const WCHAR* name, double& number) {
    MemberAnswer answer;
    HRESULT hr = GetMember(object, name, answer);
    if (SUCCEEDED(hr)) {
        hr = ReadNumber(answer.value, number);
    }
    return hr;
}

}  // namespace

AutomationValue AutomationValue::Int(LONG number) {
    AutomationValue value;
    value.m_value.vt = VT_I4;
    value.m_value.lVal = number;
    return value;
}

AutomationValue AutomationValue::Float(double number) {
    AutomationValue value;
    value.m_value.vt = VT_R8;
    value.m_value.dblVal = number;
    return value;
}

AutomationValue AutomationValue::Bool(bool on) {
    AutomationValue value;
    value.m_value.vt = VT_BOOL;
    value.m_value.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

AutomationValue AutomationValue::Text(const CString& text) {
    AutomationValue value;
    value.m_value.vt = VT_BSTR;
    value.m_value.bstrVal = SysAllocStringLen(text.GetString(), text.GetLength());
    return value;
}

AutomationValue::AutomationValue(const AutomationValue& other) {
    VariantInit(&m_value);
    VariantCopy(&m_value, &other.m_value);
}

HRESULT InvokeMember(IDispatch* object, const WCHAR* name, WORD access,
                     std::initializer_list<AutomationValue> arguments, VARIANT* result) {
    if (object == nullptr) {
        return E_POINTER;
    }
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<WCHAR*>(name)};
    if (const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        FAILED(hr)) {
        return hr;
    }
    // Dispatch arguments travel last first.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    for (auto argument = arguments.end(); argument != arguments.begin();) {
        --argument;
        reversed.push_back(argument->Value());
    }
    DISPID putArgument = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{reversed.data(), access == DISPATCH_PROPERTYPUT ? &putArgument : nullptr,
                          static_cast<UINT>(reversed.size()),
                          access == DISPATCH_PROPERTYPUT ? 1U : 0U};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, access, &parameters, result, nullptr,
                          nullptr);
}

HRESULT GetIntMember(IDispatch* object, const WCHAR* name, INT& value) {
    double number = 0;
    const HRESULT hr = GetNumberMember(object, name, number);
    if (SUCCEEDED(hr)) {
        value = static_cast<INT>(number);
    }
    return hr;
}

HRESULT GetFlagMember(IDispatch* object, const WCHAR* name, INT& flag) {
    INT value = 0;
    const HRESULT hr = GetIntMember(object, name, value);
    if (SUCCEEDED(hr)) {
        flag = value != 0 ? 1 : 0;
    }
    return hr;
}

HRESULT GetFloatMember(IDispatch* object, const WCHAR* name, float& value) {
    double number = 0;
    const HRESULT hr = GetNumberMember(object, name, number);
    if (SUCCEEDED(hr)) {
        value = static_cast<float>(number);
    }
    return hr;
}

HRESULT GetTextMember(IDispatch* object, const WCHAR* name, CString& text) {
    MemberAnswer answer;
    HRESULT hr = GetMember(object, name, answer);
    if (FAILED(hr)) {
        return hr;
    }
    if (answer.value.vt == VT_EMPTY) {
        text.Empty();
        return S_OK;
    }
    if (answer.value.vt != VT_BSTR) {
        return DISP_E_TYPEMISMATCH;
    }
    text = CString(answer.value.bstrVal, static_cast<int>(SysStringLen(answer.value.bstrVal)));
    return S_OK;
}

HRESULT DispatchOf(const VARIANT& value, ComPtr<IDispatch>& object) {
    object.Reset();
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        return S_OK;
    }
    if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal == nullptr) {
        return S_OK;
    }
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) {
        return value.punkVal->QueryInterface(IID_IDispatch,
                                             reinterpret_cast<void**>(object.GetAddressOf()));
    }
    return E_NOINTERFACE;
}

HRESULT GetObjectMember(IDispatch* object, const WCHAR* name, ComPtr<IDispatch>& member,
                        std::initializer_list<AutomationValue> arguments) {
    member.Reset();
    MemberAnswer answer;
    const HRESULT hr = GetMember(object, name, answer, arguments);
    return FAILED(hr) ? hr : DispatchOf(answer.value, member);
}

HRESULT PutIntMember(IDispatch* object, const WCHAR* name, INT value) {
    return InvokeMember(object, name, DISPATCH_PROPERTYPUT, {AutomationValue::Int(value)}, nullptr);
}

HRESULT PutFlagMember(IDispatch* object, const WCHAR* name, INT flag) {
    return PutIntMember(object, name, flag != 0 ? -1 : 0);
}

HRESULT PutFloatMember(IDispatch* object, const WCHAR* name, float value) {
    return InvokeMember(object, name, DISPATCH_PROPERTYPUT, {AutomationValue::Float(value)},
                        nullptr);
}

HRESULT PutTextMember(IDispatch* object, const WCHAR* name, const CString& text) {
    return InvokeMember(object, name, DISPATCH_PROPERTYPUT, {AutomationValue::Text(text)}, nullptr);
}

HRESULT CallMember(IDispatch* object, const WCHAR* name,
                   std::initializer_list<AutomationValue> arguments) {
    return InvokeMember(object, name, DISPATCH_METHOD, arguments, nullptr);
}

}  // namespace haldor::special
