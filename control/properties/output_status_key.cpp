#include "control/properties/output_status_key.h"

#include "app/main_dialog.h"
#include "common/xml/xml_dom.h"
#include "engines/mediagraph/media_graph.h"
#include "outputs/output_entry.h"
#include "platform/dshow/capture_controls.h"
#include "platform/text/bstr.h"

namespace output_status_key {

using haldor::xml::Document;
using haldor::xml::Node;

CString Number(LONGLONG value) {
    CString text;
    text.Format(u"%I64d", value);
    return text;
}

// The writer's counters as attributes of a "stat" element; no element when it has none.
void AppendCounters(const Node& channel, IJXWriterControl& writer) {
    Node stat;
    auto attribute = [&](const WCHAR* name, LONGLONG value) {
        if (!stat) {
            if (FAILED(channel.AppendElement(u"stat", &stat))) {
                return;
            }
        }
        stat.SetAttribute(name, Number(value).str());
    };
    LONGLONG video = 0;
    LONGLONG audio = 0;
    LONGLONG output = 0;
    if (writer.GetRecordingStats(&video, &audio, &output) == S_OK) {
        attribute(u"video", video);
        attribute(u"audio", audio);
        attribute(u"output", output);
    }
    ComPtr<IAMDroppedFrames> frames;
    if (SUCCEEDED(writer.QueryInterface(IAMDroppedFrames::iid.value,
                                        reinterpret_cast<void**>(frames.GetAddressOf())))) {
        long count = 0;
        if (frames->GetNumDropped(&count) == S_OK) {
            attribute(u"frmdropped", count);
        }
        if (frames->GetNumNotDropped(&count) == S_OK) {
            attribute(u"frmcoded", count);
        }
    }
}

// A text that is a document of its own goes in as its element; any other text as text.
void AppendMarkupOrText(const Node& channel, const CString& text) {
    if (text.IsEmpty()) {
        return;
    }
    const auto document = Document::Create();
    if (document && SUCCEEDED(document->LoadXml(text.str())) &&
        SUCCEEDED(channel.AppendCopyOfRoot(*document))) {
        return;
    }
    channel.AppendText(text.str());
}

void AppendChannel(const Node& root, const OutputEntry& output) {
    ComPtr<IUnknown> part;
    ComPtr<IJXWriterControl> writer;
    if (FAILED(output.writer.writerGraph->FindPart(u"FileWriter", 0, part.GetAddressOf())) ||
        FAILED(part.As(&writer))) {
        writer.Reset();
    }
    Node channel;
    if (FAILED(root.AppendElement(u"channel", &channel))) {
        return;
    }
    channel.SetAttribute(u"name", output.channelName.str());
    if (writer) {
        AppendCounters(channel, *writer);
        BSTR text = nullptr;
        if (SUCCEEDED(writer->GetStreamStats(&text, nullptr)) && text != nullptr) {
            AppendMarkupOrText(channel, CString(text));
        }
        SysFreeString(text);
    }
    AppendMarkupOrText(channel, output.channel.extraConfig);
}

HRESULT OutputStatus(CHaldorDlg& dialog, PropertyCall& call) {
    const auto document = Document::Create();
    if (!document) {
        return E_OUTOFMEMORY;
    }
    Node root;
    if (const HRESULT hr = document->AsNode().AppendElement(u"stat", &root); FAILED(hr)) {
        return hr;
    }
    {
        CAutoLock lock(&dialog.m_outputsLock);
        for (const auto& [name, output] : dialog.m_outputs) {
            if (output.writer.writerGraph) {
                AppendChannel(root, output);
            }
        }
    }
    // Written out element by element, so that no channel reads "<stat></stat>" as peers expect.
    call.value = u"<stat>";
    for (Node channel = root.FirstChild(); channel; channel = channel.NextSibling()) {
        call.value += channel.Xml();
    }
    call.value += u"</stat>";
    return S_OK;
}

constexpr KeyRow kRows[] = {
    {u"recstat", KeyMatch::kWhole, kTrustBrowser, kNoDirection, OutputStatus,
     u"the status of the running outputs as XML"},
};

}  // namespace output_status_key

bool IsOutputStatusKey(PropertyKey key) {
    return AnyRowTakesKey(output_status_key::kRows, key);
}

std::span<const KeyRow> OutputStatusKeyRows() {
    return output_status_key::kRows;
}

HRESULT DispatchOutputStatusKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(output_status_key::kRows, dialog, call);
}
