// Message maps: static tables that route a message to a member function, and CCmdTarget, the
// base of every class that has one.
//
// A class declares its table with DECLARE_MESSAGE_MAP() and fills it between
// BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP() (message_map.h). A lookup walks
// the class's table, then its base class's, up to CCmdTarget; the first matching entry wins.
// Each entry holds a plain function, made by the entry's macro, that checks the handler's
// signature at compile time and calls it with the message's arguments unpacked.
#pragma once

#include "platform/base/types.h"

class CCmdTarget;

// In a class declaration: the class has a message map of its own. Leaves the access protected.
#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

namespace haldor::mfc {

// One message on its way to a handler; the handler leaves the message's result in `result`.
struct MessageCall {
    // The number looked up: the message itself, WM_CTLCOLOR for each WM_CTLCOLOR* message, or a
    // reflected number; `sourceMessage` is the message as it arrived.
    UINT message = 0;
    UINT sourceMessage = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Command and notification entries: the control or command id and the notification code.
    UINT id = 0;
    UINT code = 0;
    LRESULT result = 0;
};

// Calls the entry's handler; false when the handler declined the message (the _EX forms),
// so the search goes on.
using HandlerCall = bool (*)(CCmdTarget& target, MessageCall& call);

}  // namespace haldor::mfc

// Entry numbers above the window messages: notifications a parent reflects back to the control
// that sent them are looked up as WM_REFLECT_BASE + the message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The one entry number that stands for all seven WM_CTLCOLOR* messages.
constexpr UINT WM_CTLCOLOR = 0x0019;

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // the window message, WM_COMMAND, WM_NOTIFY or a reflected number
    UINT nCode;     // notification code for commands and notifications, else 0
    UINT nID;       // first command or control id, else 0
    UINT nLastID;   // last id of a range, else nID
    haldor::mfc::HandlerCall pfn;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs the handler of the command `nID` with notification `nCode` (0 for menu commands and
    // clicks) from this object's table; `pExtra` and `pHandlerInfo` are unused. TRUE when a
    // handler took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // Looks the message up in this object's tables and runs the first handler that takes it;
    // true with the handler's result in `call.result`, false when none did.
    bool DispatchToMap(haldor::mfc::MessageCall& call);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
