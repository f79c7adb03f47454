// Applies a camera's stored camera-control or picture-control settings. Each Set runs on a
// short-lived worker thread while the caller waits a bounded time, cancelling the worker's
// pending device I/O while the call has not returned, so a driver that hangs cannot hang the
// studio: past the bound the worker is abandoned (kept alive until its call returns) and the
// remaining settings are skipped.
#pragma once

#include "platform/base/hresult.h"
#include "platform/dshow/capture_controls.h"
#include "platform/text/cstring.h"

// Applies each "property,value,flags" entry of the ";"-separated `settings` through the
// control's Set, in order; entries with fewer than three fields are skipped. E_POINTER without
// an interface or text; the failure of making the worker; HRESULT_FROM_WIN32(ERROR_TIMEOUT) when
// a Set did not return within its bound; S_OK otherwise, whatever the individual results.
HRESULT ApplyCameraControls(IAMCameraControl* control, const WCHAR* settings);
HRESULT ApplyVideoProcAmpControls(IAMVideoProcAmp* control, const WCHAR* settings);

namespace haldor::camera_control {

// How long the caller waits for a Set before it starts cancelling, how often it cancels, and
// when it gives the worker up.
inline constexpr DWORD kFirstWaitMs = 500;
inline constexpr DWORD kCancelIntervalMs = 50;
inline constexpr DWORD kAbandonAfterMs = 3000;

// Workers given up while their Set still ran, kept until that Set returns. Each call of the
// appliers destroys those that have ended.
size_t AbandonedWorkerCount();

}  // namespace haldor::camera_control
