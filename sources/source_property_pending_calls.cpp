#include "sources/source_property_pending_calls.h"

HRESULT ApplyAverMediaCrossbar(IJXMediaGraph*) {
    return S_OK;
}
