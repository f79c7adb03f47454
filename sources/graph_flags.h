// The graph flags: the 32-bit word a source's graph configuration is built with. The main
// dialog's feature word carries the first five at the same places (the start-up switches and two
// host properties); a source adds its own flags, and the builder of the graph the caller's bits.
#pragma once

#include "platform/base/types.h"

// "evr": the video renderer priority "EVR9R:VMR9R" in place of "VMR9R".
inline constexpr DWORD kGraphFlagEvr = 0x2;
// "evrhwcap": a recognised capture card whose decoders exist is rendered with the EVR priority.
inline constexpr DWORD kGraphFlagEvrHardwareCapture = 0x200;
// "experimental:allowevrforhdpvr": the two HD PVR groups that otherwise drop the EVR bits keep
// them.
inline constexpr DWORD kGraphFlagAllowEvrForHdPvr = 0x400;
// "dx11r": the Direct3D 11 renderer, with undecoded formats and no card video decoder.
inline constexpr DWORD kGraphFlagDx11Render = 0x800;
// "dx11s": the Direct3D 11 surface renderer, with undecoded formats.
inline constexpr DWORD kGraphFlagDx11Sources = 0x1000;
// A source's own flag: the media of a transition, whose sound does not go to the system's
// output directly.
inline constexpr DWORD kGraphFlagTransitionMedia = 0x8000000;
// "experimental:elgatom2ts": the game capture card is asked whether it can deliver a transport
// stream.
inline constexpr DWORD kGraphFlagElgatoTransportStream = 0x10000000;
// The caller's: the device is used as an audio device only.
inline constexpr DWORD kGraphFlagAudioDevice = 0x40000000;
// The caller's: the file is opened with the external reader.
inline constexpr DWORD kGraphFlagExternalReader = 0x80000000;
