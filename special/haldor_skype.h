// The chat program's event sink: while chat interaction is on ("interactskype") the dialog holds
// one, connected to the chat program's events, and messages the user receives that begin with
// the product word run as chat commands (special/chat_command.h).
//
// Only messages from accounts the studio trusts command it: the accounts the configuration lists
// ("chatcommandsenders"), or without such a list the account the chat program is signed in with,
// so that nobody else who can send the user a message switches the live program's scenes.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"
#include "platform/com/dispatch.h"
#include "platform/text/cstring.h"
#include "special/chat_program.h"

class CHaldorDlg;
class CHaldorAppXML;

class CHaldorSkype final : public ComObject<IDispatch> {
public:
    // A sink for the dialog that is not connected yet.
    explicit CHaldorSkype(CHaldorDlg& owner);
    ~CHaldorSkype() override;

    // Makes the chat program, connects to its events and attaches to the running client. Any
    // step that fails leaves a sink that receives no events.
    void Connect();
    // Ends the connection and lets go of the dialog, so that no event can reach it afterwards.
    // Harmless twice.
    void Disconnect();

    // The dialog events go to; none once disconnected.
    CHaldorDlg* Owner() const { return m_owner; }
    bool IsConnected() const { return m_cookie != 0; }

    // A chat message changed status: a received one whose text begins with the product word and
    // a blank, from a trusted account, is queued to run as a chat command on the dialog's window
    // thread. Anything else, a message that cannot be read and a refused command end silently.
    void OnMessageStatus(IUnknown* message, LONG status);

    // Answers the events interface as itself.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
    // IDispatch, as the chat program calls its events: member 11 with two arguments; other
    // members are events the studio does not follow, answered S_OK.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    bool IsTrustedSender(const CString& sender);

    CHaldorDlg* m_owner;
    ComPtr<IChatProgram> m_program;
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

// Makes the dialog's sink follow the chat interaction switch: a connected sink while on (one the
// dialog holds already is kept, so no command runs twice), none while off, the one it had
// disconnected first.
void FollowChatInteraction(CHaldorDlg& dialog, bool on);

// The trusted senders from the configuration's '|'-separated "chatcommandsenders"; empty pieces
// are dropped. None: the account the chat program is signed in with.
void LoadChatCommandSenders(CHaldorDlg& dialog, CHaldorAppXML& configuration);
