#include "app/microphone_mix_format.h"

namespace {

constexpr WORD kDefaultChannels = 2;
constexpr DWORD kDefaultSampleRate = 44100;

}  // namespace

WAVEFORMATEX MicrophoneMixFormat(const CSettings& settings) {
    const DWORD rate = settings.m_microphoneDevice[0];
    const DWORD channels = settings.m_microphoneDevice[1];
    return FloatWaveFormat(channels != 0 ? static_cast<WORD>(channels) : kDefaultChannels,
                           rate != 0 ? rate : kDefaultSampleRate);
}
