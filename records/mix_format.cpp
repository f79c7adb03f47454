#include "records/mix_format.h"

#include <bit>
#include <cstring>

namespace {

// The speaker positions a channel count stands for when a format names none.
DWORD DefaultChannelMask(WORD channels) {
    static constexpr DWORD kMasks[] = {0x4, 0x3, 0xB, 0x33, 0x607, 0x3F, 0x70F, 0xFF};
    return channels >= 1 && channels <= 8 ? kMasks[channels - 1] : 0;
}

bool IsAllowedContainer(const GUID& subFormat, WORD bits) {
    if (subFormat == KSDATAFORMAT_SUBTYPE_PCM) {
        return bits == 8 || bits == 16 || bits == 32 || bits == 64;
    }
    if (subFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT) {
        return bits == 32 || bits == 64;
    }
    return false;
}

}  // namespace

HRESULT NormalizeMixFormat(WAVEFORMATEXTENSIBLE* destination, const WAVEFORMATEX* source) {
    if (destination == nullptr || source == nullptr) {
        return E_POINTER;
    }
    if (source->nChannels == 0 || source->nSamplesPerSec == 0 || source->wBitsPerSample == 0) {
        return E_INVALIDARG;
    }
    WAVEFORMATEXTENSIBLE& format = *destination;
    switch (source->wFormatTag) {
        case WAVE_FORMAT_EXTENSIBLE:
            if (source->cbSize < WAVEFORMATEXTENSIBLE_EXTRA) {
                return E_INVALIDARG;
            }
            std::memcpy(&format, source, sizeof(WAVEFORMATEXTENSIBLE));
            format.dwChannelMask &= 0x3FFFF;  // the speaker positions that exist
            if (format.Samples.wValidBitsPerSample == 0) {
                format.Samples.wValidBitsPerSample = format.Format.wBitsPerSample;
            }
            break;
        case WAVE_FORMAT_PCM:
        case WAVE_FORMAT_IEEE_FLOAT:
            format = WAVEFORMATEXTENSIBLE{};
            std::memcpy(&format.Format, source, offsetof(WAVEFORMATEX, cbSize));
            format.SubFormat = source->wFormatTag == WAVE_FORMAT_PCM
                                   ? KSDATAFORMAT_SUBTYPE_PCM
                                   : KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
            format.dwChannelMask = 0;
            format.Samples.wValidBitsPerSample = source->wBitsPerSample;
            break;
        default:
            return E_INVALIDARG;
    }
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.cbSize = WAVEFORMATEXTENSIBLE_EXTRA;
    const WORD container = static_cast<WORD>((format.Format.wBitsPerSample + 7u) / 8u * 8u);
    format.Format.wBitsPerSample = container;
    if (!IsAllowedContainer(format.SubFormat, container) ||
        format.Samples.wValidBitsPerSample > container) {
        return E_INVALIDARG;
    }
    if (format.dwChannelMask == 0) {
        format.dwChannelMask = DefaultChannelMask(format.Format.nChannels);
        if (format.dwChannelMask == 0) {
            return E_INVALIDARG;
        }
    }
    if (std::popcount(format.dwChannelMask) != format.Format.nChannels) {
        return E_INVALIDARG;
    }
    const WORD blockAlign = static_cast<WORD>(format.Format.nChannels * container / 8u);
    if (format.Format.nBlockAlign != 0 && format.Format.nBlockAlign != blockAlign) {
        return E_INVALIDARG;
    }
    format.Format.nBlockAlign = blockAlign;
    // A byte rate beyond 32 bits would wrap into a wrong, small one.
    const UINT64 bytesPerSecond = UINT64{blockAlign} * format.Format.nSamplesPerSec;
    if (bytesPerSecond > 0xFFFFFFFFu) {
        return E_INVALIDARG;
    }
    format.Format.nAvgBytesPerSec = static_cast<DWORD>(bytesPerSecond);
    return S_OK;
}
