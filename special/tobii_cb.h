// The eye tracker's callback: the context the dialog hands to the eye-tracker script plug-in.
// The plug-in reports gaze points, the device state and its registration token through it; the
// gaze point and the device state go into the dialog's eye-tracker record, which the render
// thread reads every frame.
#pragma once

#include "htmlui/script_dll_context.h"
#include "platform/com/com_object.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// Tells whether another context is this very callback, without trusting its pointer value: a
// context handed through an automation proxy comes back as another object.
struct IZorvicScriptDllTobiiCBInternal : IUnknown {
    static constexpr InterfaceId<IZorvicScriptDllTobiiCBInternal> iid{
        {0x45FBEF7B, 0x519D, 0x4C87, {0x87, 0x39, 0x0A, 0x73, 0xBB, 0x76, 0x87, 0x24}}};

    // S_OK when `object` is the callback this interface belongs to, else E_FAIL.
    virtual HRESULT IsSameObject(const void* object) = 0;
};

class CTobiiCB : public ComObject<IZorvicScriptDllContext, IZorvicScriptDllTobiiCBInternal> {
public:
    CTobiiCB();
    ~CTobiiCB() override;

    // The dialog whose eye-tracker record the gaze points and device states go to; until it is
    // set, and after the dialog lets go (a plug-in may keep its reference longer), reports are
    // dropped.
    void SetOwner(CHaldorDlg* owner);

    // "TobiiGazePointEvent" (x and y as the second and third of at least three texts),
    // "TobiiDeviceStateEvent" (one text) and "TobiiRegisterEvents" (one text, the token); any
    // other name or shape changes nothing. Always S_OK.
    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override;
    // The break event, which is never signalled: this context lives as long as the dialog.
    HRESULT IsValid(UINT_PTR* value) override;
    HRESULT IsSameContext(IUnknown* other) override;
    HRESULT IsSameObject(const void* object) override;

    // The token the plug-in registered its events under; empty while unregistered.
    CString RegistrationToken();
    // Forgets the registration: the token, and the gaze point and device state it brought into
    // the owner's eye-tracker record, so the render thread draws no tracker until the next one.
    void ClearRegistration();

private:
    void StoreGazePoint(const WCHAR* x, const WCHAR* y);
    void StoreDeviceState(const WCHAR* state);

    HANDLE m_breakEvent;  // manual reset, never set; owned
    // Plug-ins call back from threads of their own, while the dialog reads the token and lets
    // go of the callback. Taken before the eye-tracker record's lock.
    CCritSec m_lock;
    CHaldorDlg* m_owner = nullptr;  // under the lock
    CString m_registrationToken;    // under the lock
};

// Puts a new callback, with no owner, no token and its break event, into `*slot` in place of what
// it held (app/member_factory.h).
HRESULT CreateTobiiCB(CTobiiCB** slot);
