// The sinks a fake outside program's connection point holds, by cookie: the events the fake
// raises reach each of them. Test code only.
#pragma once

#include <map>

#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"

namespace haldor::special::testing {

class FakeEventSinks {
public:
    using Sinks = std::map<DWORD, ComPtr<IDispatch>>;

    // Takes `sink` when it answers the events interface `events`.
    HRESULT Advise(IUnknown* sink, REFIID events, DWORD* cookie) {
        ComPtr<IDispatch> dispatch;
        if (FAILED(
                sink->QueryInterface(events, reinterpret_cast<void**>(dispatch.GetAddressOf())))) {
            return CONNECT_E_CANNOTCONNECT;
        }
        *cookie = ++m_lastCookie;
        m_sinks.emplace(*cookie, dispatch);
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) {
        return m_sinks.erase(cookie) != 0 ? S_OK : CONNECT_E_NOCONNECTION;
    }
    std::size_t Count() const { return m_sinks.size(); }
    // A copy: a sink may leave while it is told.
    Sinks Snapshot() const { return m_sinks; }

private:
    DWORD m_lastCookie = 0;
    Sinks m_sinks;
};

}  // namespace haldor::special::testing
