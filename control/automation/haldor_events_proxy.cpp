#include "control/automation/haldor_events_proxy.h"

#include <vector>

namespace {

VARIANT TextArgument(BSTR text) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = text;
    return argument;
}

VARIANT SignedArgument(LONG number) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = number;
    return argument;
}

VARIANT UnsignedArgument(ULONG number) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_UI4;
    argument.ulVal = number;
    return argument;
}

VARIANT Unsigned64Argument(ULONGLONG number) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_UI8;
    argument.ullVal = number;
    return argument;
}

}  // namespace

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
    const VARIANT arguments[] = {TextArgument(dialogId)};
    return Fire(kDispidOnShowSettings, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnNewFile(BSTR fileInfo, LONG flags, ULONGLONG duration,
                                             BSTR id) {
    const VARIANT arguments[] = {TextArgument(fileInfo), SignedArgument(flags),
                                 Unsigned64Argument(duration), TextArgument(id)};
    return Fire(kDispidOnNewFile, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnLiveStreamSelected(BSTR id) {
    const VARIANT arguments[] = {TextArgument(id)};
    return Fire(kDispidOnLiveStreamSelected, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnBandwidthUsage(BSTR id, BSTR channel, BSTR usage) {
    const VARIANT arguments[] = {TextArgument(id), TextArgument(channel), TextArgument(usage)};
    return Fire(kDispidOnBandwidthUsage, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnRTMPCmdRecv(BSTR id, BSTR channel, BSTR cmd) {
    const VARIANT arguments[] = {TextArgument(id), TextArgument(channel), TextArgument(cmd)};
    return Fire(kDispidOnRTMPCmdRecv, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnFlashConfig(BSTR item, BSTR connection) {
    const VARIANT arguments[] = {TextArgument(item), TextArgument(connection)};
    return Fire(kDispidOnFlashConfig, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnShowSourceSettings() {
    return Fire(kDispidOnShowSourceSettings, {});
}

HRESULT CProxy_IHaldorEvents::Fire_OnSoundInputAbort(ULONG result, BSTR desc) {
    const VARIANT arguments[] = {UnsignedArgument(result), TextArgument(desc)};
    return Fire(kDispidOnSoundInputAbort, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnItemAdded(BSTR eventType, BSTR id) {
    const VARIANT arguments[] = {TextArgument(eventType), TextArgument(id)};
    return Fire(kDispidOnItemAdded, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnItemRemoved(BSTR id) {
    const VARIANT arguments[] = {TextArgument(id)};
    return Fire(kDispidOnItemRemoved, arguments);
}

HRESULT CProxy_IHaldorEvents::Fire_OnEvent(BSTR eventId, BSTR param1, BSTR param2) {
    const VARIANT arguments[] = {TextArgument(eventId), TextArgument(param1), TextArgument(param2)};
    return Fire(kDispidOnEvent, arguments);
}
