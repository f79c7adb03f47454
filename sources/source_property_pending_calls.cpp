#include "sources/source_property_pending_calls.h"

#include "sources/source_properties.h"

HRESULT AskPresentationHost(CVideoSource&, const WCHAR*, CString&, bool, UINT) {
    return kSourcePropertyNotFound;
}
