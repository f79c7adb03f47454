// BSTR: counted UTF-16 text allocated by the system. Layout: a 4-byte byte length, the code
// units, then a NUL unit; the BSTR points at the first unit. Embedded NULs are part of the text
// and a null BSTR is the empty text. Lengths that do not fit the 32-bit byte count give null.
//
// The allocator is a shared library of its own with C names, which libraries loaded into the
// program link as well: a text either side allocates, the other side can free.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

using BSTR = WCHAR*;
using LCID = DWORD;

extern "C" {

// Copy of a NUL-terminated text; null gives null.
BSTR SysAllocString(const WCHAR* text);
// `length` units copied from `text`, NULs included; a null text gives `length` zero units.
BSTR SysAllocStringLen(const WCHAR* text, UINT length);
// `length` bytes copied from `bytes` (zero bytes when null), followed by a NUL unit.
BSTR SysAllocStringByteLen(const char* bytes, UINT length);
// Replace *bstr with a new copy; `text` may point into the old BSTR. TRUE on success, FALSE
// (old BSTR kept) on failure or a null `bstr`.
INT SysReAllocString(BSTR* bstr, const WCHAR* text);
// As SysAllocStringLen; a null text keeps the old units that fit and zero-fills the rest.
INT SysReAllocStringLen(BSTR* bstr, const WCHAR* text, UINT length);
void SysFreeString(BSTR bstr);  // null is fine
UINT SysStringLen(BSTR bstr);   // units; null gives 0
UINT SysStringByteLen(BSTR bstr);

}  // extern "C"

constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;
constexpr ULONG NORM_IGNORECASE = 0x00000001;

// Compares by code unit over the full lengths, a null BSTR equal to the empty one. NORM_IGNORECASE
// folds A-Z first; the locale id is not used (text is compared the same way everywhere).
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);

// A BSTR copy of a text, owned for one scope: what a call that takes a BSTR is handed. Get() is
// null when the copy could not be made.
class BstrCopy {
public:
    BstrCopy(const WCHAR* text, UINT length) : m_text(SysAllocStringLen(text, length)) {}
    // Any text with GetString() and GetLength(), such as a CString.
    template <class Text>
    explicit BstrCopy(const Text& text)
        : BstrCopy(text.GetString(), static_cast<UINT>(text.GetLength())) {}
    ~BstrCopy() { SysFreeString(m_text); }
    BstrCopy(const BstrCopy&) = delete;
    BstrCopy& operator=(const BstrCopy&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};
