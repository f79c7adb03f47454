#include "platform/dshow/transform_in_place.h"

#include <algorithm>
#include <utility>

#include "platform/com/snapshot_enumerator.h"
#include "platform/com/task_mem.h"

// A pin of the filter. Its references are the filter's; it answers IPin, and the input pin also
// IMemInputPin.
class CTransInPlaceFilter::Pin final : public IPin, public IMemInputPin {
public:
    Pin(CTransInPlaceFilter& filter, PIN_DIRECTION direction)
        : m_filter(filter), m_direction(direction) {}

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == uuidof<IPin>()) {
            return GetInterface(static_cast<IPin*>(this), out);
        }
        if (riid == uuidof<IMemInputPin>() && m_direction == PINDIR_INPUT) {
            return GetInterface(static_cast<IMemInputPin*>(this), out);
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_filter.AddRef(); }
    ULONG Release() override { return m_filter.Release(); }

    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override { return m_filter.InputType(type); }
    HRESULT QueryPinInfo(PIN_INFO* info) override {
        if (info == nullptr) {
            return E_POINTER;
        }
        const std::u16string_view name = Id();
        const std::size_t length = std::min<std::size_t>(name.size(), MAX_PIN_NAME - 1);
        std::copy_n(name.data(), length, info->achName);
        info->achName[length] = 0;
        info->dir = m_direction;
        info->pFilter = &m_filter;
        m_filter.AddRef();
        return S_OK;
    }
    HRESULT QueryDirection(PIN_DIRECTION* direction) override {
        if (direction == nullptr) {
            return E_POINTER;
        }
        *direction = m_direction;
        return S_OK;
    }
    HRESULT QueryId(LPWSTR* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        const std::u16string_view name = Id();
        *id = static_cast<LPWSTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
        if (*id == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::copy(name.begin(), name.end(), *id);
        (*id)[name.size()] = 0;
        return S_OK;
    }
    // Nothing here asks a pin of this filter for its types: the sample brings the type.
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override {
        if (types != nullptr) {
            *types = nullptr;
        }
        return E_NOTIMPL;
    }

    HRESULT Receive(IMediaSample* sample) override { return m_filter.Receive(sample); }

    std::u16string_view Id() const { return m_direction == PINDIR_INPUT ? u"In" : u"Out"; }

private:
    CTransInPlaceFilter& m_filter;
    const PIN_DIRECTION m_direction;
};

CTransInPlaceFilter::CTransInPlaceFilter(const WCHAR* name, IUnknown* outer, REFCLSID clsid,
                                         HRESULT*, bool modifiesData)
    : ComObject(outer),
      m_name(name != nullptr ? name : u""),
      m_clsid(clsid),
      m_modifiesData(modifiesData),
      m_input(new Pin(*this, PINDIR_INPUT)),
      m_output(new Pin(*this, PINDIR_OUTPUT)) {}

CTransInPlaceFilter::~CTransInPlaceFilter() {
    delete m_input;
    delete m_output;
    FreeMediaType(m_type);
    if (m_clock != nullptr) {
        m_clock->Release();
    }
}

HRESULT CTransInPlaceFilter::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && (riid == uuidof<IPersist>() || riid == uuidof<IMediaFilter>())) {
        return GetInterface(static_cast<IBaseFilter*>(this), out);
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    AM_MEDIA_TYPE* changed = nullptr;
    if (sample->GetMediaType(&changed) == S_OK && changed != nullptr) {
        HRESULT hr = CheckInputType(changed);
        if (SUCCEEDED(hr)) {
            CAutoLock lock(&m_filterLock);
            FreeMediaType(m_type);
            hr = CopyMediaType(&m_type, changed);
            m_connected = SUCCEEDED(hr);
        }
        DeleteMediaType(changed);
        if (FAILED(hr)) {
            return hr == E_POINTER || hr == E_OUTOFMEMORY ? hr : VFW_E_TYPE_NOT_ACCEPTED;
        }
    }
    {
        CAutoLock lock(&m_filterLock);
        if (!m_connected) {
            return VFW_E_NOT_CONNECTED;
        }
    }
    return Transform(sample);
}

HRESULT CTransInPlaceFilter::InputType(AM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_filterLock);
    if (!m_connected) {
        *type = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(type, &m_type);
}

HRESULT CTransInPlaceFilter::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = m_clsid;
    return S_OK;
}

HRESULT CTransInPlaceFilter::Stop() {
    CAutoLock lock(&m_filterLock);
    m_state = State_Stopped;
    return S_OK;
}

HRESULT CTransInPlaceFilter::Pause() {
    CAutoLock lock(&m_filterLock);
    m_state = State_Paused;
    return S_OK;
}

HRESULT CTransInPlaceFilter::Run(REFERENCE_TIME) {
    CAutoLock lock(&m_filterLock);
    m_state = State_Running;
    return S_OK;
}

HRESULT CTransInPlaceFilter::GetState(DWORD, FILTER_STATE* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_filterLock);
    *state = m_state;
    return S_OK;
}

HRESULT CTransInPlaceFilter::SetSyncSource(IReferenceClock* clock) {
    if (clock != nullptr) {
        clock->AddRef();
    }
    IReferenceClock* previous;
    {
        CAutoLock lock(&m_filterLock);
        previous = std::exchange(m_clock, clock);
    }
    if (previous != nullptr) {
        previous->Release();
    }
    return S_OK;
}

HRESULT CTransInPlaceFilter::GetSyncSource(IReferenceClock** clock) {
    if (clock == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_filterLock);
    *clock = m_clock;
    if (m_clock != nullptr) {
        m_clock->AddRef();
    }
    return S_OK;
}

HRESULT CTransInPlaceFilter::EnumPins(IEnumPins** pins) {
    return haldor::com::ReferenceEnumerator<IEnumPins, IPin>::Create(
        {ComPtr<IPin>(m_input), ComPtr<IPin>(m_output)}, pins);
}

HRESULT CTransInPlaceFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (id == nullptr || pin == nullptr) {
        return E_POINTER;
    }
    *pin = nullptr;
    for (Pin* candidate : {m_input, m_output}) {
        if (candidate->Id() == id) {
            return GetInterface(static_cast<IPin*>(candidate), reinterpret_cast<void**>(pin));
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT CTransInPlaceFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    const std::size_t length = std::min<std::size_t>(m_name.size(), MAX_FILTER_NAME - 1);
    std::copy_n(m_name.data(), length, info->achName);
    info->achName[length] = 0;
    info->pGraph = nullptr;
    return S_OK;
}
