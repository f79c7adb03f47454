// The option word: the start-up switches that the command line sets and the main dialog keeps.
// The main dialog derives its feature word from kFeatureWordOptionBits; the properties whose keys
// begin with "enable" change the same bits at run time.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD kOptionEvr = 0x2;
inline constexpr DWORD kOptionCopyFramesOff = 0x4;
inline constexpr DWORD kOptionScreenCaptureMipMaps = 0x8;
inline constexpr DWORD kOptionMediaFoundation = 0x10;
inline constexpr DWORD kOptionHtmlProperties = 0x20;
// Settings are neither read from nor written to the registry.
inline constexpr DWORD kOptionNoRegistry = 0x40;
inline constexpr DWORD kOptionHtmlPanel = 0x80;
inline constexpr DWORD kOptionMediaEngine = 0x100;
inline constexpr DWORD kOptionEvrHardwareCapture = 0x200;
inline constexpr DWORD kOptionDx11Render = 0x800;
inline constexpr DWORD kOptionDx11Sources = 0x1000;

// The word before any switch is read: only the screen-capture mip-maps are on.
inline constexpr DWORD kInitialOptionWord = kOptionScreenCaptureMipMaps;

inline constexpr DWORD kFeatureWordOptionBits = kOptionEvr | kOptionCopyFramesOff |
                                                kOptionEvrHardwareCapture | kOptionDx11Render |
                                                kOptionDx11Sources;

// Feature word bits of their own, which no switch sets: the capture box's transport-stream
// handling and the video renderer allowed for the HD PVR capture device.
inline constexpr DWORD kFeatureEvrForHdPvr = 0x400;
inline constexpr DWORD kFeatureElgatoM2ts = 0x10000000;
