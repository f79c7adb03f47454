// The in-place interfaces of an embedded control, as the system uses them: the window the
// control shows in, and the windowless control's entry for the window messages its container
// forwards to it (pointer and key input for a page shown without a window of its own).
//
// Declared as the subset the system uses: the in-place object's activation and rectangle
// operations are not called here and not declared. Slot numbers document the order.
#pragma once

#include "platform/base/types.h"
#include "platform/com/unknown.h"

struct HWND__;
using HWND = HWND__*;
struct IDropTarget;  // never handed out here: embedded controls take no drops

struct IOleWindow : IUnknown {
    // {00000114-0000-0000-C000-000000000046}
    static constexpr InterfaceId<IOleWindow> iid{
        {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};

    // Slot 3. The window the object shows in; E_POINTER for a null out pointer, E_FAIL once the
    // window is gone.
    virtual HRESULT GetWindow(HWND* window) = 0;
    // Slot 4. Context help mode; E_NOTIMPL where the object offers no help.
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

struct IOleInPlaceObject : IOleWindow {
    // {00000113-0000-0000-C000-000000000046}
    static constexpr InterfaceId<IOleInPlaceObject> iid{
        {0x00000113, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}};
};

struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
    // {1C2056CC-5EF4-101B-8BC8-00AA003E3B29}
    static constexpr InterfaceId<IOleInPlaceObjectWindowless> iid{
        {0x1C2056CC, 0x5EF4, 0x101B, {0x8B, 0xC8, 0x00, 0xAA, 0x00, 0x3E, 0x3B, 0x29}}};

    // Slot 5. A window message the container forwards; S_OK when the object handled it, with
    // its answer in *result (which may be null when the container wants none), S_FALSE when it
    // did not.
    virtual HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT* result) = 0;
    // Slot 6. The object's drop target; E_NOTIMPL where it takes no drops.
    virtual HRESULT GetDropTarget(IDropTarget** target) = 0;
};
