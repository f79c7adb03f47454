#include "engines/mediagraph/host_filters.h"

#include <new>

#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"

namespace haldor::mediagraph {
namespace {

// Effect and decoder classes that configurations name and the host probes for.
struct EffectClass {
    const char16_t* name;
    const char16_t* clsid;
};
constexpr EffectClass kEffectClasses[] = {
    {u"VDec", u"{212690FB-83E5-4526-8FD7-74478B7939CD}"},
    {u"ADec", u"{E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9}"},
    {u"JXYV12Encoder", u"{D3020303-F70A-4353-B9EB-06A49C22FD53}"},
    {u"JXYV12Decoder", u"{A2C6D397-3EAE-4337-A083-B14C703C6028}"},
    {u"ZorvicDelayReduce", u"{927886D2-0C9D-425D-AD96-05A80245D9E0}"},
    {u"TriDefSmartCam", u"{778ABFB2-E87B-48A2-8D33-655150FCF8A4}"},
    {u"ZorvicBackgroundRemoval", u"{2E7418B3-06B0-4764-9A6C-361C4D4F220A}"},
    {u"JXClockSync", u"{D54AA1A0-6FBB-498F-BD79-627B5FBF16D9}"},
    {u"JXAudioGain", u"{B1367E5A-7B46-44F8-B8DD-AEA973561E75}"},
    // The voice processing of the input mix graph.
    {u"JXAudioDSP", u"{61B5180C-CF9D-40C1-9E86-2FEA84879481}"},
    {u"JXAudioDSPSox", u"{A6ED2CE2-935B-4765-B45B-13318AFDFFF8}"},
    {u"JXAudioDelay", u"{C723ED1E-C0C8-4FE6-A5A4-493194303DB6}"},
};

// Makes a T, hands out riid from it, and drops the maker's reference.
template <class T, class... Args>
HRESULT Make(REFIID riid, void** out, Args&&... args) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    object->NonDelegatingAddRef();
    HRESULT hr = object->NonDelegatingQueryInterface(riid, out);
    object->NonDelegatingRelease();
    return hr;
}

template <class T>
HRESULT RegisterKind(REFCLSID clsid) {
    return RegisterComClass(clsid,
                            [](IUnknown*, REFIID riid, void** out) { return Make<T>(riid, out); });
}

HRESULT RegisterEffect(REFCLSID clsid, std::u16string name) {
    return RegisterComClass(clsid, [clsid, name](IUnknown*, REFIID riid, void** out) {
        return Make<EffectFilter>(riid, out, name, clsid, FilterJournal());
    });
}

HRESULT RegisterDeviceTarget(REFCLSID clsid, std::u16string name) {
    return RegisterComClass(clsid, [clsid, name](IUnknown*, REFIID riid, void** out) {
        return Make<DeviceTargetFilter>(riid, out, name, clsid);
    });
}

}  // namespace

FrameRateConverter::FrameRateConverter()
    : SimulatedFilter(u"JXFrameRateConv", CLSID_JXFrameRateConverter, FilterJournal()) {}

HRESULT FrameRateConverter::SetEnabled(LONG enabled) {
    return SetInt(u"enabled", enabled);
}
HRESULT FrameRateConverter::SetFrameTime(LONGLONG frameTime) {
    return SetInt64(u"frametime", frameTime);
}
HRESULT FrameRateConverter::SetFrameTimeMode(LONG mode) {
    return SetInt(u"frametimemode", mode);
}
HRESULT FrameRateConverter::SetModeResetTime(LONGLONG time) {
    return SetInt64(u"frametimemodereset", time);
}
HRESULT FrameRateConverter::SetEventCode(LONG code) {
    return SetInt(u"eventcode", code);
}
HRESULT FrameRateConverter::SetMaxInsertedFrames(LONG count) {
    return SetInt(u"frametimemaxinsertframes", count);
}

VideoEncoderFilter::VideoEncoderFilter()
    : SimulatedFilter(u"VideoEncoder", CLSID_JXVideoEncoder, FilterJournal()) {}

HRESULT VideoEncoderFilter::SetCodecName(const WCHAR* name) {
    if (name == nullptr || *name == 0) {
        return E_INVALIDARG;
    }
    return m_filter.SetValue("Configure", u"codec", name);
}

HRESULT VideoEncoderFilter::SetCodecParameters(const WCHAR* parameters) {
    if (parameters == nullptr) {
        return E_POINTER;
    }
    return m_filter.SetValue("Configure", u"parameters", parameters);
}

HRESULT VideoEncoderFilter::RequestRecoveryFrame(LONG flags, LONGLONG time) {
    m_filter.Journal("RequestRecoveryFrame", std::to_string(flags) + "@" + std::to_string(time));
    ++m_recoveryFrames;
    return S_OK;
}

HRESULT VideoEncoderFilter::GetInt(const WCHAR* name, LONG* value) {
    if (name != nullptr && value != nullptr && std::u16string_view(name) == u"recoveryframes") {
        *value = m_recoveryFrames;
        return S_OK;
    }
    return SimulatedFilter::GetInt(name, value);
}

StreamDumpSource::StreamDumpSource(std::shared_ptr<EncodedDelay> delay)
    : SimulatedFilter(u"JXStreamDelayDump", GUID_NULL, FilterJournal()),
      m_delay(std::move(delay)) {}

HRESULT StreamDumpSource::StartDump() {
    m_filter.Journal("StartDump", {});
    DelayedPackets dumped;
    HRESULT hr = m_delay->Copy(&dumped);
    if (FAILED(hr)) {
        return hr;
    }
    std::lock_guard lock(m_lock);
    m_dumped = std::move(dumped);
    m_started = true;
    m_handedOver = false;
    return S_OK;
}

HRESULT StreamDumpSource::GetDumpState(LONG* done) {
    if (done == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *done = m_handedOver ? 1 : 0;
    return S_OK;
}

bool StreamDumpSource::DumpStarted() {
    std::lock_guard lock(m_lock);
    return m_started;
}

bool StreamDumpSource::TakeDumpedPackets(DelayedPackets* out) {
    std::lock_guard lock(m_lock);
    if (!m_started) {
        return false;
    }
    *out = std::move(m_dumped);
    m_dumped = {};
    m_started = false;
    m_handedOver = true;
    return true;
}

StreamDelayFilter::StreamDelayFilter()
    : SimulatedFilter(u"JXStreamDelay", CLSID_JXStreamDelay, FilterJournal()) {}

HRESULT StreamDelayFilter::Configure(const WCHAR* configuration) {
    HRESULT hr = SimulatedFilter::Configure(configuration);
    if (SUCCEEDED(hr)) {
        const bool enabled = LeadingNumber(m_filter.Value(u"enable").value_or(u"0")) != 0;
        m_kept->SetDelay(enabled ? LeadingNumber(m_filter.Value(u"delay").value_or(u"0")) : 0);
    }
    return hr;
}

HRESULT StreamDelayFilter::GetDumpSource(IUnknown** source) {
    if (source == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    if (!m_dumpSource) {
        IUnknown* made = nullptr;
        HRESULT hr = Make<StreamDumpSource>(IID_IUnknown, reinterpret_cast<void**>(&made), m_kept);
        if (FAILED(hr)) {
            return hr;
        }
        m_dumpSource.Attach(made);
    }
    *source = m_dumpSource.Get();
    (*source)->AddRef();
    return S_OK;
}

DeviceTargetFilter::DeviceTargetFilter(std::u16string name, const CLSID& clsid)
    : SimulatedFilter(std::move(name), clsid, FilterJournal()) {}

HRESULT DeviceTargetFilter::SetDeviceId(REFGUID device) {
    return SetText(u"device", UuidToStringW(device).c_str());
}

HRESULT RegisterHostFilterClasses() {
    HRESULT results[] = {
        RegisterKind<FrameRateConverter>(CLSID_JXFrameRateConverter),
        RegisterKind<VideoEncoderFilter>(CLSID_JXVideoEncoder),
        RegisterKind<StreamDelayFilter>(CLSID_JXStreamDelay),
        RegisterEffect(CLSID_JXStreamSchedule, u"ZorvicStreamSchedule"),
        RegisterEffect(CLSID_JXCaptureChannelSource, u"JXCaptureChannel"),
        RegisterDeviceTarget(CLSID_JXVirtualCameraOutput, u"VirtualCameraOutput"),
        RegisterDeviceTarget(CLSID_JXCustomAudioRenderer, u"CustomAudioRenderer"),
    };
    for (HRESULT hr : results) {
        if (FAILED(hr)) {
            return hr;
        }
    }
    for (const EffectClass& effect : kEffectClasses) {
        CLSID clsid;
        HRESULT hr = CLSIDFromString(effect.clsid, &clsid);
        if (SUCCEEDED(hr)) {
            hr = RegisterEffect(clsid, effect.name);
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

}  // namespace haldor::mediagraph
