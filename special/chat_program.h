// The chat program as the studio reaches it: its application object, the events it raises
// through a connection point, and the chat messages those events hand over. The chat program is
// another program; none runs on this system, so its class is registered only by tests
// (special/chat_program_test_support.h), and the studio's sink then connects to nothing.
#pragma once

#include "platform/base/guid.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/text/bstr.h"

// {830690FC-BF2F-47A6-AC2D-330BCB402664}
inline constexpr CLSID CLSID_ChatProgram{
    0x830690FC, 0xBF2F, 0x47A6, {0xAC, 0x2D, 0x33, 0x0B, 0xCB, 0x40, 0x26, 0x64}};

// The events interface: a dispatch interface whose member 11 tells that a chat message changed
// status, with the message (VT_UNKNOWN) and its status (VT_I4).
// {F4F90CDD-C620-4118-945E-CAA1BBEBA435}
inline constexpr IID DIID_ChatProgramEvents{
    0xF4F90CDD, 0xC620, 0x4118, {0x94, 0x5E, 0xCA, 0xA1, 0xBB, 0xEB, 0xA4, 0x35}};
constexpr DISPID kChatMessageStatusEvent = 11;
// The status of a message the user received.
constexpr LONG kChatMessageReceived = 2;
// The protocol the studio speaks with the chat program.
constexpr LONG kChatProtocol = 5;

struct IChatProgram : IUnknown {
    // {B1878BFE-53D3-402E-8C86-190B19AF70D5}
    static constexpr InterfaceId<IChatProgram> iid{
        {0xB1878BFE, 0x53D3, 0x402E, {0x8C, 0x86, 0x19, 0x0B, 0x19, 0xAF, 0x70, 0xD5}}};

    // Connects to the running chat client with the protocol; `wait` blocks until it answers.
    virtual HRESULT Attach(LONG protocol, BOOL wait) = 0;
    // The handle of the account the client is signed in with.
    virtual HRESULT get_CurrentUserHandle(BSTR* handle) = 0;
};

struct IChatMessage : IUnknown {
    // {95819D0E-6641-4792-BB38-9634A7EB3E69}
    static constexpr InterfaceId<IChatMessage> iid{
        {0x95819D0E, 0x6641, 0x4792, {0xBB, 0x38, 0x96, 0x34, 0xA7, 0xEB, 0x3E, 0x69}}};

    // The message's text.
    virtual HRESULT get_Body(BSTR* body) = 0;
    // The handle of the account that sent it.
    virtual HRESULT get_FromHandle(BSTR* handle) = 0;
};
