#include "sources/device_control_values.h"

#include <string>

#include "app/graph_part_lookup.h"
#include "common/util/text_split.h"
#include "devices/crossbar_routes.h"
#include "platform/text/number_parse.h"
#include "sources/persist_stream_text.h"
#include "sources/source_properties.h"

namespace device_control_values {
namespace {

// The camera controls and the picture controls answer the same three operations.
template <class Control>
HRESULT AnswerRange(Control& control, long property, CString& value, bool get) {
    if (!get) {
        return E_INVALIDARG;
    }
    long min = 0;
    long max = 0;
    long delta = 0;
    long defaultValue = 0;
    long caps = 0;
    const HRESULT hr = control.GetRange(property, &min, &max, &delta, &defaultValue, &caps);
    value.Format(u"hr=%u,min=%d,max=%d,delta=%d,default=%d,caps=%d", static_cast<UINT>(hr),
                 static_cast<int>(min), static_cast<int>(max), static_cast<int>(delta),
                 static_cast<int>(defaultValue), static_cast<int>(caps));
    return S_OK;
}

template <class Control>
HRESULT AccessValue(Control& control, long property, CString& value, bool get) {
    if (get) {
        long current = 0;
        long flags = 0;
        const HRESULT hr = control.Get(property, &current, &flags);
        value.Format(u"%d,%d", static_cast<int>(current), static_cast<int>(flags));
        return hr;
    }
    // Only the first two pieces count, so a long text is read once and nothing of it is kept.
    long parts[2] = {0, 0};
    int index = 0;
    ForEachPiece(std::u16string_view(value.GetString()), u',', [&](std::u16string_view piece) {
        parts[index] = ParseLong(piece, 10);
        return ++index < 2;
    });
    return control.Set(property, parts[0], parts[1]);
}

template <class Control>
HRESULT Request(Control& control, std::u16string_view request, CString& value, bool get) {
    const std::size_t colon = request.find(u':');
    if (colon == std::u16string_view::npos) {
        return kSourcePropertyNotFound;
    }
    const std::u16string_view kind = request.substr(0, colon + 1);
    const long property = ParseLong(request.substr(colon + 1), 10);
    if (kind == u"range:") {
        return AnswerRange(control, property, value, get);
    }
    if (kind == u"value:") {
        return AccessValue(control, property, value, get);
    }
    return kSourcePropertyNotFound;
}

template <class Control>
HRESULT FormatValues(Control* control, CString& text, long count) {
    if (control == nullptr) {
        return E_POINTER;
    }
    std::u16string list;
    for (long property = 0; property < count; ++property) {
        long current = 0;
        long flags = 0;
        const HRESULT hr = control->Get(property, &current, &flags);
        if (hr == HRESULT_DEVICE_NOT_CONNECTED) {
            return hr;
        }
        if (SUCCEEDED(hr)) {
            CString entry;
            entry.Format(u"%d,%d,%d;", static_cast<int>(property), static_cast<int>(current),
                         static_cast<int>(flags));
            list += entry.GetString();
        }
    }
    while (!list.empty() && list.back() == u';') {
        list.pop_back();
    }
    text = CString(list);
    return S_OK;
}

// Keeps a filter's saved state in `text`; a filter without one leaves the text alone.
void SaveFilterState(IJXMediaGraph& graph, const WCHAR* part, CString& text) {
    const ComPtr<IPersistStream> state = FindGraphPart<IPersistStream>(graph, part);
    if (state) {
        text.Empty();
        SavePersistStreamToString(state.Get(), text);
    }
}

}  // namespace
}  // namespace device_control_values

HRESULT ControlValueRequest(IAMCameraControl& control, std::u16string_view request, CString& value,
                            bool get) {
    return device_control_values::Request(control, request, value, get);
}

HRESULT ControlValueRequest(IAMVideoProcAmp& control, std::u16string_view request, CString& value,
                            bool get) {
    return device_control_values::Request(control, request, value, get);
}

HRESULT FormatControlValues(IAMCameraControl* control, CString& text, long count) {
    return device_control_values::FormatValues(control, text, count);
}

HRESULT FormatControlValues(IAMVideoProcAmp* control, CString& text, long count) {
    return device_control_values::FormatValues(control, text, count);
}

HRESULT SaveDeviceSettingsToRecord(IJXMediaGraph* graph, CVideoPlaceGlobalCam& record) {
    if (graph == nullptr) {
        return E_POINTER;
    }
    FormatCrossbarRouting(FindGraphPart<IAMCrossbar>(*graph, u"Live:VideoCrossbar1").Get(),
                          record.xbarroute1);
    FormatCrossbarRouting(FindGraphPart<IAMCrossbar>(*graph, u"Live:VideoCrossbar2").Get(),
                          record.xbarroute2);
    device_control_values::SaveFilterState(*graph, u"Live:VideoSource", record.vpersist);
    const ComPtr<IAMCameraControl> camera =
        FindGraphPart<IAMCameraControl>(*graph, u"Live:VideoSource");
    if (camera) {
        FormatControlValues(camera.Get(), record.camctrl, 20);
    }
    const ComPtr<IAMVideoProcAmp> picture =
        FindGraphPart<IAMVideoProcAmp>(*graph, u"Live:VideoSource");
    if (picture) {
        FormatControlValues(picture.Get(), record.vprocamp, 10);
    }
    device_control_values::SaveFilterState(*graph, u"Live:AudioSource", record.apersist);
    return S_OK;
}
