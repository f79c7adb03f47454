// The running graph's sound: a media file's decoded sound played into the graph's audio renderer
// ("Render:WASAPIDev", which the host attaches), at the graph's volume. The renderer is either a
// device renderer (IZorvicAudioDeviceRenderer, the audio proxy's render device), which plays on
// the device the graph's target names ("target\audio\wasapi"), or a place the audio engine hears
// (IZorvicAudioRenderEndpoint, the system-audio companion's endpoint). A device's stream is fed
// ahead of the graph's clock by its lead, each block with the time its clock gives it (a recording
// hears it as late as the pictures reach it, picture_latency.h); the audio engine's stream gets on
// every tick the sound of the time passed since the last one, which it places at the time it
// arrives. Used by the graph's worker thread only, with no lock held, since the renderer may be
// host code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engines/audio/audio_engine.h"
#include "engines/mediagraph/media_file_sound_decoder.h"
#include "platform/com/com_ptr.h"

namespace haldor::mediagraph {

// What one tick of a running graph knows about its sound, taken under the graph's lock.
struct SoundSource {
    ComPtr<IUnknown> renderer;  // the graph's audio renderer, or null
    std::u16string device;      // the device a device renderer plays on ("target\audio\wasapi")
    // The media file whose sound is decoded; empty when the graph plays none. A new build
    // decodes anew.
    std::u16string mediaFile;
    ULONGLONG build = 0;
    float gain = 1.0f;  // the graph's volume and mute
};

// The gain of "target\audio\volume" (hundredths of a decibel, -10000..0) and "source\mute".
float SoundGain(LONG volume, bool mute);

class SoundOutput {
public:
    // Plays the sound up to `position` (100 ns from the file's start), or up to the stream's lead
    // beyond it; the file's start lies at `clockOrigin` on the platform clock.
    void Push(const SoundSource& source, REFERENCE_TIME position, REFERENCE_TIME clockOrigin);
    // Ends the renderer's stream (the graph stopped). The decoder stays, so that running again
    // goes on where it was.
    void End();

private:
    MediaFileSoundDecoder* DecoderFor(const SoundSource& source);
    bool OpenStream(const SoundSource& source);

    ComPtr<IZorvicAudioEngineSink> m_stream;
    ComPtr<IZorvicTimedAudioStream> m_timed;  // the same stream, when it plays in time
    LONGLONG m_leadFrames = 0;
    IUnknown* m_streamRenderer = nullptr;  // the renderer m_stream was made by, for identity only
    std::unique_ptr<MediaFileSoundDecoder> m_decoder;
    std::u16string m_decodedFile;
    ULONGLONG m_decodedBuild = 0;
    bool m_decoderTried = false;
    LONGLONG m_next = -1;  // the mix frame of the file played next; none before the first tick
    std::vector<float> m_samples;
};

}  // namespace haldor::mediagraph
