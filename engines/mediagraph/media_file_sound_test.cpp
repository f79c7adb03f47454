// A media file's sound: decoded ahead on the graph's threads to the mix format (48 kHz stereo
// float), read by frame as the file plays, seeking when the reader jumps, and played into the
// audio renderer as the graph's clock (the manual clock here) moves.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/media_probe_test_files.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/media_file_sound_decoder.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "engines/mediagraph/recording_steps_test_support.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {
namespace {

using haldor::testing::StepTheWaitsUntil;

constexpr auto kDecodeLimit = std::chrono::seconds(30);
constexpr LONGLONG kSecond = kMixSampleRate;
// ffmpeg's sine source plays at an eighth of full scale.
constexpr double kClipToneAmplitude = 0.125;

// The 440 Hz and 880 Hz amplitudes of the left channel of stereo frames.
struct Tones {
    double low = 0;
    double high = 0;
};
Tones TonesOf(const std::vector<float>& stereo, std::size_t firstFrame, std::size_t frames) {
    return {ToneAmplitude(stereo.data() + firstFrame * 2, frames, 440, kMixSampleRate, 2),
            ToneAmplitude(stereo.data() + firstFrame * 2, frames, 880, kMixSampleRate, 2)};
}

class MediaFileSound : public MediaGraphTest {
protected:
    // 440 Hz for a second, then 880 Hz for a second, at 44.1 kHz mono, coded as `codec` says in
    // the container the name's extension says.
    std::u16string MakeToneClip(const std::string& name, std::vector<std::string> codec) {
        std::vector<std::string> arguments = {"-f",
                                              "lavfi",
                                              "-i",
                                              "sine=frequency=440:sample_rate=44100:duration=1",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=frequency=880:sample_rate=44100:duration=1",
                                              "-filter_complex",
                                              "[0:a][1:a]concat=n=2:v=0:a=1[a]",
                                              "-map",
                                              "[a]"};
        arguments.insert(arguments.end(), codec.begin(), codec.end());
        const std::string path = (folder.path() / name).string();
        const ClipResult clip = MakeClip(arguments, path);
        EXPECT_TRUE(clip.made) << clip.output;
        return Utf8ToUtf16(path);
    }

    static std::unique_ptr<MediaFileSoundDecoder> OpenDecoder(const std::u16string& path) {
        std::string error;
        std::unique_ptr<MediaFileSoundDecoder> decoder = MediaFileSoundDecoder::Open(path, &error);
        EXPECT_TRUE(decoder) << error;
        return decoder;
    }

    // Reads [first, end) in 10 ms steps, each once decoded.
    static std::vector<float> ReadDecoded(MediaFileSoundDecoder& decoder, LONGLONG first,
                                          LONGLONG end) {
        std::vector<float> sound(static_cast<std::size_t>(end - first) * 2);
        for (LONGLONG at = first; at < end; at += kSecond / 100) {
            const LONGLONG to = std::min(end, at + kSecond / 100);
            EXPECT_TRUE(decoder.WaitDecoded(to, kDecodeLimit));
            decoder.Read(at, static_cast<std::size_t>(to - at), sound.data() + (at - first) * 2);
        }
        return sound;
    }

    haldor::testing::Watchdog watchdog;
};

TEST_F(MediaFileSound, DecodesEachContainersSoundToTheMixFormat) {
    struct Case {
        const char* name;
        std::vector<std::string> codec;
    };
    const Case cases[] = {
        {"tone.wav", {"-c:a", "pcm_s16le"}}, {"tone.mp3", {"-c:a", "libmp3lame"}},
        {"tone.m4a", {"-c:a", "aac"}},       {"tone.webm", {"-c:a", "libopus"}},
        {"tone.mkv", {"-c:a", "flac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MediaFileSoundDecoder> decoder = OpenDecoder(MakeToneClip(c.name, c.codec));
        ASSERT_TRUE(decoder);
        const std::vector<float> sound = ReadDecoded(*decoder, 0, 2 * kSecond);
        // Each second holds its own tone, on both channels, at the file's level.
        const Tones first = TonesOf(sound, kSecond / 10, kSecond * 8 / 10);
        const Tones second = TonesOf(sound, kSecond * 11 / 10, kSecond * 8 / 10);
        EXPECT_NEAR(first.low, kClipToneAmplitude, 0.02);
        EXPECT_LT(first.high, 0.01);
        EXPECT_NEAR(second.high, kClipToneAmplitude, 0.02);
        EXPECT_LT(second.low, 0.01);
        for (std::size_t i = 0; i < sound.size(); i += 2) {
            ASSERT_EQ(sound[i], sound[i + 1]) << "frame " << i / 2;
        }
        // Past the end (and a lossy coder's tail): silence.
        const std::vector<float> after = ReadDecoded(*decoder, 2 * kSecond, 3 * kSecond);
        EXPECT_EQ(std::vector<float>(after.end() - 9600, after.end()),
                  std::vector<float>(9600, 0.0f));
    }
}

TEST_F(MediaFileSound, AReadThatJumpsSeeksThere) {
    std::unique_ptr<MediaFileSoundDecoder> decoder =
        OpenDecoder(MakeToneClip("tone.m4a", {"-c:a", "aac"}));
    ASSERT_TRUE(decoder);
    ReadDecoded(*decoder, 0, kSecond / 10);
    // Ahead into the second second: the jump itself finds nothing decoded there yet.
    std::vector<float> jump(960 * 2, 1.0f);
    decoder->Read(kSecond * 13 / 10, 960, jump.data());
    EXPECT_EQ(jump, std::vector<float>(jump.size(), 0.0f));
    const std::vector<float> ahead =
        ReadDecoded(*decoder, kSecond * 13 / 10 + 960, kSecond * 18 / 10);
    EXPECT_NEAR(TonesOf(ahead, 0, kSecond * 4 / 10).high, kClipToneAmplitude, 0.02);
    // Back to the start, as a looping source does.
    decoder->Read(0, 960, jump.data());
    const std::vector<float> back = ReadDecoded(*decoder, 960, kSecond / 2);
    const Tones tones = TonesOf(back, 0, kSecond * 4 / 10);
    EXPECT_NEAR(tones.low, kClipToneAmplitude, 0.02);
    EXPECT_LT(tones.high, 0.01);
}

TEST_F(MediaFileSound, DecodingStopsAFixedWayAheadOfTheReader) {
    std::unique_ptr<MediaFileSoundDecoder> decoder =
        OpenDecoder(MakeToneClip("tone.wav", {"-c:a", "pcm_s16le"}));
    ASSERT_TRUE(decoder);
    // The whole file is longer than the queue: decoding waits once the queue is full.
    ASSERT_TRUE(decoder->WaitDecoded(10 * kSecond, kDecodeLimit));
    EXPECT_GE(decoder->QueuedFrames(), kSoundAheadFrames);
    EXPECT_LE(decoder->QueuedFrames(), kSoundAheadFrames + kMaxConvertedFrames);
}

// Files that lie or end early fail with a reason, or play what they hold; none brings the
// decoder down.
TEST_F(MediaFileSound, BadFilesFailClearlyOrPlayWhatTheyHold) {
    const std::u16string wav = MakeToneClip("whole.wav", {"-c:a", "pcm_s16le"});
    std::ifstream in(Utf16ToUtf8(wav), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 1000u);
    std::string lyingSize = bytes;  // the data chunk claims 2 GB
    const std::size_t data = lyingSize.find("data");
    ASSERT_NE(data, std::string::npos);
    lyingSize.replace(data + 4, 4, std::string("\xF0\xFF\xFF\x7F", 4));
    std::string lyingRate = bytes;  // "fmt " says 2 147 483 647 samples a second
    const std::size_t format = lyingRate.find("fmt ");
    ASSERT_NE(format, std::string::npos);
    lyingRate.replace(format + 12, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::string lyingChannels = bytes;  // and 65535 channels
    lyingChannels.replace(format + 10, 2, std::string("\xFF\xFF", 2));
    std::vector<std::string> video = LavfiInput("color=c=red:s=64x36:r=10:d=1");
    video.insert(video.end(), {"-c:v", "libx264"});
    const std::string silentFilm = (folder.path() / "film.mp4").string();
    ASSERT_TRUE(MakeClip(video, silentFilm).made);

    struct Case {
        const char* name;
        std::u16string path;
        bool opens;
    };
    const Case cases[] = {
        {"empty", WriteFile("empty.wav", {}), false},
        {"header only", WriteFile("header.wav", bytes.substr(0, 30)), false},
        {"noise", WriteFile("noise.wav", std::string(4096, '\x5A')), false},
        {"no sound stream", Utf8ToUtf16(silentFilm), false},
        {"truncated", WriteFile("cut.wav", bytes.substr(0, bytes.size() / 4)), true},
        {"lying size", WriteFile("size.wav", lyingSize), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::unique_ptr<MediaFileSoundDecoder> decoder =
            MediaFileSoundDecoder::Open(c.path, &error);
        EXPECT_EQ(decoder != nullptr, c.opens) << error;
        if (!decoder) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        // It plays the tone it holds, then silence to the stated end and beyond.
        const std::vector<float> sound = ReadDecoded(*decoder, 0, kSecond * 3 / 10);
        EXPECT_NEAR(TonesOf(sound, 0, kSecond / 5).low, kClipToneAmplitude, 0.02);
        const std::vector<float> later = ReadDecoded(*decoder, kSecond * 3 / 10, kSecond * 5);
        EXPECT_EQ(later[later.size() - 1], 0.0f);
    }
    // A header whose rate or channels lie: refused at opening or silent, never a crash.
    for (const std::string& lie : {lyingRate, lyingChannels}) {
        std::string error;
        std::unique_ptr<MediaFileSoundDecoder> decoder =
            MediaFileSoundDecoder::Open(WriteFile("lie.wav", lie), &error);
        if (decoder) {
            const std::vector<float> sound = ReadDecoded(*decoder, 0, kSecond / 10);
            for (float sample : sound) {
                ASSERT_TRUE(std::isfinite(sample));
            }
        }
    }
}

// A 440 Hz tone in every channel, half a second of 16-bit samples at an eighth of full scale.
std::string ToneWav(std::uint16_t channels, std::uint32_t rate) {
    const std::uint32_t frames = rate / 2;
    std::string wav = testing_files::WavBytes(channels, rate, 16, frames * channels * 2);
    std::size_t at = wav.size() - std::size_t{frames} * channels * 2;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        const auto sample = static_cast<std::int16_t>(
            std::lround(4096 * std::sin(2 * M_PI * 440 * frame / static_cast<double>(rate))));
        for (std::uint16_t channel = 0; channel < channels; ++channel, at += 2) {
            std::memcpy(wav.data() + at, &sample, 2);
        }
    }
    return wav;
}

// Sound of as many channels, or as high a rate, as the decoder takes is heard, whether or not
// the file names the channels' places; one channel more, or one sample a second more, plays
// silent.
TEST_F(MediaFileSound, SoundIsHeardUpToItsChannelAndRateLimitsAndNotOnePast) {
    struct Case {
        std::uint16_t channels;
        std::uint32_t rate;
        bool heard;
    };
    const Case cases[] = {
        {kMaxSoundChannels, 48000, true},
        {25, 48000, true},
        {9, 48000, true},
        {kMaxSoundChannels + 1, 48000, false},
        {2, kMaxSoundRate, true},
        {2, kMaxSoundRate + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        std::unique_ptr<MediaFileSoundDecoder> decoder =
            OpenDecoder(WriteFile("tone.wav", ToneWav(c.channels, c.rate)));
        ASSERT_TRUE(decoder);
        const std::vector<float> sound = ReadDecoded(*decoder, 0, kSecond * 4 / 10);
        const Tones tones = TonesOf(sound, kSecond / 10, kSecond * 2 / 10);
        if (c.heard) {
            EXPECT_NEAR(tones.low, kClipToneAmplitude, 0.02);
        } else {
            EXPECT_EQ(sound, std::vector<float>(sound.size(), 0.0f));
        }
    }
}

// The decoder's thread ends at once when the decoder goes, whatever it is doing; the watchdog
// catches a decoder that does not let go.
TEST_F(MediaFileSound, ReleasingTheDecoderMidDecodeEndsItsThread) {
    std::vector<std::string> arguments = {
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60", "-c:a", "flac"};
    const std::string path = (folder.path() / "long.flac").string();
    ASSERT_TRUE(MakeClip(arguments, path).made);
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<MediaFileSoundDecoder> decoder = OpenDecoder(Utf8ToUtf16(path));
        ASSERT_TRUE(decoder);
        std::vector<float> sound(4800 * 2);
        decoder->Read(kSecond * 30, 4800, sound.data());  // a seek under way
        decoder.reset();
    }
}

// A recording endpoint: the streams a graph plays into it, with their sound.
class RecordingEndpoint final : public ComObject<IZorvicAudioRenderEndpoint> {
public:
    class Stream final : public ComObject<IZorvicAudioEngineSink> {
    public:
        explicit Stream(RecordingEndpoint* owner) : m_owner(owner) {}
        HRESULT Start(const WAVEFORMATEX* format) override {
            std::lock_guard lock(m_owner->m_lock);
            m_owner->m_format = *format;
            m_owner->m_started = true;
            return S_OK;
        }
        HRESULT Push(const BYTE* data, ULONG bytes) override {
            std::lock_guard lock(m_owner->m_lock);
            const auto* samples = reinterpret_cast<const float*>(data);
            m_owner->m_sound.insert(m_owner->m_sound.end(), samples,
                                    samples + bytes / sizeof(float));
            return S_OK;
        }
        HRESULT Stop() override {
            std::lock_guard lock(m_owner->m_lock);
            m_owner->m_started = false;
            return S_OK;
        }

    private:
        RecordingEndpoint* m_owner;
    };

    HRESULT CreateStream(IZorvicAudioEngineSink** stream) override {
        *stream = new Stream(this);
        (*stream)->AddRef();
        return S_OK;
    }

    std::vector<float> Sound() {
        std::lock_guard lock(m_lock);
        return m_sound;
    }
    bool Started() {
        std::lock_guard lock(m_lock);
        return m_started;
    }
    WAVEFORMATEX Format() {
        std::lock_guard lock(m_lock);
        return m_format;
    }

private:
    std::mutex m_lock;
    std::vector<float> m_sound;
    WAVEFORMATEX m_format{};
    bool m_started = false;
};

TEST_F(MediaFileSound, AFileGraphPlaysItsSoundIntoTheRendererAsItsClockMoves) {
    ManualClock clock(1000);
    const std::u16string clip = MakeToneClip("tone.m4a", {"-c:a", "aac"});
    ComPtr<RecordingEndpoint> endpoint(new RecordingEndpoint);
    ComPtr<IJXMediaGraph> graph = NewGraph();
    ASSERT_EQ(graph->AttachObject(u"Render:WASAPIDev", 0, endpoint.Get()), S_OK);
    ASSERT_EQ(graph->Build(FileConfiguration(clip, u"<target type=\"render\" />").c_str()), S_OK);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    // Sound is counted in stereo samples: two a frame.
    const auto playedFor = [&](std::size_t samples) {
        return StepTheWaitsUntil([&] { return endpoint->Sound().size() >= samples; }, 50);
    };
    ASSERT_TRUE(playedFor(kSecond * 2 * 6 / 10));
    const WAVEFORMATEX format = endpoint->Format();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(format.nSamplesPerSec, 48000u);
    EXPECT_EQ(format.nChannels, 2);
    // What was played is the file from its start, as long as the clock has moved.
    std::vector<float> sound = endpoint->Sound();
    EXPECT_NEAR(TonesOf(sound, kSecond / 10, kSecond * 4 / 10).low, kClipToneAmplitude, 0.02);
    EXPECT_NEAR(static_cast<double>(sound.size() / 2),
                static_cast<double>(MixFrameAt(GraphTimeOf(graph.Get()))), 48.0);

    // At -6 dB it plays at half the level; muted, silent.
    ASSERT_EQ(graph->SetInt(u"target\\audio\\volume", -602), S_OK);
    const std::size_t loud = endpoint->Sound().size();
    ASSERT_TRUE(playedFor(loud + kSecond * 2 / 2));
    sound = endpoint->Sound();
    EXPECT_NEAR(TonesOf(sound, loud / 2 + kSecond / 10, kSecond * 3 / 10).low,
                kClipToneAmplitude / 2, 0.015);
    ASSERT_EQ(graph->SetInt(u"source\\mute", 1), S_OK);
    const std::size_t unmuted = endpoint->Sound().size();
    ASSERT_TRUE(playedFor(unmuted + kSecond * 2 * 3 / 10));
    sound = endpoint->Sound();
    // The tick under way when mute came may still sound.
    for (std::size_t i = unmuted + kSecond * 2 / 10; i < sound.size(); ++i) {
        ASSERT_EQ(sound[i], 0.0f) << i;
    }
    // Stopping ends the stream.
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return !endpoint->Started(); }));
}

TEST_F(MediaFileSound, SoundGainFollowsVolumeAndMute) {
    struct Case {
        LONG volume;
        bool mute;
        float gain;
    };
    for (const Case& c : {Case{0, false, 1.0f}, Case{-2000, false, 0.1f},
                          Case{-10000, false, 1e-5f}, Case{0, true, 0.0f}}) {
        EXPECT_NEAR(SoundGain(c.volume, c.mute), c.gain, c.gain * 1e-4) << c.volume;
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
