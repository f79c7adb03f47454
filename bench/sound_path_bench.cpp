// The default audio mode's sound path on the real clock, as the program runs it, on a sound server
// of the benchmark's own (the PulseAudio daemon with outputs that need no sound card and a
// microphone that sounds a sine; the program starts the same daemon where a machine has none):
//  - Idle: the input mix graph hears the default microphone (switched off, as the speakers'
//    loopback is heard while nothing plays) and the default output's loopback, and a recording
//    reads the mix every 33 ms, 200 ms behind the clock, for 10 s. cpu_cores is this process's
//    share of one core (the mix, the captures, the client library's thread); server_cores the
//    sound server's.
//  - TwoSources: the same with both heard: the microphone, and a tone played on the output
//    through the audio proxy's render device, the way a media file's sound goes, 200 ms ahead.
//  - Delay: a click played on the output at a known time; delay_ms is how long after that time
//    the mix first holds it (the recordings read 200 ms behind), averaged over 20 clicks, and
//    delay_max_ms the longest; placed_ms is where the mix places it against that time (the
//    recording hears it that much later than its time).
//  - Converting: a second of 16 kHz mono made 48 kHz stereo (FrameConverter), the
//    processor time it takes (the per-packet work of a capture at another rate).
// Run it on a quiet machine: the figures are real times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engines/audio/audio_engine.h"
#include "engines/companions/companion_interfaces.h"
#include "engines/companions/companions.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/frame_converter.h"
#include "platform/coreaudio/sound_server.h"
#include "platform/coreaudio/sound_server_test_support.h"
#include "platform/dshow/capture_controls.h"
#include "platform/files/file_read.h"
#include "platform/text/convert.h"

namespace {

constexpr auto kRun = std::chrono::seconds(10);
constexpr auto kReadPeriod = std::chrono::milliseconds(33);
constexpr LONGLONG kReadBehind = 200 * 10'000;
constexpr LONGLONG kMs = 10'000;

LONGLONG Now() {
    return static_cast<LONGLONG>(GetTickCount64()) * kMs;
}

// The processor seconds a process has used so far, from /proc.
double ProcessCpuSeconds(int pid) {
    std::string text;
    if (FAILED(haldor::files::ReadWholeFile(Utf8ToUtf16("/proc/" + std::to_string(pid) + "/stat"),
                                            4096, &text))) {
        return 0.0;
    }
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) {  // utime, stime
            ticks += std::stod(field);
        }
        if (index == 15) {
            break;
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A sound server of the benchmark's own, connected; the catalogue's endpoints are its devices.
class BenchServer {
public:
    BenchServer() : m_server(Folder(), {{"microphone", 1000}}) {
        RegisterCoreAudioClasses();
        RegisterMediaGraphClasses();
        RegisterCompanionClasses();
        haldor::devices::SoundServerOptions options;
        options.address = m_server.Address();
        std::string why;
        m_connected =
            m_server.ready() && SUCCEEDED(haldor::devices::ConnectSoundServer(options, &why));
    }
    ~BenchServer() {
        haldor::devices::DisconnectSoundServer();
        m_server.Stop();
        std::error_code error;
        std::filesystem::remove_all(Folder(), error);
    }

    bool connected() const { return m_connected; }
    int pid() const { return m_server.pid(); }

private:
    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() /
               ("haldor-sound-bench-" + std::to_string(getpid()));
    }

    haldor::devices::testing::TestSoundServer m_server;
    bool m_connected = false;
};

// The input mix graph of the default audio mode with its two devices: the default microphone
// and the default output's loopback.
ComPtr<IJXMediaGraph> InputMix(bool microphoneOn) {
    ComPtr<IJXMediaGraph> graph;
    CoCreateInstance(CLSID_JXMediaGraph, nullptr, 0x17, uuidof<IJXMediaGraph>(),
                     reinterpret_cast<void**>(graph.GetAddressOf()));
    const std::u16string text =
        u"<configure><source type=\"live\" audioclsid=\"empty\"/><target type=\"graphsplitter\"/>"
        u"<videostream native=\"0\"><params/></videostream><audiostream native=\"0\" "
        u"capturelatency=\"100\"><effect id=\"JXFilterLoopbackMix0\" "
        u"clsid=\"JXFilterLoopbackMix\"/><effect id=\"JXFilterLoopbackMix1\" "
        u"clsid=\"JXFilterLoopbackMix\"/><params/></audiostream></configure>";
    if (!graph || FAILED(graph->Build(text.c_str()))) {
        return nullptr;
    }
    const WCHAR* devices[] = {u"default:1", u"default"};
    for (int slot = 0; slot < 2; ++slot) {
        ComPtr<IUnknown> filter;
        const std::u16string name = u"Effect:JXFilterLoopbackMix" + std::u16string(1, u'0' + slot);
        graph->FindPart(name.c_str(), 0, filter.GetAddressOf());
        ComPtr<IFileSourceFilter> source;
        ComPtr<IAMAudioInputMixer> mixer;
        if (!filter || FAILED(filter.As(&source)) || FAILED(filter.As(&mixer))) {
            return nullptr;
        }
        source->Load(devices[slot], nullptr);
        mixer->put_Enable(slot == 1 || microphoneOn ? TRUE : FALSE);
    }
    graph->SetText(u"state\\state", u"running");
    return graph;
}

// A stream on the default output through the audio proxy's render device.
ComPtr<IZorvicAudioEngineSink> OutputStream(ComPtr<IZorvicTimedAudioStream>* timed) {
    ComPtr<IZorvicAudioProxy> proxy;
    ComPtr<IUnknown> device;
    ComPtr<IZorvicAudioDeviceRenderer> renderer;
    ComPtr<IZorvicAudioEngineSink> stream;
    CoCreateInstance(CLSID_ZorvicAudioProxyChannel, nullptr, CLSCTX_ALL,
                     uuidof<IZorvicAudioProxy>(), reinterpret_cast<void**>(proxy.GetAddressOf()));
    if (!proxy || FAILED(proxy->GetRenderDevice(device.GetAddressOf())) ||
        FAILED(device.As(&renderer)) ||
        FAILED(renderer->CreateDeviceStream(u"default", stream.GetAddressOf()))) {
        return nullptr;
    }
    const WAVEFORMATEX format = FloatWaveFormat(kMixChannels, kMixSampleRate);
    stream->Start(&format);
    stream.As(timed);
    return stream;
}

// Runs the mix for kRun as a recording reads it, with `play` called every read; reports the
// process's and the server's shares of one core.
template <class Play>
void RunMix(benchmark::State& state, bool microphoneOn, Play play) {
    BenchServer server;
    if (!server.connected()) {
        state.SkipWithError("no sound server (scripts/setup installs it)");
        return;
    }
    ComPtr<IJXMediaGraph> mix = InputMix(microphoneOn);
    ComPtr<IZorvicAudioSampleReader> reader;
    if (!mix || FAILED(mix.As(&reader))) {
        state.SkipWithError("the input mix graph was not built");
        return;
    }
    std::vector<float> samples(static_cast<std::size_t>(kMixSampleRate) * 2);
    for (auto _ : state) {
        const double serverStart = ProcessCpuSeconds(server.pid());
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        LONGLONG readTo = Now() - kReadBehind;
        while (std::chrono::steady_clock::now() - start < kRun) {
            play();
            const LONGLONG end = Now() - kReadBehind;
            const auto frames = static_cast<LONG>(MixFrameAt(end) - MixFrameAt(readTo));
            if (frames > 0) {
                reader->ReadSamples(readTo, frames, samples.data());
                benchmark::DoNotOptimize(samples.data());
                readTo = end;
            }
            std::this_thread::sleep_for(kReadPeriod);
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_cores"] =
            static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / wall;
        state.counters["server_cores"] = (ProcessCpuSeconds(server.pid()) - serverStart) / wall;
    }
    mix->SetText(u"state\\state", u"stopped");
}

void Idle(benchmark::State& state) {
    RunMix(state, false, [] {});
}
BENCHMARK(Idle)->Iterations(1)->Unit(benchmark::kSecond);

// Plays on the default output what `sound` gives for each mix frame, up to the stream's lead
// ahead of the clock, each time it is called.
class OutputPlayer {
public:
    template <class Sound>
    void Play(Sound sound) {
        if (!m_stream) {
            m_stream = OutputStream(&m_timed);
            if (!m_timed || FAILED(m_timed->GetLead(&m_lead))) {
                return;
            }
            m_playedTo = MixFrameAt(Now());
        }
        const LONGLONG end = MixFrameAt(Now() + m_lead);
        if (end <= m_playedTo) {
            return;
        }
        m_block.resize(static_cast<std::size_t>(end - m_playedTo) * 2);
        for (LONGLONG frame = m_playedTo; frame < end; ++frame) {
            const auto at = static_cast<std::size_t>(frame - m_playedTo) * 2;
            m_block[at] = m_block[at + 1] = sound(frame);
        }
        m_timed->PushAt(MixFrameTime(m_playedTo), reinterpret_cast<const BYTE*>(m_block.data()),
                        static_cast<ULONG>(m_block.size() * sizeof(float)));
        m_playedTo = end;
    }

private:
    ComPtr<IZorvicTimedAudioStream> m_timed;
    ComPtr<IZorvicAudioEngineSink> m_stream;
    LONGLONG m_lead = 0;
    LONGLONG m_playedTo = 0;
    std::vector<float> m_block;
};

void TwoSources(benchmark::State& state) {
    OutputPlayer player;
    RunMix(state, true, [&] {
        player.Play([](LONGLONG frame) {
            return static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 440.0 *
                                                      static_cast<double>(frame) / kMixSampleRate));
        });
    });
}
BENCHMARK(TwoSources)->Iterations(1)->Unit(benchmark::kSecond);

void Delay(benchmark::State& state) {
    BenchServer server;
    ComPtr<IJXMediaGraph> mix = server.connected() ? InputMix(false) : nullptr;
    ComPtr<IZorvicAudioSampleReader> reader;
    if (!mix || FAILED(mix.As(&reader))) {
        state.SkipWithError("no sound server or no input mix graph");
        return;
    }
    constexpr int kClicks = 20;
    constexpr LONGLONG kClickPeriod = kMixSampleRate / 2;
    constexpr LONGLONG kClickFrames = kMixSampleRate / 100;
    OutputPlayer player;
    // The first clicks come after the output settled into short pieces.
    const LONGLONG firstClick = MixFrameAt(Now()) + kMixSampleRate * 3;
    auto click = [&](LONGLONG frame) {
        const LONGLONG into = frame - firstClick;
        return into >= 0 && into % kClickPeriod < kClickFrames ? 0.5f : 0.0f;
    };
    // Where a click is looked for: from kEarly before its time to kLate after.
    constexpr LONGLONG kEarly = kMixSampleRate / 20;
    constexpr LONGLONG kLate = kMixSampleRate / 10;
    std::vector<float> samples(static_cast<std::size_t>(kEarly + kLate) * 2);
    double total = 0;
    double longest = 0;
    double placed = 0;
    int heard = 0;
    for (auto _ : state) {
        for (int index = 0; index < kClicks; ++index) {
            const LONGLONG frame = firstClick + index * kClickPeriod;
            const LONGLONG at = MixFrameTime(frame);
            std::ptrdiff_t found = -1;
            while (found < 0 && Now() < at + 1000 * kMs) {
                player.Play(click);
                if (Now() >= at) {
                    reader->ReadSamples(MixFrameTime(frame - kEarly),
                                        static_cast<LONG>(kEarly + kLate), samples.data());
                    const auto loud = std::find_if(samples.begin(), samples.end(),
                                                   [](float sample) { return sample > 0.25f; });
                    if (loud != samples.end()) {
                        found = (loud - samples.begin()) / 2;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (found >= 0) {
                const double delay = static_cast<double>(Now() - at) / kMs;
                total += delay;
                longest = std::max(longest, delay);
                placed += static_cast<double>(found - kEarly) * 1000.0 / kMixSampleRate;
                ++heard;
            }
        }
    }
    state.counters["delay_ms"] = heard > 0 ? total / heard : -1;
    state.counters["delay_max_ms"] = longest;
    state.counters["placed_ms"] = heard > 0 ? placed / heard : 0;
    state.counters["clicks_heard"] = heard;
    mix->SetText(u"state\\state", u"stopped");
}
BENCHMARK(Delay)->Iterations(1)->Unit(benchmark::kSecond);

void Converting(benchmark::State& state) {
    constexpr std::size_t kSecondIn = 16000;
    std::vector<float> in(kSecondIn);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.1));
    }
    haldor::sound::FrameConverter converter(16000, 1, kMixSampleRate, 2);
    std::vector<float> out;
    out.reserve(kMixSampleRate * 2 + 16);
    for (auto _ : state) {
        out.clear();
        converter.Convert(in.data(), in.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["seconds_of_sound"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Converting);

}  // namespace

BENCHMARK_MAIN();
