#include "htmlui/media_probes.h"

#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "common/xml/xml_parser2.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/render/render_engine.h"
#include "htmlui/control_html_dlg.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"

namespace {

// The graph description of a media file that is only looked at, without the main dialog's
// graph control element in front.
constexpr const WCHAR* kDurationGraphBody =
    u"<source type=\"file\" />"
    u"<target type=\"nullrender\" video=\"1\" audio=\"1\">"
    u"<video rendprior=\"VMR9\" extcopy=\"1\" /><audio NullRenderer=\"1\" /></target>"
    u"<params><event enable=\"0\" /></params>"
    u"<videostream vih2=\"1\" native=\"1\"><params /></videostream><audiostream />";

// The three descriptions the file is loaded with: the main class reading the file itself and
// with the external reader, and the alternative class rendering it.
HRESULT DurationGraphDescriptions(const CString& graphControl, const CString& path, HWND window,
                                  CString descriptions[3]) {
    CJXXMLParser2 parser;
    HRESULT hr = parser.LoadXml(
        (u"<configure>" + graphControl + kDurationGraphBody + u"</configure>").GetString());
    CString media;
    media.Format(u"%s*0", path.GetString());
    CString windowText;
    windowText.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<INT_PTR>(window)));
    const auto set = [&parser, &hr](const WCHAR* where, const WCHAR* value) {
        if (SUCCEEDED(hr)) {
            hr = parser.SetValue(where, value);
        }
    };
    set(u"source\\videofile", media.GetString());
    set(u"source\\audiofile", media.GetString());
    set(u"target\\video\\hwnd", windowText.GetString());
    set(u"target\\video\\extcopy", u"0");
    set(u"source\\extreader", u"1");
    if (SUCCEEDED(hr)) {
        hr = parser.GetXml(descriptions[0]);
    }
    set(u"target\\video\\extcopy", u"1");
    set(u"source\\extreader", u"0");
    if (SUCCEEDED(hr)) {
        hr = parser.GetXml(descriptions[1]);
    }
    set(u"target\\type", u"render");
    set(u"target\\video\\rendprior", u"EVR");
    if (SUCCEEDED(hr)) {
        hr = parser.GetXml(descriptions[2]);
    }
    return hr;
}

// A graph of `graphClass` that loaded `description`; none when it did not load. The creation's
// failure in `created`.
ComPtr<IJXMediaGraph> LoadedGraph(REFCLSID graphClass, const CString& description,
                                  HRESULT* created) {
    ComPtr<IJXMediaGraph> graph;
    *created = CoCreateInstance(graphClass, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                reinterpret_cast<void**>(graph.GetAddressOf()));
    if (FAILED(*created) || !graph || FAILED(graph->Load(description.GetString()))) {
        return nullptr;
    }
    return graph;
}

}  // namespace

HRESULT GetVideoDuration(CControlHtmlDlg& dialog, const CString& path, INT64* duration) {
    if (duration == nullptr) {
        return E_POINTER;
    }
    const CString graphControl =
        dialog.m_mainDialog != nullptr ? dialog.m_mainDialog->m_settings.m_graphControl : CString();
    CString descriptions[3];
    if (const HRESULT hr =
            DurationGraphDescriptions(graphControl, path, dialog.m_hWnd, descriptions);
        FAILED(hr)) {
        return hr;
    }
    std::vector<ComPtr<IJXMediaGraph>> graphs;
    HRESULT created = S_OK;
    for (int index = 0; index < 2; ++index) {
        if (ComPtr<IJXMediaGraph> graph =
                LoadedGraph(CLSID_JXMediaGraph, descriptions[index], &created)) {
            graphs.push_back(std::move(graph));
        } else if (FAILED(created)) {
            return created;
        }
    }
    // The alternative class may be missing on a system.
    if (ComPtr<IJXMediaGraph> graph =
            LoadedGraph(CLSID_JXMediaGraphFileB, descriptions[2], &created)) {
        graphs.push_back(std::move(graph));
    }
    for (const ComPtr<IJXMediaGraph>& graph : graphs) {
        LONGLONG length = 0;
        if (SUCCEEDED(graph->GetDuration(&length))) {
            *duration = std::max<INT64>(*duration, length);
        }
    }
    return graphs.empty() ? E_FAIL : S_OK;
}

HRESULT CheckHardwareEncoder(CControlHtmlDlg& dialog, const CString& description) {
    GUID id{};
    if (const HRESULT hr = CoCreateGuid(&id); FAILED(hr)) {
        return hr;
    }
    CString idText;
    GuidToString(idText, id);
    CString objectId;
    objectId.Format(u"workspace_wm_enctest-%s", idText.GetString());
    CJXXMLParser2 parser;
    HRESULT hr = parser.LoadXml(
        u"<object type=\"encode\"><bitmapinfoheader /><data filename=\"\" value=\"workspace_wm-0\" "
        u"/>"
        u"<params /></object>");
    if (SUCCEEDED(hr)) {
        hr = parser.SetValue(u"id", objectId.GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = parser.SetValue(u"data\\filename", description.GetString());
    }
    CString text;
    if (SUCCEEDED(hr)) {
        hr = parser.GetXml(text);
    }
    if (FAILED(hr)) {
        return hr;
    }
    const ComPtr<IRenderEngine> engine =
        dialog.m_mainDialog != nullptr ? dialog.m_mainDialog->GetRenderEngine() : nullptr;
    if (!engine) {
        return E_UNEXPECTED;
    }
    ComPtr<IRenderObject> object;
    return engine->CreateObject(text.GetString(), nullptr, object.GetAddressOf());
}
