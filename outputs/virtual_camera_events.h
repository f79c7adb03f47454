// The UI events through which the virtual cameras (the frame server's clients and the kernel
// camera) have the dialog build, remove and (de)activate their outputs
// (CHaldorDlg::ExecuteUIEvent).
#pragma once

#include <functional>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CHaldorDlgUIEvent;

// Makes an event of `kind` for the camera `name`, lets `fill` (when given) set the rest and
// queues it on the dialog. E_UNEXPECTED without a dialog; else the making's or the queueing's
// failure (E_ABORT while the dialog closes).
HRESULT PostVirtualCameraEvent(CHaldorDlg* dialog, INT kind, const CString& name,
                               const std::function<void(CHaldorDlgUIEvent&)>& fill = {});
