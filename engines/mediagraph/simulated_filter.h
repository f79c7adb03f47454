// The base of every filter object the engine hands out (effect parts, host-created filters, the
// file writer): a DirectShow filter without pins that keeps named settings and a flag word in a
// FilterState and registers itself as a live object. `Extra` lists the further interfaces a
// filter kind answers; the kind implements them.
#pragma once

#include "engines/engine_support/live_objects.h"
#include "engines/mediagraph/filter_state.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_module.h"
#include "engines/mediagraph/value_text.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {

template <class... Extra>
class SimulatedFilter : public ComObject<IBaseFilter, IJXEffectSettings, IJXFilterProp, Extra...> {
public:
    SimulatedFilter(std::u16string name, const CLSID& clsid, std::shared_ptr<CallJournal> journal)
        : m_filter(name, clsid, std::move(journal)),
          m_live(LiveObjects(), this, "filter " + Utf16ToUtf8(name)) {}

    FilterState& State() { return m_filter; }

    // IPersist and IMediaFilter are answered as the bases of IBaseFilter they are.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && (riid == uuidof<IPersist>() || riid == uuidof<IMediaFilter>())) {
            return GetInterface(static_cast<IBaseFilter*>(this), out);
        }
        return ComObject<IBaseFilter, IJXEffectSettings, IJXFilterProp,
                         Extra...>::NonDelegatingQueryInterface(riid, out);
    }

    // IPersist, IMediaFilter, IBaseFilter
    HRESULT GetClassID(CLSID* clsid) override { return m_filter.GetClassID(clsid); }
    HRESULT Stop() override { return m_filter.SetState(State_Stopped); }
    HRESULT Pause() override { return m_filter.SetState(State_Paused); }
    HRESULT Run(REFERENCE_TIME) override { return m_filter.SetState(State_Running); }
    HRESULT GetState(DWORD, FILTER_STATE* state) override { return m_filter.GetState(state); }
    HRESULT SetSyncSource(IReferenceClock* clock) override { return m_filter.SetSyncSource(clock); }
    HRESULT GetSyncSource(IReferenceClock** clock) override {
        return m_filter.GetSyncSource(clock);
    }
    HRESULT EnumPins(IEnumPins** pins) override { return CreateEmptyPinEnumerator(pins); }
    HRESULT FindPin(LPCWSTR, IPin** pin) override {
        if (pin != nullptr) {
            *pin = nullptr;
        }
        return VFW_E_NOT_FOUND;
    }
    HRESULT QueryFilterInfo(FILTER_INFO* info) override { return m_filter.QueryFilterInfo(info); }

    // IJXEffectSettings
    HRESULT GetInt(const WCHAR* name, LONG* value) override { return m_filter.GetInt(name, value); }
    HRESULT SetInt(const WCHAR* name, LONG value) override {
        return m_filter.SetValue("SetInt", name, NumberText(value));
    }
    HRESULT SetUInt(const WCHAR* name, ULONG value) override {
        return m_filter.SetValue("SetUInt", name, NumberText(value));
    }
    HRESULT SetInt64(const WCHAR* name, LONGLONG value) override {
        return m_filter.SetValue("SetInt64", name, NumberText(value));
    }
    HRESULT GetText(const WCHAR* name, BSTR* text) override { return m_filter.GetText(name, text); }
    HRESULT SetText(const WCHAR* name, const WCHAR* text) override {
        return m_filter.SetValue("SetText", name, TextOf(text));
    }
    HRESULT Configure(const WCHAR* configuration) override {
        return m_filter.Configure(configuration);
    }

    // IJXFilterProp
    HRESULT GetFlags(ULONGLONG* flags) override { return m_filter.GetFlags(flags); }
    HRESULT SetFlags(ULONGLONG flags) override {
        return m_filter.ChangeFlags("SetFlags", 0, flags);
    }
    HRESULT SetFlagBits(ULONGLONG mask) override {
        return m_filter.ChangeFlags("SetFlagBits", ~0ULL, mask);
    }
    HRESULT ClearFlagBits(ULONGLONG mask) override {
        return m_filter.ChangeFlags("ClearFlagBits", ~mask, 0);
    }
    HRESULT TestFlagBits(ULONGLONG mask) override { return m_filter.TestFlagBits(mask); }

protected:
    FilterState m_filter;

private:
    LiveObjectToken m_live;
};

// A filter kind with nothing beyond the shared interfaces: effect parts and probed-for filters.
using EffectFilter = SimulatedFilter<>;

}  // namespace haldor::mediagraph
