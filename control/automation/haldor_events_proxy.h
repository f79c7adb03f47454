// The automation object's events connection: the sinks its clients advised, and the firing of
// each event to every one of them. A sink is any object that answers IDispatch; an event is one
// IDispatch::Invoke call of the event's dispatch id on each sink, in advise order, with the
// arguments last-first as IDispatch wants them. The sinks of all clients together wait one call
// time-out at most for their answers (platform/automation/firing_budget.h).
#pragma once

#include <map>
#include <span>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"

// Dispatch ids of the events, in the order the events interface declares its methods.
enum HaldorEventDispid : DISPID {
    kDispidOnClose = 1,
    kDispidOnShowSettings = 2,
    kDispidOnNewFile = 3,
    kDispidOnLiveStreamSelected = 4,
    kDispidOnBandwidthUsage = 5,
    kDispidOnRTMPCmdRecv = 6,
    kDispidOnFlashConfig = 7,
    kDispidOnShowSourceSettings = 8,
    kDispidOnSoundInputAbort = 9,
    kDispidOnItemAdded = 10,
    kDispidOnItemRemoved = 11,
    kDispidOnEvent = 12,
};

class CProxy_IHaldorEvents {
public:
    CProxy_IHaldorEvents() = default;
    CProxy_IHaldorEvents(const CProxy_IHaldorEvents&) = delete;
    CProxy_IHaldorEvents& operator=(const CProxy_IHaldorEvents&) = delete;

    // Connects a sink, held by a reference until it is unadvised or the connection goes, and
    // answers its cookie. Cookies grow with every advise and are never given twice, so cookie
    // order is advise order. E_POINTER for a null sink or cookie, CONNECT_E_CANNOTCONNECT for a
    // sink that does not answer IDispatch.
    HRESULT Advise(IUnknown* sink, DWORD* cookie);
    // CONNECT_E_NOCONNECTION for a cookie that names no connected sink.
    HRESULT Unadvise(DWORD cookie);

    // Each fires its event at every sink connected when the firing reaches it: a sink advised
    // during the firing is called too, one unadvised before its turn is not. Texts are lent to
    // the sinks for the call (a null text stays a null BSTR). Answers the result of the last
    // sink's Invoke, S_OK with no sinks.
    HRESULT Fire_OnClose();
    HRESULT Fire_OnShowSettings(BSTR dialogId);
    HRESULT Fire_OnNewFile(BSTR fileInfo, LONG flags, ULONGLONG duration, BSTR id);
    HRESULT Fire_OnLiveStreamSelected(BSTR id);
    HRESULT Fire_OnBandwidthUsage(BSTR id, BSTR channel, BSTR usage);
    HRESULT Fire_OnRTMPCmdRecv(BSTR id, BSTR channel, BSTR cmd);
    HRESULT Fire_OnFlashConfig(BSTR item, BSTR connection);
    HRESULT Fire_OnShowSourceSettings();
    HRESULT Fire_OnSoundInputAbort(ULONG result, BSTR desc);
    HRESULT Fire_OnItemAdded(BSTR eventType, BSTR id);
    HRESULT Fire_OnItemRemoved(BSTR id);
    HRESULT Fire_OnEvent(BSTR eventId, BSTR param1, BSTR param2);

private:
    // `arguments` in declaration order.
    HRESULT Fire(DISPID id, std::span<const VARIANT> arguments);
    // The first sink whose cookie follows `previous`, with a reference, and its cookie; null
    // when none is left.
    ComPtr<IDispatch> NextSinkAfter(DWORD previous, DWORD* cookie);

    CCritSec m_lock;  // guards the two below; never held while a sink runs
    std::map<DWORD, ComPtr<IDispatch>> m_sinks;  // by cookie
    DWORD m_lastCookie = 0;
};
