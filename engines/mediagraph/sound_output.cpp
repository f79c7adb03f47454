#include "engines/mediagraph/sound_output.h"

#include <cmath>

namespace haldor::mediagraph {
namespace sound_output {

// A tick that moves the position further than this (or back) is a seek: the sound goes on from
// the new place rather than playing what lies between.
constexpr LONGLONG kLongestTickFrames = kMixSampleRate;
// A graph that starts within this of the file's start plays it from the start.
constexpr LONGLONG kStartFrames = kMixSampleRate / 2;

}  // namespace sound_output

float SoundGain(LONG volume, bool mute) {
    if (mute) {
        return 0.0f;
    }
    return static_cast<float>(std::pow(10.0, static_cast<double>(volume) / 2000.0));
}

MediaFileSoundDecoder* SoundOutput::DecoderFor(const SoundSource& source) {
    if (source.mediaFile != m_decodedFile || source.build != m_decodedBuild) {
        m_decoder.reset();
        m_decodedFile = source.mediaFile;
        m_decodedBuild = source.build;
        m_decoderTried = false;
        m_next = -1;
    }
    if (!m_decoder && !m_decoderTried && !source.mediaFile.empty()) {
        m_decoderTried = true;
        std::string error;
        m_decoder = MediaFileSoundDecoder::Open(source.mediaFile, &error);
    }
    return m_decoder.get();
}

bool SoundOutput::OpenStream(const SoundSource& source) {
    IUnknown* renderer = source.renderer.Get();
    if (renderer == m_streamRenderer && m_stream) {
        return true;
    }
    End();
    ComPtr<IZorvicAudioDeviceRenderer> device;
    ComPtr<IZorvicAudioRenderEndpoint> endpoint;
    ComPtr<IZorvicAudioEngineSink> stream;
    if (renderer == nullptr) {
        return false;
    }
    if (SUCCEEDED(renderer->QueryInterface(uuidof<IZorvicAudioDeviceRenderer>(),
                                           reinterpret_cast<void**>(device.GetAddressOf())))) {
        if (FAILED(device->CreateDeviceStream(source.device.c_str(), stream.GetAddressOf()))) {
            return false;
        }
    } else if (FAILED(
                   renderer->QueryInterface(uuidof<IZorvicAudioRenderEndpoint>(),
                                            reinterpret_cast<void**>(endpoint.GetAddressOf()))) ||
               FAILED(endpoint->CreateStream(stream.GetAddressOf()))) {
        return false;
    }
    if (!stream) {
        return false;
    }
    const WAVEFORMATEX format = FloatWaveFormat(kMixChannels, kMixSampleRate);
    if (FAILED(stream->Start(&format))) {
        return false;
    }
    stream->QueryInterface(uuidof<IZorvicTimedAudioStream>(),
                           reinterpret_cast<void**>(m_timed.ReleaseAndGetAddressOf()));
    LONGLONG lead = 0;
    m_leadFrames = m_timed && SUCCEEDED(m_timed->GetLead(&lead)) ? MixFrameAt(lead) : 0;
    m_stream = std::move(stream);
    m_streamRenderer = renderer;
    return true;
}

void SoundOutput::Push(const SoundSource& source, REFERENCE_TIME position,
                       REFERENCE_TIME clockOrigin) {
    MediaFileSoundDecoder* decoder = DecoderFor(source);
    if (decoder == nullptr || !OpenStream(source)) {
        return;
    }
    const LONGLONG now = MixFrameAt(std::max<REFERENCE_TIME>(position, 0));
    const LONGLONG end = now + m_leadFrames;
    if (m_next < 0) {
        m_next = now < sound_output::kStartFrames ? 0 : now;
    } else if (end < m_next || end - m_next > sound_output::kLongestTickFrames + m_leadFrames) {
        m_next = now;  // a seek: the sound goes on from the new place
    }
    if (end <= m_next) {
        return;
    }
    const std::size_t frames = static_cast<std::size_t>(end - m_next);
    m_samples.resize(frames * kMixChannels);
    decoder->Read(m_next, frames, m_samples.data());
    if (source.gain != 1.0f) {
        for (float& sample : m_samples) {
            sample *= source.gain;
        }
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(m_samples.data());
    const auto size = static_cast<ULONG>(m_samples.size() * sizeof(float));
    if (m_timed) {
        m_timed->PushAt(clockOrigin + MixFrameTime(m_next), bytes, size);
    } else {
        m_stream->Push(bytes, size);
    }
    m_next = end;
}

void SoundOutput::End() {
    m_timed = nullptr;
    m_leadFrames = 0;
    if (m_stream) {
        std::exchange(m_stream, nullptr)->Stop();
    }
    m_streamRenderer = nullptr;
    m_next = -1;
}

}  // namespace haldor::mediagraph
