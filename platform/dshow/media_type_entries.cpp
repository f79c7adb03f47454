#include "platform/dshow/media_type_entries.h"

#include <cstring>

#include "platform/com/task_mem.h"
#include "platform/dshow/media_subtypes.h"

namespace haldor::devices {
namespace {

WORD BitsPerPixel(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_ARGB32 ||
        subtype == MEDIASUBTYPE_AYUV) {
        return 32;
    }
    if (subtype == MEDIASUBTYPE_RGB24) {
        return 24;
    }
    if (subtype == MEDIASUBTYPE_NV12 || subtype == MEDIASUBTYPE_YV12) {
        return 12;
    }
    return 16;
}

// The FourCC a subtype carries, or BI_RGB for the RGB subtypes.
DWORD Compression(const GUID& subtype) {
    if (subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_ARGB32 ||
        subtype == MEDIASUBTYPE_RGB24) {
        return BI_RGB;
    }
    return subtype.Data1;
}

BITMAPINFOHEADER MakeBitmapHeader(const GUID& subtype, LONG width, LONG height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = BitsPerPixel(subtype);
    header.biCompression = Compression(subtype);
    const ULONGLONG pixels =
        static_cast<ULONGLONG>(width < 0 ? -static_cast<LONGLONG>(width) : width) *
        static_cast<ULONGLONG>(height < 0 ? -static_cast<LONGLONG>(height) : height);
    header.biSizeImage = static_cast<DWORD>(pixels * header.biBitCount / 8);
    return header;
}

template <class Block>
std::vector<BYTE> BytesOf(const Block& block) {
    std::vector<BYTE> bytes(sizeof(Block));
    std::memcpy(bytes.data(), &block, sizeof(Block));
    return bytes;
}

}  // namespace

MediaTypeEntry MakeVideoType(const GUID& subtype, LONG width, LONG height, REFERENCE_TIME frameTime,
                             int header, DWORD interlaceFlags) {
    MediaTypeEntry entry;
    entry.majortype = MEDIATYPE_Video;
    entry.subtype = subtype;
    const BITMAPINFOHEADER bitmap = MakeBitmapHeader(subtype, width, height);
    entry.sampleSize = bitmap.biSizeImage;
    const RECT frame{0, 0, width, height < 0 ? -height : height};
    if (header == 2) {
        VIDEOINFOHEADER2 info{};
        info.rcSource = info.rcTarget = frame;
        info.AvgTimePerFrame = frameTime;
        info.dwInterlaceFlags = interlaceFlags;
        info.bmiHeader = bitmap;
        entry.formattype = FORMAT_VideoInfo2;
        entry.format = BytesOf(info);
    } else {
        VIDEOINFOHEADER info{};
        info.rcSource = info.rcTarget = frame;
        info.AvgTimePerFrame = frameTime;
        info.bmiHeader = bitmap;
        entry.formattype = FORMAT_VideoInfo;
        entry.format = BytesOf(info);
    }
    return entry;
}

MediaTypeEntry MakeAudioType(WORD channels, DWORD samplesPerSec, WORD bitsPerSample) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSec;
    format.wBitsPerSample = bitsPerSample;
    format.nBlockAlign = static_cast<WORD>(channels * ((bitsPerSample + 7) / 8));
    format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSec;
    MediaTypeEntry entry;
    entry.majortype = MEDIATYPE_Audio;
    entry.subtype = MEDIASUBTYPE_PCM;
    entry.formattype = FORMAT_WaveFormatEx;
    entry.sampleSize = format.nBlockAlign;
    entry.format = BytesOf(format);
    return entry;
}

HRESULT FillMediaType(const MediaTypeEntry& entry, AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = AM_MEDIA_TYPE{};
    type->majortype = entry.majortype;
    type->subtype = entry.subtype;
    type->formattype = entry.formattype;
    type->bFixedSizeSamples = entry.fixedSizeSamples ? TRUE : FALSE;
    type->bTemporalCompression = entry.temporalCompression ? TRUE : FALSE;
    type->lSampleSize = entry.sampleSize;
    if (!entry.format.empty()) {
        type->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(entry.format.size()));
        if (type->pbFormat == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(type->pbFormat, entry.format.data(), entry.format.size());
        type->cbFormat = static_cast<ULONG>(entry.format.size());
    }
    return S_OK;
}

AM_MEDIA_TYPE* NewMediaType(const MediaTypeEntry& entry) {
    auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (type == nullptr) {
        return nullptr;
    }
    if (FAILED(FillMediaType(entry, type))) {
        CoTaskMemFree(type);
        return nullptr;
    }
    return type;
}

HRESULT EntryFromMediaType(const AM_MEDIA_TYPE& type, MediaTypeEntry* entry) {
    if (entry == nullptr) {
        return E_POINTER;
    }
    if (type.cbFormat != 0 && type.pbFormat == nullptr) {
        return E_INVALIDARG;
    }
    entry->majortype = type.majortype;
    entry->subtype = type.subtype;
    entry->formattype = type.formattype;
    entry->fixedSizeSamples = type.bFixedSizeSamples != FALSE;
    entry->temporalCompression = type.bTemporalCompression != FALSE;
    entry->sampleSize = type.lSampleSize;
    entry->format.assign(type.pbFormat, type.pbFormat + type.cbFormat);
    return S_OK;
}

AM_MEDIA_TYPE ViewOf(const MediaTypeEntry& entry) {
    AM_MEDIA_TYPE view{};
    view.majortype = entry.majortype;
    view.subtype = entry.subtype;
    view.formattype = entry.formattype;
    view.cbFormat = static_cast<ULONG>(entry.format.size());
    view.pbFormat = const_cast<BYTE*>(entry.format.data());
    return view;
}

std::optional<MediaTypeEntry> DeliveredMediaType(const DeviceEntry& device, const GUID& majortype) {
    for (const PinEntry& pin : device.pins) {
        if (pin.direction != PINDIR_OUTPUT) {
            continue;
        }
        if (pin.currentFormat && pin.currentFormat->majortype == majortype) {
            return pin.currentFormat;
        }
        for (const MediaTypeEntry& type : pin.mediaTypes) {
            if (type.majortype == majortype) {
                return type;
            }
        }
    }
    return std::nullopt;
}

}  // namespace haldor::devices
