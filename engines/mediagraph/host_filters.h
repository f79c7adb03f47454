// The filters the host creates itself by class id and hands to graphs (attached as
// "EffectUnk:<id>" or named by class in a configuration): the frame-rate converter, the video
// encoder, the stream delay and schedule filters, the virtual-camera output and custom audio
// renderer, the capture-channel source, and the effect and decoder filters configurations name
// or the host only probes for. Each keeps its settings and journals them (FilterJournal).
//
// Simulated: none of them processes media. The outputs record the driver they were given. The
// video encoder keeps its codec name and parameters as its "codec" and "parameters" settings,
// which the writers reading its graph encode with (splitter_feed.h).
#pragma once

#include "engines/mediagraph/simulated_filter.h"

namespace haldor::mediagraph {

class FrameRateConverter final : public SimulatedFilter<IJXFrameRateConv> {
public:
    FrameRateConverter();
    HRESULT SetEnabled(LONG enabled) override;
    HRESULT SetFrameTime(LONGLONG frameTime) override;
    HRESULT SetFrameTimeMode(LONG mode) override;
    HRESULT SetModeResetTime(LONGLONG time) override;
    HRESULT SetEventCode(LONG code) override;
    HRESULT SetMaxInsertedFrames(LONG count) override;
};

class VideoEncoderFilter final : public SimulatedFilter<IJXVideoEncoder, IJXEncoderControl> {
public:
    VideoEncoderFilter();
    HRESULT SetCodecName(const WCHAR* name) override;
    HRESULT SetCodecParameters(const WCHAR* parameters) override;
    // Counted in the value "recoveryframes", which the writers reading this encoder follow.
    HRESULT RequestRecoveryFrame(LONG flags, LONGLONG time) override;
    HRESULT GetInt(const WCHAR* name, LONG* value) override;

private:
    std::atomic<LONG> m_recoveryFrames{0};
};

// What a stream delay holds, read back. Simulated: the delay keeps no media, so a dump has
// everything handed over as soon as it starts.
class StreamDumpSource final : public SimulatedFilter<IJXStreamDumpSource> {
public:
    StreamDumpSource();
    HRESULT StartDump() override;
    HRESULT GetDumpState(LONG* done) override;

private:
    std::atomic<bool> m_dumped{false};
};

class StreamDelayFilter final : public SimulatedFilter<IJXStreamDelayControl> {
public:
    StreamDelayFilter();
    HRESULT GetDumpSource(IUnknown** source) override;

private:
    std::mutex m_lock;
    ComPtr<IUnknown> m_dumpSource;  // made on first request
};

class DeviceTargetFilter final : public SimulatedFilter<IJXDeviceTarget> {
public:
    DeviceTargetFilter(std::u16string name, const CLSID& clsid);
    HRESULT SetDeviceId(REFGUID device) override;
};

// Registers every class above, and the effect classes, in the class table.
HRESULT RegisterHostFilterClasses();

}  // namespace haldor::mediagraph
