#include "app/device_health_checks.h"

#include <cstdlib>

bool AudioDriftExceeded(DWORD statisticValue) {
    const auto drift = static_cast<INT64>(static_cast<LONG>(statisticValue));
    return std::llabs(drift) > kAudioDriftLimit;
}

SIZE CaptureFormatSize(const AM_MEDIA_TYPE& type) {
    if (type.pbFormat == nullptr) {
        return {0, 0};
    }
    if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* header = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
        return {header->bmiHeader.biWidth, header->bmiHeader.biHeight};
    }
    if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* header = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
        return {header->bmiHeader.biWidth, header->bmiHeader.biHeight};
    }
    return {0, 0};
}
