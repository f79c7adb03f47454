// The macros that fill a message map, for the source file of a class that has one:
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_WM_TIMER()
//       ON_MESSAGE(WM_USER + 9, &CMyDialog::OnGraphEvent)
//       ON_BN_CLICKED(IDC_START, &CMyDialog::OnStart)
//       ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, &CMyDialog::OnItemChanged)
//   END_MESSAGE_MAP()
//
// Each entry checks at compile time that its handler has exactly the signature the message
// calls for and is a member of the class or a base, then unpacks the message's arguments for it.
// Control notifications take the control's id and code; the _REFLECT forms sit in a control's
// own map and take the notification its parent reflects back to it first. A plain reflected
// entry keeps the notification from the parent; an _EX one passes it on when its handler
// answers FALSE.
#pragma once

#include <type_traits>

#include "platform/controls/controls.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/dropped_files.h"

namespace haldor::mfc::map {

template <class Member>
struct MemberTraits;
template <class Class, class Function>
struct MemberTraits<Function Class::*> {
    using Owner = Class;
    using Signature = Function;
};

// The handler itself, once its signature and class are checked.
template <class ThisClass, class Signature, class Member>
constexpr Member Checked(Member handler) {
    static_assert(std::is_member_function_pointer_v<Member>,
                  "a message handler is a member function");
    static_assert(std::is_same_v<typename MemberTraits<Member>::Signature, Signature>,
                  "the message handler does not have the signature its entry calls for");
    static_assert(std::is_base_of_v<typename MemberTraits<Member>::Owner, ThisClass>,
                  "the message handler is not a member of the class or of a base");
    return handler;
}

inline CWnd* WindowOf(WPARAM value) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(value));
}
inline CWnd* WindowOf(LPARAM value) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(value));
}
inline NMHDR* HeaderOf(LPARAM value) {
    return reinterpret_cast<NMHDR*>(value);
}

}  // namespace haldor::mfc::map

// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                           \
        return GetThisMessageMap();                                               \
    }                                                                             \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                             \
        using ThisClass = theClass;                                               \
        using TheBaseClass = baseClass;                                           \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>,                 \
                      "the base of a message map must be a base of its class");   \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                         \
            {0, 0, 0, 0, nullptr}                                                 \
        };                                                                        \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &map;                                                              \
    }
// clang-format on

// One entry: `signature` is the handler's exact type; the statements after it call `handler`
// on `self` with the arguments taken from `call` and end with `return true` (or the handler's
// answer for the _EX forms).
#define HALDOR_MAP_ENTRY(message, code, firstId, lastId, signature, member, ...)              \
    {message, static_cast<UINT>(code), static_cast<UINT>(firstId), static_cast<UINT>(lastId), \
     [](CCmdTarget& target, [[maybe_unused]] haldor::mfc::MessageCall& call) -> bool {        \
         constexpr auto handler = haldor::mfc::map::Checked<ThisClass, signature>(member);    \
         ThisClass& self = static_cast<ThisClass&>(target);                                   \
         __VA_ARGS__                                                                          \
     }},

#define HALDOR_WM(message, signature, member, ...) \
    HALDOR_MAP_ENTRY(message, 0, 0, 0, signature, member, __VA_ARGS__)

// Window messages.
#define ON_WM_CREATE()                                                                      \
    HALDOR_WM(WM_CREATE, int(LPCREATESTRUCT), &ThisClass::OnCreate,                         \
              call.result = (self.*handler)(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); \
              return true;)
#define ON_WM_DESTROY() \
    HALDOR_WM(WM_DESTROY, void(), &ThisClass::OnDestroy, (self.*handler)(); return true;)
#define ON_WM_NCDESTROY() \
    HALDOR_WM(WM_NCDESTROY, void(), &ThisClass::OnNcDestroy, (self.*handler)(); return true;)
#define ON_WM_CLOSE() \
    HALDOR_WM(WM_CLOSE, void(), &ThisClass::OnClose, (self.*handler)(); return true;)
#define ON_WM_TIMER()                                              \
    HALDOR_WM(WM_TIMER, void(UINT_PTR), &ThisClass::OnTimer,       \
              (self.*handler)(static_cast<UINT_PTR>(call.wParam)); \
              return true;)
#define ON_WM_SIZE()                                                                               \
    HALDOR_WM(                                                                                     \
        WM_SIZE, void(UINT, int, int), &ThisClass::OnSize,                                         \
        (self.*handler)(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)); \
        return true;)
#define ON_WM_MOVE()                                                    \
    HALDOR_WM(WM_MOVE, void(int, int), &ThisClass::OnMove,              \
              (self.*handler)(static_cast<SHORT>(LOWORD(call.lParam)),  \
                              static_cast<SHORT>(HIWORD(call.lParam))); \
              return true;)
#define ON_WM_PAINT() \
    HALDOR_WM(WM_PAINT, void(), &ThisClass::OnPaint, (self.*handler)(); return true;)
#define ON_WM_ERASEBKGND()                                                                        \
    HALDOR_WM(WM_ERASEBKGND, BOOL(CDC*), &ThisClass::OnEraseBkgnd,                                \
              call.result = (self.*handler)(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); \
              return true;)
#define ON_WM_SHOWWINDOW()                                                                     \
    HALDOR_WM(WM_SHOWWINDOW, void(BOOL, UINT), &ThisClass::OnShowWindow,                       \
              (self.*handler)(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)); \
              return true;)
#define ON_WM_GETMINMAXINFO()                                                   \
    HALDOR_WM(WM_GETMINMAXINFO, void(MINMAXINFO*), &ThisClass::OnGetMinMaxInfo, \
              (self.*handler)(reinterpret_cast<MINMAXINFO*>(call.lParam));      \
              return true;)
#define ON_WM_WINDOWPOSCHANGING()                                                      \
    HALDOR_WM(WM_WINDOWPOSCHANGING, void(WINDOWPOS*), &ThisClass::OnWindowPosChanging, \
              (self.*handler)(reinterpret_cast<WINDOWPOS*>(call.lParam));              \
              return true;)
#define ON_WM_WINDOWPOSCHANGED()                                                     \
    HALDOR_WM(WM_WINDOWPOSCHANGED, void(WINDOWPOS*), &ThisClass::OnWindowPosChanged, \
              (self.*handler)(reinterpret_cast<WINDOWPOS*>(call.lParam));            \
              return true;)

#define HALDOR_MOUSE_ENTRY(message, member)                                         \
    HALDOR_WM(message, void(UINT, CPoint), member,                                  \
              (self.*handler)(static_cast<UINT>(call.wParam), CPoint(call.lParam)); \
              return true;)
#define ON_WM_LBUTTONDOWN() HALDOR_MOUSE_ENTRY(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() HALDOR_MOUSE_ENTRY(WM_LBUTTONUP, &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() HALDOR_MOUSE_ENTRY(WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() HALDOR_MOUSE_ENTRY(WM_RBUTTONDOWN, &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() HALDOR_MOUSE_ENTRY(WM_RBUTTONUP, &ThisClass::OnRButtonUp)
#define ON_WM_MOUSEMOVE() HALDOR_MOUSE_ENTRY(WM_MOUSEMOVE, &ThisClass::OnMouseMove)
#define ON_WM_NCLBUTTONDOWN() HALDOR_MOUSE_ENTRY(WM_NCLBUTTONDOWN, &ThisClass::OnNcLButtonDown)
#define ON_WM_MOUSEWHEEL()                                                                      \
    HALDOR_WM(                                                                                  \
        WM_MOUSEWHEEL, BOOL(UINT, short, CPoint), &ThisClass::OnMouseWheel,                     \
        call.result = (self.*handler)(                                                          \
            LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), CPoint(call.lParam)); \
        return true;)
#define ON_WM_MOUSELEAVE() \
    HALDOR_WM(WM_MOUSELEAVE, void(), &ThisClass::OnMouseLeave, (self.*handler)(); return true;)

#define HALDOR_KEY_ENTRY(message, member)                                                          \
    HALDOR_WM(                                                                                     \
        message, void(UINT, UINT, UINT), member,                                                   \
        (self.*handler)(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)); \
        return true;)
#define ON_WM_KEYDOWN() HALDOR_KEY_ENTRY(WM_KEYDOWN, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() HALDOR_KEY_ENTRY(WM_KEYUP, &ThisClass::OnKeyUp)
#define ON_WM_CHAR() HALDOR_KEY_ENTRY(WM_CHAR, &ThisClass::OnChar)

#define ON_WM_CONTEXTMENU()                                                                  \
    HALDOR_WM(WM_CONTEXTMENU, void(CWnd*, CPoint), &ThisClass::OnContextMenu,                \
              (self.*handler)(haldor::mfc::map::WindowOf(call.wParam), CPoint(call.lParam)); \
              return true;)
#define HALDOR_SCROLL_ENTRY(message, member)                            \
    HALDOR_WM(message, void(UINT, UINT, CWnd*), member,                 \
              (self.*handler)(LOWORD(call.wParam), HIWORD(call.wParam), \
                              haldor::mfc::map::WindowOf(call.lParam)); \
              return true;)
#define ON_WM_HSCROLL() HALDOR_SCROLL_ENTRY(WM_HSCROLL, &ThisClass::OnHScroll)
#define ON_WM_VSCROLL() HALDOR_SCROLL_ENTRY(WM_VSCROLL, &ThisClass::OnVScroll)
// All seven WM_CTLCOLOR* messages; `ctlColor` is CTLCOLOR_MSGBOX … CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR()                                                                       \
    HALDOR_WM(                                                                                 \
        WM_CTLCOLOR, HBRUSH(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor,                        \
        call.result = reinterpret_cast<LRESULT>((self.*handler)(                               \
            CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)),                               \
            haldor::mfc::map::WindowOf(call.lParam), call.sourceMessage - WM_CTLCOLORMSGBOX)); \
        return true;)
#define ON_WM_DRAWITEM()                                                       \
    HALDOR_WM(WM_DRAWITEM, void(int, DRAWITEMSTRUCT*), &ThisClass::OnDrawItem, \
              (self.*handler)(static_cast<int>(call.wParam),                   \
                              reinterpret_cast<DRAWITEMSTRUCT*>(call.lParam)); \
              call.result = TRUE; return true;)
#define ON_WM_MEASUREITEM()                                                             \
    HALDOR_WM(WM_MEASUREITEM, void(int, MEASUREITEMSTRUCT*), &ThisClass::OnMeasureItem, \
              (self.*handler)(static_cast<int>(call.wParam),                            \
                              reinterpret_cast<MEASUREITEMSTRUCT*>(call.lParam));       \
              call.result = TRUE; return true;)
#define ON_WM_DROPFILES()                                            \
    HALDOR_WM(WM_DROPFILES, void(HDROP), &ThisClass::OnDropFiles,    \
              (self.*handler)(reinterpret_cast<HDROP>(call.wParam)); \
              return true;)
#define ON_WM_SYSCOMMAND()                                                  \
    HALDOR_WM(WM_SYSCOMMAND, void(UINT, LPARAM), &ThisClass::OnSysCommand,  \
              (self.*handler)(static_cast<UINT>(call.wParam), call.lParam); \
              return true;)
#define ON_WM_ACTIVATE()                                                                    \
    HALDOR_WM(WM_ACTIVATE, void(UINT, CWnd*, BOOL), &ThisClass::OnActivate,                 \
              (self.*handler)(LOWORD(call.wParam), haldor::mfc::map::WindowOf(call.lParam), \
                              HIWORD(call.wParam) != 0);                                    \
              return true;)
#define ON_WM_SETCURSOR()                                                              \
    HALDOR_WM(WM_SETCURSOR, BOOL(CWnd*, UINT, UINT), &ThisClass::OnSetCursor,          \
              call.result = (self.*handler)(haldor::mfc::map::WindowOf(call.wParam),   \
                                            LOWORD(call.lParam), HIWORD(call.lParam)); \
              return true;)
#define ON_WM_NCHITTEST()                                             \
    HALDOR_WM(WM_NCHITTEST, LRESULT(CPoint), &ThisClass::OnNcHitTest, \
              call.result = (self.*handler)(CPoint(call.lParam));     \
              return true;)
#define ON_WM_QUERYENDSESSION()                                          \
    HALDOR_WM(WM_QUERYENDSESSION, BOOL(), &ThisClass::OnQueryEndSession, \
              call.result = (self.*handler)();                           \
              return true;)
#define ON_WM_ENDSESSION()                                         \
    HALDOR_WM(WM_ENDSESSION, void(BOOL), &ThisClass::OnEndSession, \
              (self.*handler)(static_cast<BOOL>(call.wParam));     \
              return true;)
#define ON_WM_DEVICECHANGE()                                                      \
    HALDOR_WM(WM_DEVICECHANGE, BOOL(UINT, DWORD_PTR), &ThisClass::OnDeviceChange, \
              call.result = (self.*handler)(static_cast<UINT>(call.wParam),       \
                                            static_cast<DWORD_PTR>(call.lParam)); \
              return true;)
#define ON_WM_COPYDATA()                                                                     \
    HALDOR_WM(WM_COPYDATA, BOOL(CWnd*, COPYDATASTRUCT*), &ThisClass::OnCopyData,             \
              call.result = (self.*handler)(haldor::mfc::map::WindowOf(call.wParam),         \
                                            reinterpret_cast<COPYDATASTRUCT*>(call.lParam)); \
              return true;)
#define ON_WM_QUERYDRAGICON()                                             \
    HALDOR_WM(WM_QUERYDRAGICON, HCURSOR(), &ThisClass::OnQueryDragIcon,   \
              call.result = reinterpret_cast<LRESULT>((self.*handler)()); \
              return true;)
#define ON_WM_SETFOCUS()                                                \
    HALDOR_WM(WM_SETFOCUS, void(CWnd*), &ThisClass::OnSetFocus,         \
              (self.*handler)(haldor::mfc::map::WindowOf(call.wParam)); \
              return true;)
#define ON_WM_KILLFOCUS()                                               \
    HALDOR_WM(WM_KILLFOCUS, void(CWnd*), &ThisClass::OnKillFocus,       \
              (self.*handler)(haldor::mfc::map::WindowOf(call.wParam)); \
              return true;)
#define ON_WM_CAPTURECHANGED()                                              \
    HALDOR_WM(WM_CAPTURECHANGED, void(CWnd*), &ThisClass::OnCaptureChanged, \
              (self.*handler)(haldor::mfc::map::WindowOf(call.lParam));     \
              return true;)

// Any message, private ones included: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                 \
    HALDOR_WM(message, LRESULT(WPARAM, LPARAM), memberFxn,             \
              call.result = (self.*handler)(call.wParam, call.lParam); \
              return true;)

// Commands: menu items, accelerators and control notifications by id.
#define ON_COMMAND(id, memberFxn) \
    HALDOR_MAP_ENTRY(WM_COMMAND, 0, id, id, void(), memberFxn, (self.*handler)(); return true;)
#define ON_COMMAND_RANGE(firstId, lastId, memberFxn)                        \
    HALDOR_MAP_ENTRY(WM_COMMAND, 0, firstId, lastId, void(UINT), memberFxn, \
                     (self.*handler)(call.id);                              \
                     return true;)
#define ON_CONTROL(code, id, memberFxn) \
    HALDOR_MAP_ENTRY(WM_COMMAND, code, id, id, void(), memberFxn, (self.*handler)(); return true;)
#define ON_CONTROL_RANGE(code, firstId, lastId, memberFxn)                     \
    HALDOR_MAP_ENTRY(WM_COMMAND, code, firstId, lastId, void(UINT), memberFxn, \
                     (self.*handler)(call.id);                                 \
                     return true;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// WM_NOTIFY from controls: void handler(NMHDR*, LRESULT*), the range form with the id first.
#define ON_NOTIFY(code, id, memberFxn)                                                       \
    HALDOR_MAP_ENTRY(WM_NOTIFY, code, id, id, void(NMHDR*, LRESULT*), memberFxn,             \
                     (self.*handler)(haldor::mfc::map::HeaderOf(call.lParam), &call.result); \
                     return true;)
#define ON_NOTIFY_RANGE(code, firstId, lastId, memberFxn)                                \
    HALDOR_MAP_ENTRY(                                                                    \
        WM_NOTIFY, code, firstId, lastId, void(UINT, NMHDR*, LRESULT*), memberFxn,       \
        (self.*handler)(call.id, haldor::mfc::map::HeaderOf(call.lParam), &call.result); \
        return true;)

// Reflected notifications, in a control's own map.
#define ON_CONTROL_REFLECT(code, memberFxn)                                       \
    HALDOR_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, void(), memberFxn, \
                     (self.*handler)();                                           \
                     return true;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                    \
    HALDOR_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, BOOL(), memberFxn, \
                     return (self.*handler)() != FALSE;)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                       \
    HALDOR_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, void(NMHDR*, LRESULT*), memberFxn, \
                     (self.*handler)(haldor::mfc::map::HeaderOf(call.lParam), &call.result);     \
                     return true;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                       \
    HALDOR_MAP_ENTRY(                                                               \
        WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, BOOL(NMHDR*, LRESULT*), memberFxn, \
        return (self.*handler)(haldor::mfc::map::HeaderOf(call.lParam), &call.result) != FALSE;)
#define ON_WM_CTLCOLOR_REFLECT()                                                       \
    HALDOR_WM(WM_REFLECT_BASE + WM_CTLCOLOR, HBRUSH(CDC*, UINT), &ThisClass::CtlColor, \
              call.result = reinterpret_cast<LRESULT>(                                 \
                  (self.*handler)(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), \
                                  call.sourceMessage - WM_CTLCOLORMSGBOX));            \
              return true;)
#define ON_WM_HSCROLL_REFLECT()                                                    \
    HALDOR_WM(WM_REFLECT_BASE + WM_HSCROLL, void(UINT, UINT), &ThisClass::HScroll, \
              (self.*handler)(LOWORD(call.wParam), HIWORD(call.wParam));           \
              return true;)
#define ON_WM_VSCROLL_REFLECT()                                                    \
    HALDOR_WM(WM_REFLECT_BASE + WM_VSCROLL, void(UINT, UINT), &ThisClass::VScroll, \
              (self.*handler)(LOWORD(call.wParam), HIWORD(call.wParam));           \
              return true;)
