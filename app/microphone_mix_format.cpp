#include "app/microphone_mix_format.h"

namespace {

constexpr WORD kIeeeFloatFormat = 3;
constexpr WORD kBitsPerSample = 32;
constexpr WORD kDefaultChannels = 2;
constexpr DWORD kDefaultSampleRate = 44100;

}  // namespace

WAVEFORMATEX MicrophoneMixFormat(const CSettings& settings) {
    const DWORD rate = settings.m_microphoneDevice[0];
    const DWORD channels = settings.m_microphoneDevice[1];
    WAVEFORMATEX format{};
    format.wFormatTag = kIeeeFloatFormat;
    format.nChannels = channels != 0 ? static_cast<WORD>(channels) : kDefaultChannels;
    format.nSamplesPerSec = rate != 0 ? rate : kDefaultSampleRate;
    format.wBitsPerSample = kBitsPerSample;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * (kBitsPerSample / 8));
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 0;
    return format;
}
