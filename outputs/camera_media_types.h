// The picture formats of the virtual-camera frame server's clients, as its pipe messages carry
// them: a media type as the children of one list entry ("majortype", "subtype",
// "bFixedSizeSamples", "bTemporalCompression", "lSampleSize", "formattype", "format" with the
// format block in base64, and "bufsize" in the server's own entries), and the fixed catalogue
// the server offers every client.
#pragma once

#include "common/settings/kv_node.h"
#include "platform/dshow/media_type.h"

// The subtypes offered, in the catalogue's order.
inline constexpr const GUID* kOfferedCameraSubtypes[] = {&MEDIASUBTYPE_NV12, &MEDIASUBTYPE_RGB32,
                                                         &MEDIASUBTYPE_YUY2, &MEDIASUBTYPE_AYUV};
// The frame sizes offered for each subtype, in the catalogue's order.
inline constexpr SIZE kOfferedCameraSizes[] = {
    {160, 90},   {160, 120},  {176, 144},  {320, 180},  {320, 240},   {352, 288},   {432, 240},
    {640, 360},  {640, 480},  {800, 448},  {800, 600},  {864, 480},   {960, 720},   {1024, 576},
    {1280, 720}, {1600, 896}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {4096, 2160}};
// 30 pictures a second.
inline constexpr REFERENCE_TIME kOfferedCameraFrameTime = 333333;
// The largest format block a client's type may carry: more than any video header needs.
inline constexpr std::size_t kMaxCameraFormatBlock = 4096;

// The offered type of `subtype` at `width` × `height`: video, fixed-size samples, a zeroed
// VIDEOINFOHEADER at 30 frames a second whose image size (and the sample size) is the frame's
// bytes. The caller frees it with DeleteMediaType; null when out of memory.
AM_MEDIA_TYPE* MakeOfferedCameraType(const GUID& subtype, LONG width, LONG height);

// Writes `type` as the children of `entry`, "format" only when it has a block and "bufsize"
// (the sample size again) when asked.
void WriteMediaTypeList(const AM_MEDIA_TYPE& type, bool withBufferSize, KvNode& entry);
// Reads `entry`'s children into `type` (whose old contents are not freed): false when one of
// the seven fields is missing, or the format's base64 gives a block above kMaxCameraFormatBlock
// or cannot be kept. A GUID that does not parse reads as GUID_NULL; an empty block leaves the
// type without one.
bool ReadMediaTypeList(AM_MEDIA_TYPE& type, const KvNode& entry);

// The whole "mtyp" message text: an entry "format" for each offered subtype and size, subtype
// first, then "defaultformat", NV12 at 1920 × 1080.
CString BuildCameraFormatCatalogue();
