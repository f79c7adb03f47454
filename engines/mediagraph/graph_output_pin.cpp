#include "engines/mediagraph/graph_output_pin.h"

#include <algorithm>

#include "engines/mediagraph/media_graph_module.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/dshow/task_mem_text.h"

namespace haldor::mediagraph {

GraphOutputPin::GraphOutputPin(devices::MediaTypeEntry type, std::u16string id)
    : m_type(std::move(type)), m_id(std::move(id)) {
    LiveObjects().Add(this, "output pin");
}

GraphOutputPin::~GraphOutputPin() {
    LiveObjects().Remove(this);
}

HRESULT GraphOutputPin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    return devices::FillMediaType(m_type, type);
}

HRESULT GraphOutputPin::QueryPinInfo(PIN_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    info->pFilter = nullptr;
    info->dir = PINDIR_OUTPUT;
    std::size_t length = std::min<std::size_t>(m_id.size(), MAX_PIN_NAME - 1);
    std::copy_n(m_id.data(), length, info->achName);
    info->achName[length] = 0;
    return S_OK;
}

HRESULT GraphOutputPin::QueryDirection(PIN_DIRECTION* direction) {
    if (direction == nullptr) {
        return E_POINTER;
    }
    *direction = PINDIR_OUTPUT;
    return S_OK;
}

HRESULT GraphOutputPin::QueryId(LPWSTR* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    *id = devices::TaskMemText(m_id);
    return *id != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT GraphOutputPin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (types != nullptr) {
        *types = nullptr;
    }
    return E_NOTIMPL;
}

}  // namespace haldor::mediagraph
