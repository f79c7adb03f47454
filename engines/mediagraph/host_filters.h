// The filters the host creates itself by class id and hands to graphs (attached as
// "EffectUnk:<id>" or named by class in a configuration): the frame-rate converter, the video
// encoder, the stream delay and schedule filters, the virtual-camera output and custom audio
// renderer, the capture-channel source, and the effect and decoder filters configurations name
// or the host only probes for. Each keeps its settings and journals them (FilterJournal).
//
// Simulated: none of them processes media but the stream delay, which keeps the encoded media
// its graph gives it. The outputs record the driver they were given. The video encoder keeps its
// codec name and parameters as its "codec" and "parameters" settings, which the writers reading
// its graph encode with (splitter_feed.h).
#pragma once

#include <memory>

#include "engines/mediagraph/encoded_delay.h"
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

// The engine's own view of a stream delay: the encoded media it keeps, which the graph it is
// attached to fills.
struct IStreamDelayKeeping : IUnknown {
    // {102A6D8F-AC72-4ADC-B303-3C9DDA44EB7C}
    static constexpr InterfaceId<IStreamDelayKeeping> iid{
        {0x102A6D8F, 0xAC72, 0x4ADC, {0xB3, 0x03, 0x3C, 0x9D, 0xDA, 0x44, 0xEB, 0x7C}}};

    virtual std::shared_ptr<EncodedDelay> Kept() = 0;
};

// The engine's own view of a dump source: what its delay held when the dump started, taken once
// by the graph that writes the dump.
struct IStreamDumpPackets : IUnknown {
    // {CBEF23AB-1E4F-477D-B2B9-595D43FBAF41}
    static constexpr InterfaceId<IStreamDumpPackets> iid{
        {0xCBEF23AB, 0x1E4F, 0x477D, {0xB2, 0xB9, 0x59, 0x5D, 0x43, 0xFB, 0xAF, 0x41}}};

    virtual bool DumpStarted() = 0;
    // The packets of the started dump; the dump then counts as handed over. False before the
    // dump started or once they were taken.
    virtual bool TakeDumpedPackets(DelayedPackets* out) = 0;
};

// What a stream delay held when a dump started, handed over to the graph that writes it.
class StreamDumpSource final : public SimulatedFilter<IJXStreamDumpSource, IStreamDumpPackets> {
public:
    explicit StreamDumpSource(std::shared_ptr<EncodedDelay> delay);
    HRESULT StartDump() override;
    HRESULT GetDumpState(LONG* done) override;
    bool DumpStarted() override;
    bool TakeDumpedPackets(DelayedPackets* out) override;

private:
    const std::shared_ptr<EncodedDelay> m_delay;
    std::mutex m_lock;  // guards what follows
    bool m_started = false;
    bool m_handedOver = false;
    DelayedPackets m_dumped;
};

// Keeps the last "delay" (its configuration, 100 ns) of the encoded media of the graph it is
// attached to (graph_parts.h).
class StreamDelayFilter final : public SimulatedFilter<IJXStreamDelayControl, IStreamDelayKeeping> {
public:
    StreamDelayFilter();
    HRESULT Configure(const WCHAR* configuration) override;
    HRESULT GetDumpSource(IUnknown** source) override;
    std::shared_ptr<EncodedDelay> Kept() override { return m_kept; }

private:
    const std::shared_ptr<EncodedDelay> m_kept = std::make_shared<EncodedDelay>();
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
