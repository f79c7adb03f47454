// A chat program for the tests: registered under the chat program's class, it takes the studio's
// sink through its connection point, and the test raises message events with messages whose
// text and sender it chooses, as the client would on the thread that delivers its events. Test
// code only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"
#include "platform/com/variant.h"
#include "special/chat_program.h"
#include "special/fake_event_sinks_test_support.h"

namespace haldor::testing {

class FakeChatMessage final : public ComObject<IChatMessage> {
public:
    FakeChatMessage(std::u16string body, std::u16string sender)
        : m_body(std::move(body)), m_sender(std::move(sender)) {}

    HRESULT get_Body(BSTR* body) override { return Answer(m_body, body); }
    HRESULT get_FromHandle(BSTR* handle) override { return Answer(m_sender, handle); }

    // What the getters answer instead of the text.
    HRESULT failure = S_OK;

private:
    HRESULT Answer(const std::u16string& text, BSTR* out) const {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (FAILED(failure)) {
            return failure;
        }
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    std::u16string m_body;
    std::u16string m_sender;
};

class FakeChatProgram final
    : public ComObject<IChatProgram, IConnectionPointContainer, IConnectionPoint> {
public:
    // The account the client is signed in with.
    std::u16string currentUser = u"studio.owner";
    // The (protocol, wait) of each Attach.
    std::vector<std::pair<LONG, BOOL>> attaches;

    HRESULT Attach(LONG protocol, BOOL wait) override {
        attaches.emplace_back(protocol, wait);
        return S_OK;
    }
    HRESULT get_CurrentUserHandle(BSTR* handle) override {
        if (handle == nullptr) {
            return E_POINTER;
        }
        *handle = SysAllocStringLen(currentUser.data(), static_cast<UINT>(currentUser.size()));
        return S_OK;
    }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (point == nullptr) {
            return E_POINTER;
        }
        *point = nullptr;
        if (iid != DIID_ChatProgramEvents) {
            return CONNECT_E_NOCONNECTION;
        }
        *point = this;
        AddRef();
        return S_OK;
    }

    HRESULT GetConnectionInterface(IID* iid) override {
        if (iid == nullptr) {
            return E_POINTER;
        }
        *iid = DIID_ChatProgramEvents;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
        if (container == nullptr) {
            return E_POINTER;
        }
        *container = this;
        AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        if (sink == nullptr || cookie == nullptr) {
            return E_POINTER;
        }
        return m_sinks.Advise(sink, DIID_ChatProgramEvents, cookie);
    }
    HRESULT Unadvise(DWORD cookie) override { return m_sinks.Unadvise(cookie); }

    std::size_t SinkCount() const { return m_sinks.Count(); }

    // Raises the message-status event on every sink, as the client does: member 11, the message
    // and its status, the last argument first.
    void RaiseMessageStatus(IUnknown* message, LONG status) {
        const auto sinks = m_sinks.Snapshot();
        for (const auto& [cookie, sink] : sinks) {
            VARIANT arguments[2];
            arguments[0].vt = VT_I4;
            arguments[0].lVal = status;
            arguments[1].vt = VT_UNKNOWN;
            arguments[1].punkVal = message;
            DISPPARAMS parameters{arguments, nullptr, 2, 0};
            sink->Invoke(kChatMessageStatusEvent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                         &parameters, nullptr, nullptr, nullptr);
        }
    }
    void RaiseMessage(std::u16string body, std::u16string sender,
                      LONG status = kChatMessageReceived) {
        const ComPtr<FakeChatMessage> message(
            new FakeChatMessage(std::move(body), std::move(sender)));
        RaiseMessageStatus(static_cast<IChatMessage*>(message.Get()), status);
    }

private:
    haldor::special::testing::FakeEventSinks m_sinks;
};

// Registers `program` as the chat program every creation hands out, as a running client is one.
inline void RegisterChatProgram(const ComPtr<FakeChatProgram>& program) {
    RegisterComClass(CLSID_ChatProgram, [program](IUnknown*, REFIID riid, void** out) {
        return program->QueryInterface(riid, out);
    });
}

}  // namespace haldor::testing
