// Error objects: a failing call leaves a description of why on its thread, beside the HRESULT it
// returns, and its caller takes it from there. Each thread holds at most one; setting replaces
// it, taking clears it. The automation transport carries a call's description to the client,
// whose thread then holds it as the program's did.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"
#include "platform/text/bstr.h"

struct IErrorInfo : IUnknown {
    // {1CF2B120-547D-101B-8E65-08002B2BD119}
    static constexpr InterfaceId<IErrorInfo> iid{
        {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}}};

    // The interface that defined the failure; GUID_NULL when none was named.
    virtual HRESULT GetGUID(GUID* guid) = 0;
    // Who failed (a component's name), possibly empty; the caller frees the text.
    virtual HRESULT GetSource(BSTR* source) = 0;
    // Why, in words; the caller frees the text.
    virtual HRESULT GetDescription(BSTR* description) = 0;
};

struct ICreateErrorInfo : IUnknown {
    // {22F03340-547D-101B-8E65-08002B2BD119}
    static constexpr InterfaceId<ICreateErrorInfo> iid{
        {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}}};

    virtual HRESULT SetGUID(REFGUID guid) = 0;
    // A null text is the empty one.
    virtual HRESULT SetSource(const WCHAR* source) = 0;
    virtual HRESULT SetDescription(const WCHAR* description) = 0;
};

// A new, empty error object, which answers IErrorInfo too. E_POINTER for a null out pointer.
HRESULT CreateErrorInfo(ICreateErrorInfo** created);
// Makes `info` (null: none) the calling thread's error object, replacing the one it had.
// `reserved` must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands out the calling thread's error object and clears it: S_OK with *info set, or S_FALSE with
// *info null when the thread has none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

namespace haldor::com {

// Leaves `why` as the calling thread's error description and returns `hr`, so that a failing
// call can say why in the statement that fails it: `return FailBecause(E_INVALIDARG, u"...")`.
HRESULT FailBecause(HRESULT hr, std::u16string_view why);
// The calling thread's error description, taken (cleared); empty when it has none.
std::u16string TakeFailureDescription();

}  // namespace haldor::com
