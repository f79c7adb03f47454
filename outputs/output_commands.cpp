// Output command documents: the commands a running output takes (its writer's stream commands,
// statistics, key frames and encoder settings, the replay schedule and dump, the picture it
// shows), then a new file and run state for file outputs.
#include "outputs/output_commands.h"

#include <stdexcept>

#include "app/graph_event_drain.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "control/events/escaped_script_text.h"
#include "outputs/new_file_event.h"
#include "outputs/output_target.h"
#include "outputs/writer_configuration.h"
#include "platform/text/number_parse.h"

namespace output_command_steps {

// Runs the reply `makeScript` formats in the main page, only while one is attached; a reply too
// long for a page script is left out.
template <class MakeScript>
void ReplyToPage(CHaldorDlg& dialog, MakeScript makeScript) {
    if (!dialog.m_appEventQueue.IsPageAttached()) {
        return;
    }
    try {
        dialog.m_appEventQueue.RunPageScript(makeScript());
    } catch (const std::invalid_argument&) {
    }
}

CString ChildXml(CJXXMLParser2& xml, const WCHAR* name) {
    CString text;
    xml.GetNodeXmlString(name, true, text, u"");
    return text;
}

// Runs `call` on the writer control, or answers E_NOINTERFACE without one.
template <class Call>
HRESULT WithControl(OutputCommand& command, Call call) {
    return command.control != nullptr ? call(*command.control) : E_NOINTERFACE;
}

HRESULT SendRtmpCommand(OutputCommand& command) {
    const CString invoke = ChildXml(command.xml, u"invoke");
    return WithControl(command, [&](IJXWriterControl& control) {
        return control.SendCommand(command.channel, invoke);
    });
}

HRESULT ReserveAsync(OutputCommand& command) {
    return WithControl(command, [&](IJXWriterControl& control) {
        LONG reservation = 0;
        const HRESULT hr = control.ReserveAsync(command.channel, &reservation);
        if (SUCCEEDED(hr)) {
            ReplyToPage(command.dialog, [&] {
                CString script;
                script.Format(u"AppOnStreamEvent_RTMP_ReserveAsync('%s', '%s', '%d');",
                              EscapedScriptText(command.outputName).GetString(),
                              EscapedScriptText(command.channel).GetString(),
                              static_cast<INT>(reservation));
                return script;
            });
        }
        return hr;
    });
}

HRESULT SendExtraMetadata(OutputCommand& command) {
    const CString meta = ChildXml(command.xml, u"meta");
    return WithControl(command, [&](IJXWriterControl& control) {
        return control.SetExtraMetadata(meta);
    });
}

HRESULT PublishStream(OutputCommand& command) {
    return WithControl(command, [&](IJXWriterControl& control) {
        return control.PublishStream(command.channel);
    });
}

HRESULT SetStream(OutputCommand& command) {
    const CString configuration = command.xml.GetValueString(u"config", u"");
    return WithControl(command, [&](IJXWriterControl& control) {
        return control.SetStream(command.channel, configuration);
    });
}

// The encoder that makes the output's key frames: the hardware encoder, else the video encoder,
// else the writer.
ComPtr<IJXEncoderControl> EncoderControlOf(OutputCommand& command) {
    const OutputEntry& output = command.output;
    IUnknown* encoder = command.control;
    if (output.hwEncoderObject) {
        encoder = output.hwEncoderObject.Get();
    } else if (output.videoEncoderObject) {
        encoder = output.videoEncoderObject.Get();
    }
    ComPtr<IJXEncoderControl> control;
    if (encoder != nullptr) {
        encoder->QueryInterface(uuidof<IJXEncoderControl>(),
                                reinterpret_cast<void**>(control.GetAddressOf()));
    }
    return control;
}

HRESULT EncodeRecoveryFrame(OutputCommand& command) {
    const ComPtr<IJXEncoderControl> encoder = EncoderControlOf(command);
    if (!encoder) {
        return E_NOINTERFACE;
    }
    CString timestamp;
    if (command.xml.GetValue(u"timestamp", timestamp, nullptr) != S_OK) {
        return encoder->RequestRecoveryFrame(0, 0);
    }
    const CString event = command.xml.GetValueString(u"event", u"");
    OutputWriterPart& writer = command.output.writer;
    LONGLONG start = 0;
    const HRESULT hr = writer.writerGraph->GetInt64Property(u"state\\run", &start);
    if (FAILED(hr)) {
        return hr;
    }
    const LONGLONG time = ParseInt64(timestamp.GetString(), 10) - start;
    // A recording keeps its transition points until it stops; a caller that sends without end
    // cannot make them grow without end.
    if (writer.transitionPoints.size() < kMaxTransitionPoints) {
        writer.transitionPoints.push_back({time, event});
    }
    return encoder->RequestRecoveryFrame(2, time);
}

HRESULT EncodeVideoReconfigure(OutputCommand& command) {
    const CString configuration = command.xml.GetValueString(u"config", u"");
    if (const ComPtr<IJXVideoEncoder>& encoder = command.output.videoEncoderObject) {
        const ChannelVideoSettings& video = command.output.channel.video;
        CString parameters;
        parameters.Format(u"ctx:b:%s&ctx:g:%s%s%s", video.bitrate.GetString(),
                          video.keyFrameRate.GetString(), configuration.IsEmpty() ? u"" : u"&",
                          configuration.GetString());
        return encoder->SetCodecParameters(parameters);
    }
    return WithControl(command, [&](IJXWriterControl& control) {
        return control.Reconfigure(configuration);
    });
}

HRESULT ReportRecordingStatistics(OutputCommand& command) {
    return WithControl(command, [&](IJXWriterControl& control) {
        LONGLONG video = 0;
        LONGLONG audio = 0;
        LONGLONG output = 0;
        const HRESULT hr = control.GetRecordingStats(&video, &audio, &output);
        if (SUCCEEDED(hr)) {
            ReplyToPage(command.dialog, [&] {
                CString statistics;
                statistics.Format(
                    u"VideoStreamBytes=%I64d,AudioStreamBytes=%I64d,OutputBytes=%I64d", video,
                    audio, output);
                CString script;
                script.Format(u"AppOnStreamEvent_RecordingStat('%s', '%s');",
                              EscapedScriptText(command.outputName).GetString(),
                              EscapedScriptText(statistics).GetString());
                return script;
            });
        }
        return hr;
    });
}

HRESULT TestBandwidth(OutputCommand& command) {
    const ULONG value = ParseULong(command.xml.GetValueString(u"config", u"").GetString(), 10);
    return WithControl(command, [&](IJXWriterControl& control) {
        return control.TestBandwidth(command.channel, value);
    });
}

HRESULT ReportStreamStatistics(OutputCommand& command) {
    return WithControl(command, [&](IJXWriterControl& control) {
        BSTR text = nullptr;
        const HRESULT hr = control.GetStreamStats(&text, u"RTMP_GetStreamStat");
        if (SUCCEEDED(hr)) {
            ReplyToPage(command.dialog, [&] {
                CString script;
                script.Format(u"AppOnStreamEvent_RTMP_GetStreamStat('%s', '%s');",
                              EscapedScriptText(command.outputName).GetString(),
                              EscapedScriptText(text).GetString());
                return script;
            });
        }
        SysFreeString(text);
        return hr;
    });
}

HRESULT CancelRecording(OutputCommand& command) {
    return WithControl(command,
                       [&](IJXWriterControl& control) { return control.CancelRecording(); });
}

struct CommandEntry {
    const WCHAR* name;
    HRESULT (*run)(OutputCommand&);
};

const CommandEntry kOutputCommandTable[] = {
    {u"RTMP_SendCmd", SendRtmpCommand},
    {u"RTMP_ReserveAsync", ReserveAsync},
    {u"RTMP_ExtraMeta", SendExtraMetadata},
    {u"RTMP_PublishStream", PublishStream},
    {u"RTMP_SetStream", SetStream},
    {u"EncodeRecoveryFrame", EncodeRecoveryFrame},
    {u"EncodeVideoReconfigure", EncodeVideoReconfigure},
    {u"get_RecordingStat", ReportRecordingStatistics},
    {u"RTMP_TestBandwidth", TestBandwidth},
    {u"RTMP_GetStreamStat", ReportStreamStatistics},
    {u"RTMP_CancelRecording", CancelRecording},
    {u"StreamSchedule", RunStreamSchedule},
    {u"StreamDump", RunStreamDump},
    {u"SwitchSource", RunSwitchSource},
};

// "running" 1, "paused" 2, anything else 0.
INT WriterRunState(IJXMediaGraph& writer) {
    BSTR text = nullptr;
    INT state = 0;
    if (SUCCEEDED(writer.GetTextProperty(kGraphStatePath, &text)) && text != nullptr) {
        const CString value(text);
        state = value == u"running" ? 1 : value == u"paused" ? 2 : 0;
    }
    SysFreeString(text);
    return state;
}

// The writer takes the file's target text; the previous file is the caller's to announce.
HRESULT MoveToFile(OutputEntry& output, const CString& file) {
    output.writer.file = file;
    OutputTarget target;
    HRESULT hr = GetOutputTarget(output.channel, file, target);
    if (SUCCEEDED(hr)) {
        output.writer.targetType = StoredTargetType(target.type);
        hr = output.writer.writerGraph->SetTextProperty(u"target\\file", target.text);
    }
    return hr;
}

// The document's "file" and "run" for a file output: the same file, or a run state change with a
// file, restarts the writer on it; another file alone switches files while the writer runs; a
// run state change alone is applied.
void ApplyFileAndRunState(CHaldorDlg& dialog, const CString& name, OutputEntry& output,
                          CJXXMLParser2& xml) {
    CString file;
    const bool hasFile = xml.GetValue(u"file", file, nullptr) == S_OK;
    CString runText;
    const bool hasRun = xml.GetValue(u"run", runText, nullptr) == S_OK;
    IJXMediaGraph& writer = *output.writer.writerGraph.Get();
    const INT current = WriterRunState(writer);
    const INT run = hasRun ? ParseLong(runText.GetString(), 10) : current;
    const bool change = hasRun && run != current;
    if (hasFile && (file == output.writer.file || change)) {
        if (output.encoderGraph) {
            SetGraphState(*output.encoderGraph.Get(), u"paused");
        }
        StopGraph(writer);
        FireNewFileEvent(dialog, output.writer.file, file == output.writer.file ? 1 : 0, name);
        if (SUCCEEDED(MoveToFile(output, file))) {
            dialog.SetOutputRunState(output, run);
        }
    } else if (hasFile) {
        const CString previous = output.writer.file;
        if (SUCCEEDED(MoveToFile(output, file))) {
            FireNewFileEvent(dialog, previous, 0, name);
        }
    } else if (change) {
        dialog.SetOutputRunState(output, run);
    }
}

// Each "cmd" element, in order, until one fails.
HRESULT RunCommands(CHaldorDlg& dialog, OutputMap& outputs, const CString& name,
                    CJXXMLParser2& document) {
    const CJXXMLParser::Node root = document.parser.GetRootElement();
    if (!root.ChildElement(u"cmd")) {
        return S_OK;
    }
    for (CJXXMLParser::Node element = root.ChildElement(u"cmd"); element;
         element = element.NextSiblingElement(u"cmd")) {
        // Re-found for each command: what a command tells pages and clients may have stopped
        // the output.
        const auto found = outputs.find(name);
        if (found == outputs.end() || !found->second.writer.writerGraph) {
            return E_UNEXPECTED;
        }
        OutputEntry& output = found->second;
        CJXXMLParser2 xml;
        HRESULT hr = xml.LoadXml(element.Xml());
        if (FAILED(hr)) {
            return hr;
        }
        const ComPtr<IJXWriterControl> control =
            FindGraphPart<IJXWriterControl>(*output.writer.writerGraph.Get(), u"FileWriter");
        OutputCommand command{dialog, name, output, xml, xml.GetValueString(u"channel", u""),
                              control.Get()};
        hr = RunOutputCommand(xml.GetValueString(u"name", u""), command);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

}  // namespace output_command_steps

HRESULT RunOutputCommand(const CString& name, OutputCommand& command) {
    for (const output_command_steps::CommandEntry& entry :
         output_command_steps::kOutputCommandTable) {
        if (name == entry.name) {
            return entry.run(command);
        }
    }
    return S_FALSE;
}

HRESULT CHaldorDlg::ChangeStream(const CString& document, INT map) {
    CJXXMLParser2 xml;
    HRESULT hr = xml.LoadXml(document);
    if (FAILED(hr)) {
        return hr;
    }
    const CString name = xml.GetValueString(u"name", u"");
    if (name.IsEmpty()) {
        return E_INVALIDARG;
    }
    CAutoLock outputsLock(&m_outputsLock);
    OutputMap& outputs = map == 1 ? m_virtualCameraOutputs : m_outputs;
    const auto found = outputs.find(name);
    if (found == outputs.end()) {
        return E_INVALIDARG;
    }
    if (!found->second.writer.writerGraph) {
        return E_UNEXPECTED;
    }
    hr = output_command_steps::RunCommands(*this, outputs, name, xml);
    if (FAILED(hr)) {
        return hr;
    }
    const auto still = outputs.find(name);
    if (still != outputs.end() && still->second.writer.writerGraph &&
        still->second.writer.targetType == kTargetFile) {
        output_command_steps::ApplyFileAndRunState(*this, name, still->second, xml);
    }
    return S_OK;
}
