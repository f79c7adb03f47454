// The studio on screen as the active object of the automation class, so that a client drives
// the running program rather than a studio of its own: an automation object attached to the
// main dialog, registered while the dialog lives.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"

class CHaldorDlg;
class CHaldorProxy;

class ActiveStudioObject {
public:
    ActiveStudioObject();
    ~ActiveStudioObject();
    ActiveStudioObject(const ActiveStudioObject&) = delete;
    ActiveStudioObject& operator=(const ActiveStudioObject&) = delete;

    // Attaches a new automation object to `dialog` and registers it as the class's active
    // object. The creation's failure, or the registration's (the object is detached again).
    HRESULT Publish(CHaldorDlg& dialog);
    // Revokes the registration and detaches the object, which clients may still hold: their
    // calls then find no dialog. Call before the dialog goes; nothing when not published.
    void Withdraw();

private:
    ComPtr<CHaldorProxy> m_object;
};
