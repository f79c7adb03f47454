// The base of an in-place transform filter: an input pin ("In") and an output pin ("Out") that
// carry one media type, and a Transform that changes each sample in its own buffer, so the
// sample goes on downstream as it came, changed.
//
// The graph that holds the filter hands it samples through the input pin's IMemInputPin. A
// sample that carries a new media type is checked first (CheckInputType; a refusal answers
// VFW_E_TYPE_NOT_ACCEPTED and the pins keep their type), and the type becomes both pins' type
// before Transform sees the sample. A sample before any type: VFW_E_NOT_CONNECTED.
//
// The pins share the filter's reference count, as a filter's pins do. Samples come from one
// streaming thread at a time; the pins' type is read and changed under the filter lock.
#pragma once

#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_sample.h"
#include "platform/kernel/critical_section.h"

constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeHresult(0x8004022A);

class CTransInPlaceFilter : public ComObject<IBaseFilter> {
public:
    // `result` (may be null) is left as it is: nothing here can fail. `modifiesData` says the
    // filter writes into the samples it is given.
    CTransInPlaceFilter(const WCHAR* name, IUnknown* outer, REFCLSID clsid, HRESULT* result,
                        bool modifiesData);
    ~CTransInPlaceFilter() override;

    // S_OK for a type the input takes, else a failure (VFW_E_TYPE_NOT_ACCEPTED, E_POINTER).
    virtual HRESULT CheckInputType(const AM_MEDIA_TYPE* type) = 0;
    // Changes the sample in place. Called on the streaming thread with the input type set.
    virtual HRESULT Transform(IMediaSample* sample) = 0;

    // What the input pin does with a sample (see above).
    HRESULT Receive(IMediaSample* sample);
    // A copy of the input pin's current type (the caller frees its block with FreeMediaType);
    // VFW_E_NOT_CONNECTED before the first one.
    HRESULT InputType(AM_MEDIA_TYPE* type);
    bool ModifiesData() const { return m_modifiesData; }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // IPersist, IMediaFilter, IBaseFilter
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;

protected:
    // The pins' type, for Transform: only Receive changes it, on the streaming thread that then
    // calls Transform.
    const AM_MEDIA_TYPE& StreamType() const { return m_type; }

    CCritSec m_filterLock;  // guards the state, the clock and the pins' type

private:
    class Pin;

    const std::u16string m_name;
    const CLSID m_clsid;
    const bool m_modifiesData;
    FILTER_STATE m_state = State_Stopped;
    IReferenceClock* m_clock = nullptr;  // counted
    AM_MEDIA_TYPE m_type{};              // the pins' type; majortype GUID_NULL before the first
    bool m_connected = false;
    Pin* m_input;
    Pin* m_output;
};
