#include "control/properties/property_change_text.h"

CString PropertyChangeText(HRESULT readBackResult, const CString& readBack, const CString& written,
                           bool secret) {
    if (secret) {
        return CString();
    }
    return SUCCEEDED(readBackResult) ? readBack : written;
}
