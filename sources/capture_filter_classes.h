// The class ids of the capture and effect filters that sources treat by name: capture cards
// whose own filters need handling of their own, and the filters a source's graph may put in.
#pragma once

#include "platform/base/guid.h"

// The game capture card's own capture filter, which can deliver a transport stream.
// {39F50F4C-99E1-464A-B6F9-D605B4FB5918}
inline constexpr CLSID kElgatoCaptureFilterClass{
    0x39F50F4C, 0x99E1, 0x464A, {0xB6, 0xF9, 0xD6, 0x05, 0xB4, 0xFB, 0x59, 0x18}};
// The depth camera's green-screen filter: a capture filter that removes the background itself.
// {4D8A1B18-1868-4893-9692-8ABBB161649D}
inline constexpr CLSID kRealSenseGreenScreenFilterClass{
    0x4D8A1B18, 0x1868, 0x4893, {0x96, 0x92, 0x8A, 0xBB, 0xB1, 0x61, 0x64, 0x9D}};
// The DeckLink source filter, which DeckLink devices are routed through on request.
// {BD82B5E2-D4B5-4DD2-ACDF-3925A4A517E6}
inline constexpr CLSID kDeckLinkSourceFilterClass{
    0xBD82B5E2, 0xD4B5, 0x4DD2, {0xAC, 0xDF, 0x39, 0x25, 0xA4, 0xA5, 0x17, 0xE6}};
// The smart-camera effect filter. {778ABFB2-E87B-48A2-8D33-655150FCF8A4}
inline constexpr CLSID kTriDefSmartCamFilterClass{
    0x778ABFB2, 0xE87B, 0x48A2, {0x8D, 0x33, 0x65, 0x51, 0x50, 0xFC, 0xF8, 0xA4}};
// The decoders of the platform a capture card's transport stream is decoded with.
// {212690FB-83E5-4526-8FD7-74478B7939CD}, {E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9}
inline constexpr CLSID kPlatformVideoDecoderClass{
    0x212690FB, 0x83E5, 0x4526, {0x8F, 0xD7, 0x74, 0x47, 0x8B, 0x79, 0x39, 0xCD}};
inline constexpr CLSID kPlatformAudioDecoderClass{
    0xE1F1A0B8, 0xBEEE, 0x490D, {0xBA, 0x7C, 0x06, 0x6C, 0x40, 0xB5, 0xE2, 0xB9}};

// Whether a filter of this class can be made here now; the one made is released at once.
bool CanCreateFilter(REFCLSID filterClass);
