// Media subtype GUIDs of the video formats, with their published values.
#pragma once

#include "platform/base/guid.h"

// Subtypes of FourCC formats are the FourCC followed by the fixed tail
// -0000-0010-8000-00AA00389B71.
constexpr GUID FourccSubtype(DWORD fourcc) {
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

inline constexpr GUID MEDIASUBTYPE_ARGB32{
    0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}};
inline constexpr GUID MEDIASUBTYPE_RGB32{
    0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_RGB24{
    0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_AYUV = FourccSubtype(0x56555941);
inline constexpr GUID MEDIASUBTYPE_YUY2 = FourccSubtype(0x32595559);
inline constexpr GUID MEDIASUBTYPE_UYVY = FourccSubtype(0x59565955);
inline constexpr GUID MEDIASUBTYPE_NV12 = FourccSubtype(0x3231564E);
inline constexpr GUID MEDIASUBTYPE_YV12 = FourccSubtype(0x32315659);
inline constexpr GUID MEDIASUBTYPE_MJPG = FourccSubtype(0x47504A4D);
inline constexpr GUID MEDIASUBTYPE_H264 = FourccSubtype(0x34363248);
