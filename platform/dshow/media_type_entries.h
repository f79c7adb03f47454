// Conversions between the catalogue's media type entries and AM_MEDIA_TYPE.
#pragma once

#include <optional>

#include "platform/dshow/device_catalogue_entries.h"
#include "platform/dshow/media_type.h"

namespace haldor::devices {

// A video type whose block is a VIDEOINFOHEADER (header 1) or VIDEOINFOHEADER2 (header 2) with
// the bitmap header filled for the subtype (bits per pixel of the packed and planar formats).
MediaTypeEntry MakeVideoType(const GUID& subtype, LONG width, LONG height, REFERENCE_TIME frameTime,
                             int header = 1, DWORD interlaceFlags = 0);
// A PCM audio type with a WAVEFORMATEX block.
MediaTypeEntry MakeAudioType(WORD channels, DWORD samplesPerSec, WORD bitsPerSample);

// The entry as a new AM_MEDIA_TYPE in task memory (DeleteMediaType frees it); null when out of
// memory.
AM_MEDIA_TYPE* NewMediaType(const MediaTypeEntry& entry);
// Fills `type` (whose old contents are not freed) with a copy of the entry.
HRESULT FillMediaType(const MediaTypeEntry& entry, AM_MEDIA_TYPE* type);
// The entry of a type; E_INVALIDARG when cbFormat has no block behind it.
HRESULT EntryFromMediaType(const AM_MEDIA_TYPE& type, MediaTypeEntry* entry);
// A view of the entry for the checked accessors (VideoInfoOf and the like): it borrows the
// entry's block, so it must not outlive the entry nor be freed.
AM_MEDIA_TYPE ViewOf(const MediaTypeEntry& entry);

// The type a device's first output pin of that major type delivers: its current format, else the
// first it offers; none when no output pin offers that major type.
std::optional<MediaTypeEntry> DeliveredMediaType(const DeviceEntry& device, const GUID& majortype);

}  // namespace haldor::devices
