#include "outputs/camera_client_flag.h"

#include "app/graph_part_lookup.h"
#include "common/util/pin_lookup.h"

void MarkCameraClientsActive(IJXMediaGraph& graph, bool active) {
    const ComPtr<IBaseFilter> source = FindGraphPart<IBaseFilter>(graph, u"Live:VideoSource");
    const ComPtr<IPin> pin = GetOutputPinOf(source.Get(), 0);
    ComPtr<IJXFilterProp> flags;
    if (!pin || FAILED(pin.As(&flags))) {
        return;
    }
    if (active) {
        flags->ClearFlagBits(kNoActiveClientFlag);
    } else {
        flags->SetFlagBits(kNoActiveClientFlag);
    }
}
