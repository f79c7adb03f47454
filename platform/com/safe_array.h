// SAFEARRAY: the counted array automation calls pass, here one-dimensional arrays of BSTR with a
// lower bound, as the system's page-process messages and script calls carry their arguments.
// The array owns its texts: putting copies one in, getting hands out a copy, destroying frees
// them all.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/bstr.h"

using VARTYPE = USHORT;

constexpr VARTYPE VT_BSTR = 8;
// Added to an element type in a VARIANT that holds an array of it.
constexpr VARTYPE VT_ARRAY = 0x2000;

constexpr USHORT FADF_BSTR = 0x0100;

constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHresult(0x8002000D);

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// A vector of `count` null texts indexed from `lowerBound`. Null for an element type other than
// VT_BSTR, for a last index beyond the LONG range, or when memory runs out.
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count);
// The same from one bound; null for any other number of dimensions.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds);
// Frees the array and its texts. S_OK for null; DISP_E_ARRAYISLOCKED while its data is accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A new array with copies of every text. E_INVALIDARG for null pointers, E_OUTOFMEMORY.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

// 0 for null.
UINT SafeArrayGetDim(SAFEARRAY* array);
// VT_BSTR for an array of texts; E_INVALIDARG for one whose features name no element type this
// platform knows (an array of numbers laid out by its caller).
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
// Bounds of dimension 1. E_INVALIDARG for null pointers, DISP_E_BADINDEX for another dimension.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);

namespace haldor::com {
// The elements of dimension 1; 0 for null. Counting them from the bounds would overflow: an
// empty array with the lowest lower bound has an upper bound below the LONG range.
ULONG SafeArrayElementCount(const SAFEARRAY* array);
}  // namespace haldor::com

// `value` is a BSTR: the element becomes a copy of it, the old one is freed. DISP_E_BADINDEX
// outside the bounds, E_INVALIDARG for null pointers, E_OUTOFMEMORY.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, void* value);
// `value` points to a BSTR that receives a copy the caller frees (null for a null element).
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value);

// The element storage, held against destruction until the matching unaccess. E_UNEXPECTED for
// an unaccess without an access.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
