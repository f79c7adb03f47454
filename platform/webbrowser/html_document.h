// The document of the system web-browser control, as the system uses it: its script object,
// through which the page's global functions are called by name, and the document interface the
// system asks for on the way to the document's window (IOleWindow, ole_in_place.h).
//
// Declared as the subset the system uses. Slot numbers document the order.
#pragma once

#include "platform/com/dispatch.h"

struct IHTMLDocument : IDispatch {
    // {626FC520-A41E-11CF-A731-00A0C9082637}
    static constexpr InterfaceId<IHTMLDocument> iid{
        {0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}}};

    // Slot 7. The page's script object: its GetIDsOfNames finds a global function of the page
    // by name and Invoke with DISPATCH_METHOD calls it. E_POINTER for a null out pointer.
    virtual HRESULT get_Script(IDispatch** script) = 0;
};

// Nothing of this interface is called here beyond what it shares with IHTMLDocument; the system
// asks for it to reach the document's window.
struct IHTMLDocument2 : IHTMLDocument {
    // {332C4425-26CB-11D0-B483-00C04FD90119}
    static constexpr InterfaceId<IHTMLDocument2> iid{
        {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}}};
};
