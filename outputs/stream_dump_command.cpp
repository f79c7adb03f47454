// "StreamDump": what the output's stream delay holds is written into a file by a graph of its
// own, reading the delay's dump sources on the writer graph's clock. The command waits for that
// graph to end, under the outputs lock, so the wait is bounded.
#include "app/graph_event_drain.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "outputs/output_commands.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/com/error_info.h"
#include "platform/kernel/wait.h"

namespace {

constexpr const WCHAR* kStreamDumpConfiguration =
    u"<configure><graphcontrol debuggraph=\"1\" log=\"0\" denysourcefilters=\"0\" denyall=\"1\" />"
    u"<source type=\"graphsplitter\" /><target type=\"file\" filetype=\"unk\\mp4\" />"
    u"<videostream native=\"1\"><params copysample=\"1\" nonblocking=\"0\" srcbuffers=\"8\" />"
    u"</videostream><audiostream native=\"1\"><params copysample=\"1\" nonblocking=\"0\" />"
    u"</audiostream><params /><videocompressor /><audiocompressor /></configure>";

// The dump graph reports its end with one of these.
bool EndsTheDump(LONG code) {
    return code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT ||
           code == EC_ERROR_TEXT;
}

// Waits, at most until `deadline` (tick count), for an event that ends the dump: S_OK, or the
// failure an error event carries, so that a dump that wrote no file is not taken for a saved one.
HRESULT WaitForDumpEnd(IJXMediaGraph& graph, ULONGLONG deadline) {
    HANDLE events = nullptr;
    if (FAILED(graph.GetEventHandle(&events)) || events == nullptr) {
        return E_FAIL;
    }
    for (;;) {
        bool ended = false;
        HRESULT result = S_OK;
        DrainGraphEvents(graph, [&](LONG code, LONG_PTR param1, LONG_PTR) {
            if (!ended && EndsTheDump(code)) {
                ended = true;
                const HRESULT carried = static_cast<HRESULT>(param1);
                result = code == EC_ERRORABORT && FAILED(carried) ? carried : S_OK;
            }
        });
        if (ended) {
            return result;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline ||
            WaitForSingleObject(events, static_cast<DWORD>(deadline - now)) == WAIT_FAILED) {
            return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        }
    }
}

}  // namespace

HRESULT RunStreamDump(OutputCommand& command) {
    IJXMediaGraph& writer = *command.output.writer.writerGraph.Get();
    const ComPtr<IJXStreamDelayControl> delays[] = {
        FindGraphPart<IJXStreamDelayControl>(writer, u"EffectUnk:JXStreamDelayVideo"),
        FindGraphPart<IJXStreamDelayControl>(writer, u"EffectUnk:JXStreamDelayAudio")};
    ComPtr<IUnknown> sources[2];
    for (std::size_t i = 0; i < 2; ++i) {
        if (delays[i]) {
            delays[i]->GetDumpSource(sources[i].GetAddressOf());
        }
    }
    if (!sources[0] && !sources[1]) {
        return E_FAIL;
    }

    CJXXMLParser2 configuration;
    HRESULT hr = configuration.LoadXml(kStreamDumpConfiguration);
    if (SUCCEEDED(hr)) {
        hr = configuration.SetValue(u"target\\file",
                                    command.xml.GetValueString(u"target", u"").GetString());
    }
    if (SUCCEEDED(hr) && command.dialog.m_settings.m_experimental.audioengine == 0) {
        hr = configuration.SetValue(u"audiocompressor\\format", u"48000/2");
    }
    CString text;
    if (SUCCEEDED(hr)) {
        hr = configuration.GetXml(text);
    }
    ComPtr<IJXMediaGraph> dump;
    if (SUCCEEDED(hr)) {
        hr = CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                              reinterpret_cast<void**>(dump.GetAddressOf()));
    }
    if (FAILED(hr)) {
        return hr;
    }
    const WCHAR* const names[] = {u"Splitter:SourceVideoGraph", u"Splitter:SourceAudioGraph"};
    for (std::size_t i = 0; i < 2 && SUCCEEDED(hr); ++i) {
        if (sources[i]) {
            hr = dump->AttachObject(names[i], 0, sources[i].Get());
        }
    }
    if (SUCCEEDED(hr)) {
        hr = dump->BuildFromConfiguration(text);
    }
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IUnknown> clock;
    if (SUCCEEDED(writer.FindPart(u"Graph:Clock", 0, clock.GetAddressOf()))) {
        dump->AttachObject(u"Graph:Clock", 0, clock.Get());
    }
    hr = SetGraphState(*dump.Get(), u"running");
    for (const ComPtr<IUnknown>& source : sources) {
        ComPtr<IJXStreamDumpSource> dumping;
        if (SUCCEEDED(hr) && source && SUCCEEDED(source.As(&dumping))) {
            dumping->StartDump();
        }
    }
    if (SUCCEEDED(hr)) {
        hr = WaitForDumpEnd(*dump.Get(), GetTickCount64() + kStreamDumpWaitMs);
    }
    StopGraph(*dump.Get());
    // The engine's answer when its delays kept no picture yet.
    if (hr == HRESULT_FROM_WIN32(ERROR_NO_DATA)) {
        return haldor::com::FailBecause(hr, u"the output has kept no pictures yet: nothing saved");
    }
    return hr;
}
