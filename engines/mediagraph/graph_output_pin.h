// An output pin of a prepared graph: its connection media type is the stream's type. The pin
// belongs to no filter the host can reach (QueryPinInfo gives none).
#pragma once

#include "platform/com/com_object.h"
#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::mediagraph {

class GraphOutputPin final : public ComObject<IPin> {
public:
    GraphOutputPin(devices::MediaTypeEntry type, std::u16string id);
    ~GraphOutputPin() override;

    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(LPWSTR* id) override;
    // E_NOTIMPL: callers read a graph output by its connection type, never walk its types.
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;

private:
    const devices::MediaTypeEntry m_type;
    const std::u16string m_id;
};

}  // namespace haldor::mediagraph
