#include "control/automation/haldor_events_proxy.h"

#include <vector>

#include "control/automation/dispatch_arguments.h"
#include "platform/automation/firing_budget.h"

HRESULT CProxy_IHaldorEvents::Advise(IUnknown* sink, DWORD* cookie) {
    if (sink == nullptr || cookie == nullptr) {
        return E_POINTER;
    }
    ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(IID_IDispatch,
                                    reinterpret_cast<void**>(dispatch.GetAddressOf())))) {
        return CONNECT_E_CANNOTCONNECT;
    }
    CAutoLock lock(&m_lock);
    *cookie = ++m_lastCookie;
    m_sinks.emplace(*cookie, std::move(dispatch));
    return S_OK;
}

HRESULT CProxy_IHaldorEvents::Unadvise(DWORD cookie) {
    ComPtr<IDispatch> unadvised;  // released outside the lock: the sink may call back
    CAutoLock lock(&m_lock);
    const auto found = m_sinks.find(cookie);
    if (found == m_sinks.end()) {
        return CONNECT_E_NOCONNECTION;
    }
    unadvised = std::move(found->second);
    m_sinks.erase(found);
    return S_OK;
}

ComPtr<IDispatch> CProxy_IHaldorEvents::NextSinkAfter(DWORD previous, DWORD* cookie) {
    CAutoLock lock(&m_lock);
    const auto next = m_sinks.upper_bound(previous);
    if (next == m_sinks.end()) {
        return nullptr;
    }
    *cookie = next->first;
    return next->second;
}

HRESULT CProxy_IHaldorEvents::Fire(DISPID id, std::span<const VARIANT> arguments) {
    std::vector<VARIANT> lastFirst(arguments.rbegin(), arguments.rend());
    const UINT count = static_cast<UINT>(lastFirst.size());
    HRESULT result = S_OK;
    // The sinks of all clients together wait one call time-out for their answers at most.
    const haldor::automation::FiringBudget budget;
    // The sinks are looked up one at a time by cookie, so a sink may advise or unadvise any
    // sink, itself included, while it is called.
    DWORD cookie = 0;
    while (ComPtr<IDispatch> sink = NextSinkAfter(cookie, &cookie)) {
        DISPPARAMS parameters{count != 0 ? lastFirst.data() : nullptr, nullptr, count, 0};
        VARIANT answer;
        VariantInit(&answer);
        result = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                              &answer, nullptr, nullptr);
        VariantClear(&answer);
    }
    return result;
}

HRESULT CProxy_IHaldorEvents::Fire_OnClose() {
    return Fire(kDispidOnClose, {});
}

HRESULT CProxy_IHaldorEvents::Fire_OnShowSettings(BSTR dialogId) {
    const VARIANT arguments[] = {BstrArgument(dialogId)};
    return Fire(kDispidOnShowSettings, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnNewFile(BSTR fileInfo, LONG flags, ULONGLONG duration,
                                             BSTR id) {
    const VARIANT arguments[] = {BstrArgument(fileInfo), I4Argument(flags), Ui8Argument(duration),
                                 BstrArgument(id)};
    return Fire(kDispidOnNewFile, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnLiveStreamSelected(BSTR id) {
    const VARIANT arguments[] = {BstrArgument(id)};
    return Fire(kDispidOnLiveStreamSelected, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnBandwidthUsage(BSTR id, BSTR channel, BSTR usage) {
    const VARIANT arguments[] = {BstrArgument(id), BstrArgument(channel), BstrArgument(usage)};
    return Fire(kDispidOnBandwidthUsage, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnRTMPCmdRecv(BSTR id, BSTR channel, BSTR cmd) {
    const VARIANT arguments[] = {BstrArgument(id), BstrArgument(channel), BstrArgument(cmd)};
    return Fire(kDispidOnRTMPCmdRecv, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnFlashConfig(BSTR item, BSTR connection) {
    const VARIANT arguments[] = {BstrArgument(item), BstrArgument(connection)};
    return Fire(kDispidOnFlashConfig, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnShowSourceSettings() {
    return Fire(kDispidOnShowSourceSettings, {});
}

HRESULT CProxy_IHaldorEvents::Fire_OnSoundInputAbort(ULONG result, BSTR desc) {
    const VARIANT arguments[] = {Ui4Argument(result), BstrArgument(desc)};
    return Fire(kDispidOnSoundInputAbort, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnItemAdded(BSTR eventType, BSTR id) {
    const VARIANT arguments[] = {BstrArgument(eventType), BstrArgument(id)};
    return Fire(kDispidOnItemAdded, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnItemRemoved(BSTR id) {
    const VARIANT arguments[] = {BstrArgument(id)};
    return Fire(kDispidOnItemRemoved, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnEvent(BSTR eventId, BSTR param1, BSTR param2) {
    const VARIANT arguments[] = {BstrArgument(eventId), BstrArgument(param1), BstrArgument(param2)};
    return Fire(kDispidOnEvent, arguments);
}
