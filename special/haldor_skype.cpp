#include "special/haldor_skype.h"

#include <string_view>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/app_config_keys.h"
#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "htmlui/ui_event.h"
#include "platform/com/class_table.h"
#include "platform/com/variant.h"
#include "special/chat_command.h"

namespace {

// What a command message begins with: the product word and one blank, with case.
constexpr std::u16string_view kChatCommandStart = u"Haldor ";

// The text a getter of the chat program hands out; false when it fails.
template <class Object>
bool ReadChatText(Object* object, HRESULT (Object::*getter)(BSTR*), CString& text) {
    BSTR value = nullptr;
    const HRESULT hr = (object->*getter)(&value);
    if (SUCCEEDED(hr)) {
        text = CString(value, static_cast<int>(SysStringLen(value)));
    }
    SysFreeString(value);
    return SUCCEEDED(hr);
}

// A chat command on its way to the dialog's window thread, where scenes are switched.
class ChatCommandEvent final : public CUIEvent {
public:
    ChatCommandEvent(CHaldorDlg& dialog, CString text)
        : m_dialog(dialog), m_text(std::move(text)) {}
    HRESULT Run() override { return ParseSkypeChatCommand(m_dialog, m_text); }

private:
    // The dialog's queue runs or drops its events before the dialog goes.
    CHaldorDlg& m_dialog;
    CString m_text;
};

}  // namespace

CHaldorSkype::CHaldorSkype(CHaldorDlg& owner) : m_owner(&owner) {}

CHaldorSkype::~CHaldorSkype() {
    Disconnect();
}

void CHaldorSkype::Connect() {
    ComPtr<IChatProgram> program;
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    if (FAILED(CoCreateInstance(CLSID_ChatProgram, nullptr, CLSCTX_ALL, uuidof<IChatProgram>(),
                                reinterpret_cast<void**>(program.GetAddressOf()))) ||
        FAILED(program.As(&container)) ||
        FAILED(container->FindConnectionPoint(DIID_ChatProgramEvents, point.GetAddressOf())) ||
        FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) {
        return;
    }
    m_program = program;
    m_point = point;
    m_cookie = cookie;
    m_program->Attach(kChatProtocol, FALSE);
}

void CHaldorSkype::Disconnect() {
    m_owner = nullptr;
    // The point holds the sink while advised: the connection ends before this object can.
    if (m_point && m_cookie != 0) {
        m_point->Unadvise(m_cookie);
    }
    m_cookie = 0;
    m_point.Reset();
    m_program.Reset();
}

bool CHaldorSkype::IsTrustedSender(const CString& sender) {
    if (sender.IsEmpty() || m_owner == nullptr) {
        return false;
    }
    const std::vector<CString>& senders = m_owner->m_chatCommandSenders;
    if (!senders.empty()) {
        for (const CString& trusted : senders) {
            if (trusted.CompareNoCase(sender) == 0) {
                return true;
            }
        }
        return false;
    }
    CString own;
    return m_program && ReadChatText(m_program.Get(), &IChatProgram::get_CurrentUserHandle, own) &&
           !own.IsEmpty() && own.CompareNoCase(sender) == 0;
}

void CHaldorSkype::OnMessageStatus(IUnknown* message, LONG status) {
    if (status != kChatMessageReceived || message == nullptr || m_owner == nullptr) {
        return;
    }
    ComPtr<IChatMessage> chatMessage;
    CString body;
    if (FAILED(message->QueryInterface(uuidof<IChatMessage>(),
                                       reinterpret_cast<void**>(chatMessage.GetAddressOf()))) ||
        !ReadChatText(chatMessage.Get(), &IChatMessage::get_Body, body) ||
        !body.str().starts_with(kChatCommandStart)) {
        return;
    }
    CString sender;
    if (!ReadChatText(chatMessage.Get(), &IChatMessage::get_FromHandle, sender) ||
        !IsTrustedSender(sender)) {
        return;
    }
    // The chat program delivers on a thread of its own; scenes switch on the dialog's. A command
    // the queue refuses (a dialog without a window, or one going away) is dropped.
    const ComPtr<ChatCommandEvent> command(new ChatCommandEvent(*m_owner, std::move(body)));
    m_owner->m_uiEvents.PostUIEvent(command.Get());
}

HRESULT CHaldorSkype::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == DIID_ChatProgramEvents) {
        IDispatch* events = this;
        events->AddRef();
        *out = events;
        return S_OK;
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

HRESULT CHaldorSkype::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT CHaldorSkype::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT CHaldorSkype::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids != nullptr && i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CHaldorSkype::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                             EXCEPINFO*, UINT* argumentError) {
    if (id != kChatMessageStatusEvent) {
        return S_OK;
    }
    if (parameters == nullptr || parameters->cArgs != 2) {
        return DISP_E_BADPARAMCOUNT;
    }
    // Last first: the status, then the message.
    const VARIANT& status = parameters->rgvarg[0];
    const VARIANT& message = parameters->rgvarg[1];
    if (status.vt != VT_I4 || (message.vt != VT_UNKNOWN && message.vt != VT_DISPATCH)) {
        if (argumentError != nullptr) {
            *argumentError = status.vt != VT_I4 ? 0 : 1;
        }
        return DISP_E_TYPEMISMATCH;
    }
    // Held for the call: the command may let the sink go while it runs.
    const ComPtr<CHaldorSkype> self(this);
    OnMessageStatus(message.vt == VT_UNKNOWN ? message.punkVal : message.pdispVal, status.lVal);
    return S_OK;
}

void FollowChatInteraction(CHaldorDlg& dialog, bool on) {
    if (on) {
        if (!dialog.m_skype) {
            dialog.m_skype = ComPtr<CHaldorSkype>(new CHaldorSkype(dialog));
            dialog.m_skype->Connect();
        }
        return;
    }
    if (dialog.m_skype) {
        dialog.m_skype->Disconnect();
        dialog.m_skype.Reset();
    }
}

void LoadChatCommandSenders(CHaldorDlg& dialog, CHaldorAppXML& configuration) {
    dialog.m_chatCommandSenders.clear();
    CString value;
    if (configuration.Lookup(kKeyChatCommandSenders.key, value,
                             kKeyChatCommandSenders.defaultValue) == 0) {
        return;
    }
    std::vector<CString> pieces;
    SplitStringToVector(pieces, value, u'|');
    for (CString& piece : pieces) {
        if (!piece.IsEmpty()) {
            dialog.m_chatCommandSenders.push_back(std::move(piece));
        }
    }
}
