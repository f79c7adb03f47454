#include "control/properties/property_change_text.h"

CString PropertyChangeText(HRESULT readBackResult, const CString& readBack, const CString& written,
                           bool secret) {
    if (SUCCEEDED(readBackResult)) {
        return readBack;
    }
    return secret ? CString() : written;
}
