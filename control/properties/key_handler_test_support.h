// Calls one key group's handler as the property chain does: the key lower-cased by the one rule
// (and as written), no modifiers. Test code only.
#pragma once

#include "control/properties/key_groups.h"

using KeyGroupHandler = HRESULT (*)(CHaldorDlg&, PropertyCall&);

// `value` receives what the key reads.
inline HRESULT ReadKey(KeyGroupHandler handler, CHaldorDlg& dialog, CString key, CString& value,
                       UINT level = kTrustFull) {
    value.Empty();
    PropertyCall call{
        CString(key).MakeLower(), value, true, level, CString(), -1, false, key.str()};
    return handler(dialog, call);
}

inline HRESULT WriteKey(KeyGroupHandler handler, CHaldorDlg& dialog, CString key, CString value,
                        UINT level = kTrustFull) {
    PropertyCall call{
        CString(key).MakeLower(), value, false, level, CString(), -1, false, key.str()};
    return handler(dialog, call);
}

// The read's value, or a text naming the failure, for tables that compare read-backs.
inline CString ReadBack(KeyGroupHandler handler, CHaldorDlg& dialog, const CString& key) {
    CString value;
    HRESULT hr = ReadKey(handler, dialog, key, value);
    if (FAILED(hr)) {
        value.Format(u"failed 0x%08X", static_cast<unsigned>(hr));
    }
    return value;
}
