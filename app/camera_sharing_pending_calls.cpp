#include "app/camera_sharing_pending_calls.h"

HRESULT SendCamerasShareCommand(CCamerasShare&, const CString&, IUnknown*) {
    return S_OK;
}
