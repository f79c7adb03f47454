// Type information written as tables: what a type library says about an automation interface
// (its members, their dispatch ids, access kinds and parameter types), and the IDispatch work
// that follows from it. An object that implements IDispatch from such a table answers
// GetIDsOfNames and checks every Invoke against the member before it calls anything; the
// automation transport serves the same tables to clients in other processes, which bind names
// to dispatch ids with them.
//
//   HRESULT Object::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
//                          VARIANT* result, EXCEPINFO*, UINT* argumentError) {
//       const TypeLibraryMember* member = nullptr;
//       HRESULT hr = FindCheckedMember(kObjectInterface, id, flags, parameters, argumentError,
//                                      &member);
//       if (FAILED(hr)) return hr;
//       ... call the member with Argument(parameters, 0), Argument(parameters, 1), ...
//   }
#pragma once

#include <span>
#include <string_view>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

// One parameter as the type library declares it. `type` is the VARIANT type an in-argument must
// have (VT_BSTR, VT_I4, VT_UI4, VT_UI8, VT_BOOL, VT_R8, VT_UNKNOWN, VT_ARRAY | VT_BSTR); a
// VT_BSTR parameter also takes VT_NULL and VT_EMPTY, read as a null text. `alsoAccepted` is a
// second type the member takes in its place (VT_EMPTY for none). The out parameter marked
// `retval` is what Invoke answers in its result; a member has at most one, and it is last.
struct TypeLibraryParam {
    std::u16string_view name;
    VARTYPE type;
    bool retval = false;
    VARTYPE alsoAccepted = VT_EMPTY;
};

// One member: a method, or one access (get or put) of a property. A property with both accesses
// has two members with the same id and name.
struct TypeLibraryMember {
    std::u16string_view name;
    DISPID id;
    WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
    std::span<const TypeLibraryParam> params;
};

enum class TypeLibraryInterfaceKind {
    kDual,      // IDispatch-based, callable through Invoke and through its slots
    kDispatch,  // a dispatch interface only, such as an events interface
    kCustom,    // IUnknown-based; the ids number its slots for the transport
};

struct TypeLibraryInterface {
    std::u16string_view name;
    IID iid;
    TypeLibraryInterfaceKind kind;
    std::u16string_view helpText;  // empty for none
    std::span<const TypeLibraryMember> members;
};

struct TypeLibraryClass {
    std::u16string_view name;
    CLSID clsid;
    std::u16string_view helpText;
    IID defaultInterface;
    IID defaultSource;  // the events interface; GUID_NULL for none
};

struct TypeLibrary {
    std::u16string_view name;
    GUID libraryId;
    WORD majorVersion;
    WORD minorVersion;
    LCID locale;
    std::span<const TypeLibraryInterface> interfaces;
    std::span<const TypeLibraryClass> classes;
};

// The interface with that id; null when the library has none.
const TypeLibraryInterface* FindInterface(const TypeLibrary& library, REFIID iid);

// IDispatch::GetIDsOfNames over the interface's members: names compare without regard to case,
// as IDispatch callers expect. names[0] is the member; the other names would be its named
// arguments, which no member here has, so they get DISPID_UNKNOWN. DISP_E_UNKNOWNNAME when any
// name is unknown (the known ones are still filled in), E_POINTER for null arrays.
HRESULT TableGetIDsOfNames(const TypeLibraryInterface& type, LPOLESTR* names, UINT count,
                           DISPID* ids);

// The member with that id that offers the access `flags` asks for (a method also answers a
// property-get call, as IDispatch allows). DISP_E_MEMBERNOTFOUND when there is none.
HRESULT FindMember(const TypeLibraryInterface& type, DISPID id, WORD flags,
                   const TypeLibraryMember** member);

// Checks a call's arguments against the member before anything is called: DISP_E_NONAMEDARGS
// for named arguments, DISP_E_BADPARAMCOUNT unless there is exactly one argument per in
// parameter, E_INVALIDARG for an argument whose type the parameter does not take (with its
// position in rgvarg in *argumentError, when given). E_POINTER for null parameters with a
// member that takes arguments.
HRESULT CheckArguments(const TypeLibraryMember& member, const DISPPARAMS* parameters,
                       UINT* argumentError);

// FindMember, then CheckArguments: the member a call names, with its arguments checked.
HRESULT FindCheckedMember(const TypeLibraryInterface& type, DISPID id, WORD flags,
                          const DISPPARAMS* parameters, UINT* argumentError,
                          const TypeLibraryMember** member);

// IDispatch's type-information calls for an object described by a table: it offers no type
// information objects (the automation transport serves the tables themselves). 0 and S_OK
// (E_POINTER for a null count); DISP_E_BADINDEX with *typeInfo null.
HRESULT TableTypeInfoCount(UINT* count);
HRESULT TableTypeInfo(ITypeInfo** typeInfo);

// In-argument `index` of a checked call, in declaration order (rgvarg holds them last first).
const VARIANT& Argument(const DISPPARAMS* parameters, UINT index);

// The text of a VT_BSTR argument; null for VT_NULL, VT_EMPTY and a null BSTR.
BSTR ArgumentText(const VARIANT& argument);
