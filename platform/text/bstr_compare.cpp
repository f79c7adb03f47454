#include <algorithm>

#include "platform/text/bstr.h"
#include "platform/text/wide_chars.h"

HRESULT VarBstrCmp(BSTR left, BSTR right, LCID, ULONG flags) {
    const UINT leftLength = SysStringLen(left);
    const UINT rightLength = SysStringLen(right);
    const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
    const UINT common = std::min(leftLength, rightLength);
    for (UINT i = 0; i < common; ++i) {
        const WCHAR a = ignoreCase ? towlower(left[i]) : left[i];
        const WCHAR b = ignoreCase ? towlower(right[i]) : right[i];
        if (a != b) {
            return a < b ? VARCMP_LT : VARCMP_GT;
        }
    }
    if (leftLength == rightLength) {
        return VARCMP_EQ;
    }
    return leftLength < rightLength ? VARCMP_LT : VARCMP_GT;
}
