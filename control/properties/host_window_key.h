// "hosthwnd" and "hosthwnd:" + view: the window the HTML interface hosts a view's user interface
// in. View 0's is the dialog's main UI host window object, every other view's its own.
#pragma once

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// The view is the key's argument, 0 without one; E_INVALIDARG for a view that does not exist.
// A read gives the view's host window handle ("%I64d"). A write (an unsigned decimal handle)
// detaches the view's host window object from its window and attaches it to the new one; 0
// attaches nothing. Only a window of this process that no other window object holds can be
// attached: any other handle is E_INVALIDARG and changes nothing.
HRESULT HostWindowKey(CHaldorDlg& dialog, PropertyCall& call);
