// The running graph's sound: a media file's decoded sound played into the graph's audio
// renderer when that is a place the audio engine hears (IZorvicAudioRenderEndpoint, the
// system-audio companion's endpoint that the host attaches as "Render:WASAPIDev"). On every tick
// it plays the sound of the time passed since the last one, at the graph's volume; the audio
// engine places each block at the time it arrives, which is the time it played. Used by the
// graph's worker thread only, with no lock held, since the renderer may be host code.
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
    // Plays the sound up to `position` (100 ns from the file's start).
    void Push(const SoundSource& source, REFERENCE_TIME position);
    // Ends the renderer's stream (the graph stopped). The decoder stays, so that running again
    // goes on where it was.
    void End();

private:
    MediaFileSoundDecoder* DecoderFor(const SoundSource& source);
    bool OpenStream(IUnknown* renderer);

    ComPtr<IZorvicAudioEngineSink> m_stream;
    IUnknown* m_streamRenderer = nullptr;  // the renderer m_stream was made by, for identity only
    std::unique_ptr<MediaFileSoundDecoder> m_decoder;
    std::u16string m_decodedFile;
    ULONGLONG m_decodedBuild = 0;
    bool m_decoderTried = false;
    LONGLONG m_next = -1;  // the mix frame of the file played next; none before the first tick
    std::vector<float> m_samples;
};

}  // namespace haldor::mediagraph
