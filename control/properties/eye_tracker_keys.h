// The eye tracker's keys: "experimental:tobii" registers the dialog's eye-tracker callback with
// the eye-tracker plug-in, or takes the registration back; "experimental:tobiiactive" reads the
// tracker's device state while it reports one.
#pragma once

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// A read gives "1" while the callback holds a registration, else "0". A write asks for the
// registration on (non-zero) or off; asking for what holds already does nothing. On: the
// built-in plug-ins are offered "Tobii.EyeX.RegisterEvents" and "Tobii.EyeX.Initialize", and,
// when the second finds no taker there, the internal ones. Off: "Tobii.EyeX.UnregisterEvents"
// with the registration's token goes to the built-in, then the internal plug-ins, and the
// registration is forgotten. E_FAIL when no plug-in took the last call; E_UNEXPECTED when the
// dialog has no callback.
HRESULT EyeTrackerRegistrationKey(CHaldorDlg& dialog, PropertyCall& call);
// The device state text while the tracker has reported one; the empty text otherwise.
HRESULT EyeTrackerStateKey(CHaldorDlg& dialog, PropertyCall& call);
