#include "platform/dshow/media_type.h"

#include <cstring>

#include "platform/com/task_mem.h"

namespace {

bool HasBlock(const AM_MEDIA_TYPE& type, ULONG minimum) {
    return type.pbFormat != nullptr && type.cbFormat >= minimum;
}

}  // namespace

const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type) {
    if ((type.formattype != FORMAT_VideoInfo && type.formattype != FORMAT_MPEGVideo) ||
        !HasBlock(type, sizeof(VIDEOINFOHEADER))) {
        return nullptr;
    }
    return reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

const VIDEOINFOHEADER2* VideoInfo2Of(const AM_MEDIA_TYPE& type) {
    if ((type.formattype != FORMAT_VideoInfo2 && type.formattype != FORMAT_MPEG2Video) ||
        !HasBlock(type, sizeof(VIDEOINFOHEADER2))) {
        return nullptr;
    }
    return reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
}

const BITMAPINFOHEADER* BitmapHeaderOf(const AM_MEDIA_TYPE& type) {
    if (const VIDEOINFOHEADER* info = VideoInfoOf(type)) {
        return &info->bmiHeader;
    }
    if (const VIDEOINFOHEADER2* info = VideoInfo2Of(type)) {
        return &info->bmiHeader;
    }
    return nullptr;
}

const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type) {
    if (type.formattype != FORMAT_WaveFormatEx || !HasBlock(type, sizeof(WAVEFORMATEX))) {
        return nullptr;
    }
    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    if (type.cbFormat - sizeof(WAVEFORMATEX) < format->cbSize) {
        return nullptr;
    }
    return format;
}

bool IsFloatWaveFormat(const WAVEFORMATEX& format) {
    if (format.wBitsPerSample != 32) {
        return false;
    }
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        return true;
    }
    if (format.wFormatTag != WAVE_FORMAT_EXTENSIBLE || format.cbSize < WAVEFORMATEXTENSIBLE_EXTRA) {
        return false;
    }
    const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
    return extensible.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
}

WAVEFORMATEX FloatWaveFormat(WORD channels, DWORD rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 32;
    format.nBlockAlign = static_cast<WORD>(channels * 4);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    return format;
}

void FreeMediaType(AM_MEDIA_TYPE& type) {
    CoTaskMemFree(type.pbFormat);
    type.pbFormat = nullptr;
    type.cbFormat = 0;
    if (type.pUnk != nullptr) {
        type.pUnk->Release();
        type.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return;
    }
    FreeMediaType(*type);
    CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
    if (target == nullptr || source == nullptr) {
        return E_POINTER;
    }
    if (source->cbFormat != 0 && source->pbFormat == nullptr) {
        return E_INVALIDARG;
    }
    *target = *source;
    target->pbFormat = nullptr;
    target->cbFormat = 0;
    if (source->cbFormat != 0) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (target->pbFormat == nullptr) {
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
        target->cbFormat = source->cbFormat;
    }
    if (target->pUnk != nullptr) {
        target->pUnk->AddRef();
    }
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
    auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (copy == nullptr) {
        return nullptr;
    }
    if (FAILED(CopyMediaType(copy, source))) {
        CoTaskMemFree(copy);
        return nullptr;
    }
    return copy;
}
