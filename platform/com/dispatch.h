// IDispatch: calls by name for script engines and automation callers. A name is turned into a
// dispatch id with GetIDsOfNames, then Invoke calls the member with that id. Arguments travel in
// DISPPARAMS last-first: rgvarg[0] is the last argument of the call. There is no type library
// here; objects that offer none answer GetTypeInfoCount with 0 or E_NOTIMPL.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"
#include "platform/text/bstr.h"

struct VARIANT;  // platform/com/variant.h
using VARIANTARG = VARIANT;
struct ITypeInfo;  // never handed out here: there is no type library

using DISPID = LONG;
using LCID = DWORD;
using SCODE = LONG;
using LPOLESTR = WCHAR*;

constexpr DISPID DISPID_UNKNOWN = -1;

// The user's default locale, as script hosts pass it.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Invoke flags: what kind of access the caller makes.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
// The named argument that carries the new value of a property put.
constexpr DISPID DISPID_PROPERTYPUT = -3;

// Named arguments given to a member that takes none.
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHresult(0x80020007);

// IID_NULL: what GetIDsOfNames and Invoke callers pass as their reserved interface id.
inline constexpr IID IID_NULL = GUID_NULL;

struct DISPPARAMS {
    VARIANTARG* rgvarg;         // the arguments, last first
    DISPID* rgdispidNamedArgs;  // ids of the named arguments among them
    UINT cArgs;
    UINT cNamedArgs;
};

// What a member that raised an exception tells about it.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

struct IDispatch : IUnknown {
    // {00020400-0000-0000-C000-000000000046}
    static constexpr InterfaceId<IDispatch> iid{
        {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // Slot 3. 1 when type information is offered, else 0.
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    // Slot 4.
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) = 0;
    // Slot 5. One id for each of `count` names (the first is the member, the rest its named
    // arguments). A name the object does not know gets DISPID_UNKNOWN and the call answers
    // DISP_E_UNKNOWNNAME; the other names are still resolved.
    virtual HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                                  DISPID* ids) = 0;
    // Slot 6. Calls member `id` as `flags` says. DISP_E_MEMBERNOTFOUND for an id the object
    // does not have or an access it does not offer, DISP_E_BADPARAMCOUNT for a wrong number of
    // arguments, DISP_E_TYPEMISMATCH (with *argumentError) for an argument of the wrong type.
    // `result` may be null when the caller wants none.
    virtual HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags,
                           DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                           UINT* argumentError) = 0;
};

inline constexpr const IID& IID_IDispatch = uuidof<IDispatch>();
