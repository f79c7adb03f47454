// A player control for the tests: made by the player's class id, it takes the studio's call sink
// through its connection point, fires the movie's call event with a request the test writes, as
// the control does on its own thread, and records what the sink answers with "SetReturnValue"
// and the movie functions the studio calls with "CallFunction". Test code only.
#pragma once

#include <string>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"
#include "platform/com/connection_points.h"
#include "platform/com/variant.h"
#include "special/fake_event_sinks_test_support.h"
#include "special/player_control.h"

namespace haldor::testing {

class FakePlayerControl final
    : public ComObject<IDispatch, IConnectionPointContainer, IConnectionPoint> {
public:
    // Every answer the sink set, in order, and the requests of CallFunction.
    std::vector<std::u16string> answers;
    std::vector<std::u16string> calledFunctions;

    // Registers the class: each creation makes a new control.
    static void Register() {
        RegisterComClass(CLSID_PlayerControl, [](IUnknown*, REFIID riid, void** out) {
            const ComPtr<FakePlayerControl> control(new FakePlayerControl);
            return static_cast<IDispatch*>(control.Get())->QueryInterface(riid, out);
        });
    }
    static void Unregister() { com_testing::RemoveComClass(CLSID_PlayerControl); }

    // The movie calls the host: the call event with `request` on every sink. The sink's result.
    HRESULT FireCall(const std::u16string& request) {
        HRESULT result = S_OK;
        const auto sinks = m_sinks.Snapshot();
        for (const auto& [cookie, sink] : sinks) {
            VARIANT argument;
            argument.vt = VT_BSTR;
            argument.bstrVal = SysAllocStringLen(request.data(), static_cast<UINT>(request.size()));
            DISPPARAMS parameters{&argument, nullptr, 1, 0};
            result = sink->Invoke(kPlayerCallEvent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                  &parameters, nullptr, nullptr, nullptr);
            VariantClear(&argument);
        }
        return result;
    }
    // What the movie got back from its last call; empty before any.
    std::u16string LastAnswer() const { return answers.empty() ? u"" : answers.back(); }
    std::size_t SinkCount() const { return m_sinks.Count(); }

    // IDispatch: "SetReturnValue" (1) and "CallFunction" (2), each with one text.
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            const std::u16string name(names[i]);
            ids[i] = name == u"SetReturnValue" ? 1 : name == u"CallFunction" ? 2 : DISPID_UNKNOWN;
            if (ids[i] == DISPID_UNKNOWN) {
                hr = DISP_E_UNKNOWNNAME;
            }
        }
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        if (parameters == nullptr || parameters->cArgs != 1 ||
            parameters->rgvarg[0].vt != VT_BSTR) {
            return DISP_E_BADPARAMCOUNT;
        }
        const BSTR text = parameters->rgvarg[0].bstrVal;
        std::u16string value(text != nullptr ? text : u"", SysStringLen(text));
        if (id == 1) {
            answers.push_back(std::move(value));
        } else if (id == 2) {
            calledFunctions.push_back(std::move(value));
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        return S_OK;
    }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        *point = nullptr;
        if (iid != DIID_PlayerControlEvents) {
            return CONNECT_E_NOCONNECTION;
        }
        *point = this;
        AddRef();
        return S_OK;
    }
    HRESULT GetConnectionInterface(IID* iid) override {
        *iid = DIID_PlayerControlEvents;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
        *container = this;
        AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        return m_sinks.Advise(sink, DIID_PlayerControlEvents, cookie);
    }
    HRESULT Unadvise(DWORD cookie) override { return m_sinks.Unadvise(cookie); }

private:
    haldor::special::testing::FakeEventSinks m_sinks;
};

}  // namespace haldor::testing
