// Late-bound calls on an outside program's automation objects: each member is looked up by its
// name (GetIDsOfNames) and called through Invoke, so the program's type library is not needed
// and a member an installed version lacks fails like any other call.
#pragma once

#include <initializer_list>

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/text/cstring.h"

namespace haldor::special {

// A value handed to a member, owning what it holds.
class AutomationValue {
public:
    AutomationValue() { VariantInit(&m_value); }
    static AutomationValue Int(LONG number);
    static AutomationValue Float(double number);
    static AutomationValue Bool(bool on);
    static AutomationValue Text(const CString& text);
    AutomationValue(const AutomationValue& other);
    AutomationValue& operator=(const AutomationValue&) = delete;
    ~AutomationValue() { VariantClear(&m_value); }

    VARIANT* Get() { return &m_value; }
    const VARIANT& Value() const { return m_value; }

private:
    VARIANT m_value;
};

// Calls `name` on `object` with `access` (DISPATCH_METHOD, DISPATCH_PROPERTYGET or
// DISPATCH_PROPERTYPUT, whose one argument is the new value) and the arguments in declaration
// order; `result` (may be null) receives the answer. E_POINTER without an object.
HRESULT InvokeMember(IDispatch* object, const WCHAR* name, WORD access,
                     std::initializer_list<AutomationValue> arguments, VARIANT* result);

// Property reads. A number comes as PowerPoint hands it (an integer, a float or a boolean); a
// flag is 1 for any non-zero value, 0 otherwise; an object read may be null (S_OK then).
HRESULT GetIntMember(IDispatch* object, const WCHAR* name, INT& value);
HRESULT GetFlagMember(IDispatch* object, const WCHAR* name, INT& flag);
HRESULT GetFloatMember(IDispatch* object, const WCHAR* name, float& value);
HRESULT GetTextMember(IDispatch* object, const WCHAR* name, CString& text);
HRESULT GetObjectMember(IDispatch* object, const WCHAR* name, ComPtr<IDispatch>& member,
                        std::initializer_list<AutomationValue> arguments = {});

// Property writes; a flag goes out as the tri-state -1 when non-zero, else 0.
HRESULT PutIntMember(IDispatch* object, const WCHAR* name, INT value);
HRESULT PutFlagMember(IDispatch* object, const WCHAR* name, INT flag);
HRESULT PutFloatMember(IDispatch* object, const WCHAR* name, float value);
HRESULT PutTextMember(IDispatch* object, const WCHAR* name, const CString& text);

// A method call whose answer is not wanted.
HRESULT CallMember(IDispatch* object, const WCHAR* name,
                   std::initializer_list<AutomationValue> arguments = {});

// The object a variant holds as a dispatch interface (VT_DISPATCH, or VT_UNKNOWN that answers
// IDispatch); null for an empty value. E_NOINTERFACE for anything else.
HRESULT DispatchOf(const VARIANT& value, ComPtr<IDispatch>& object);

}  // namespace haldor::special
