// The plug-in player control as the studio reaches it: a dispatch object whose members are called
// by name ("SetReturnValue" answers the movie's call, "CallFunction" calls a function of the
// movie), and whose call event reaches the studio through a connection point. The control is
// another vendor's; none exists on this system, so only tests make one
// (special/player_control_fake_test_support.h).
#pragma once

#include "platform/base/guid.h"
#include "platform/com/dispatch.h"

// {D27CDB6E-AE6D-11CF-96B8-444553540000}
inline constexpr CLSID CLSID_PlayerControl{
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The control's events interface, a dispatch interface described by the control's type library
// {D27CDB6B-AE6D-11CF-96B8-444553540000} 1.0.
// {D27CDB6D-AE6D-11CF-96B8-444553540000}
inline constexpr IID DIID_PlayerControlEvents{
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The movie calls the host: one text argument, the request.
constexpr DISPID kPlayerCallEvent = 0xC5;
