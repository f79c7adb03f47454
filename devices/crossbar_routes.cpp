#include "devices/crossbar_routes.h"

#include <string_view>

#include "platform/text/number_parse.h"

HRESULT ApplyCommaList(IAMCrossbar* crossbar, const CString& routes) {
    if (crossbar == nullptr) {
        return E_POINTER;
    }
    const std::u16string_view text = routes.str();
    HRESULT combined = 0;
    long output = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t comma = text.find(u',', begin);
        const std::size_t end = comma == std::u16string_view::npos ? text.size() : comma;
        const std::u16string_view entry = text.substr(begin, end - begin);
        if (!entry.empty()) {
            const LONG input = ParseLong(entry, 10);
            if (input >= 0) {
                combined |= crossbar->Route(output, input);
            }
        }
        ++output;
        if (comma == std::u16string_view::npos) {
            break;
        }
        begin = comma + 1;
    }
    return combined;
}

HRESULT FormatCrossbarRouting(IAMCrossbar* crossbar, CString& routes) {
    if (crossbar == nullptr) {
        return E_POINTER;
    }
    long outputs = 0;
    long inputs = 0;
    const HRESULT hr = crossbar->get_PinCounts(&outputs, &inputs);
    if (FAILED(hr)) {
        return hr;
    }
    // Checked before the text is emptied: a crossbar without outputs keeps the routing known.
    if (outputs <= 0) {
        return S_FALSE;
    }
    CString formatted;
    for (long output = 0; output < outputs; ++output) {
        long input = -1;
        if (output > 0) {
            formatted += u',';
        }
        if (crossbar->get_IsRoutedTo(output, &input) == S_OK && input >= 0) {
            CString entry;
            entry.Format(u"%d", static_cast<int>(input));
            formatted += entry;
        }
    }
    routes = formatted;
    return S_OK;
}

void RouteDeviceCrossbars(IJXMediaGraph& graph, const CVideoPlaceGlobalCam& camera) {
    const std::pair<const WCHAR*, const CString*> crossbars[] = {
        {u"Live:VideoCrossbar1", &camera.xbarroute1},
        {u"Live:VideoCrossbar2", &camera.xbarroute2},
    };
    for (const auto& [name, routes] : crossbars) {
        ComPtr<IUnknown> part;
        ComPtr<IAMCrossbar> crossbar;
        if (SUCCEEDED(graph.FindPart(name, 0, part.GetAddressOf())) && part &&
            SUCCEEDED(part.As(&crossbar))) {
            ApplyCommaList(crossbar.Get(), *routes);
        }
    }
}
