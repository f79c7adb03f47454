// The shared video channel through which a capture device opened by another process (the
// companion camera capture process) reaches this one: a shared section, named after the
// process's id, that the process fills with what the device delivers.
//
// The device stand-ins simulate their pictures (a test pattern drawn from the device's colour),
// so what crosses is the stream's type and that colour; a graph reading the channel draws the
// same pattern and shows the device's stream as if it had opened the device itself.
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::devices {

struct CaptureChannel {
    MediaTypeEntry stream;
    COLORREF colour = 0;
};

// The longest format block a channel carries; a longer one is refused on both sides.
inline constexpr std::size_t kMaxCaptureChannelFormat = 4096;

// Creates the section `name` holding the channel and answers its handle, which keeps the
// channel until it is closed. Null with the last error: ERROR_INVALID_PARAMETER for a format
// block longer than kMaxCaptureChannelFormat, or the section's own failures.
HANDLE PublishCaptureChannel(std::u16string_view name, const CaptureChannel& channel);

// Reads the channel `name`: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is none,
// HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a section that does not hold a whole channel.
HRESULT ReadCaptureChannel(std::u16string_view name, CaptureChannel* channel);

}  // namespace haldor::devices
