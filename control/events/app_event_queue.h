// The main dialog's notification queue. Each change is announced twice: at once to the shell
// page, as a call of its "AppOn..." script function on the producer's thread, and later to the
// automation clients, as an event of the registered automation object fired on the UI thread
// when the dialog's window gets its wake message (1042). Producers may post from any thread and
// never wait for an automation client.
//
// Ownership and threads:
//
//   CHaldorDlg --owns--> AppEventQueue --owns--> entries --counted--> entry item (kind 12)
//                            |   |
//                            |   +-- not counted --> CHaldorProxy (the registered object)
//                            +------ not counted --> ShellPageHost
//
// - The dialog owns the queue as a member; the queue's owner pointer is never counted.
// - The registered automation object is a plain pointer, set and cleared under the queue lock.
//   Whoever registers it unregisters it, or destroys the dialog, before the object's last
//   reference goes. A delivery takes a counted reference under the lock for each entry it fires,
//   so an object whose last other reference goes while one of its sinks runs lives until that
//   firing returns; and it looks at the registration again before every entry, so nothing is
//   fired at an object that was unregistered meanwhile.
// - The page host is a plain pointer guarded by the page lock, which every page call holds. When
//   SetPageHost returns, no call is left in the previous host and none will reach it again, so
//   it may go. The host gets one call at a time, from any producer thread; it must not wait for
//   a thread that posts to this queue.
// - The page lock and the queue lock are never held together.
#pragma once

#include <deque>
#include <memory>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"
#include "platform/ui/ui_messages.h"

class CHaldorDlg;
class CHaldorProxy;
class CVideoItem;

// The shell page as the queue reaches it: whether a page is loaded in a frame (the empty name is
// the top frame), and running a script text there.
class ShellPageHost {
public:
    virtual bool IsPageReady(const CString& frame) = 0;
    virtual HRESULT RunScript(const CString& frame, const CString& script) = 0;

protected:
    ~ShellPageHost() = default;
};

// The kinds of queued entries; the automation event of kind k has dispatch id k + 1.
enum class AppEventKind : INT {
    Close = 0,
    ShowSettings = 1,
    NewFile = 2,
    LiveStreamSelected = 3,
    BandwidthUsage = 4,
    RTMPCmdRecv = 5,
    FlashConfig = 6,
    ShowSourceSettings = 7,
    SoundInputAbort = 8,
    ItemAdded = 9,
    ItemRemoved = 10,
    Event = 11,
    SetCurrentVideoItem = 12,  // no event: the automation object's current item becomes `item`
};

struct AppEventQueueEntry {
    // Null texts stay null; others are copied. Throws std::bad_alloc when a copy cannot be made.
    AppEventQueueEntry(AppEventKind kind, const WCHAR* text1, const WCHAR* text2,
                       const WCHAR* text3, INT integer, UINT64 value64);
    AppEventQueueEntry(const AppEventQueueEntry&) = delete;
    AppEventQueueEntry& operator=(const AppEventQueueEntry&) = delete;
    ~AppEventQueueEntry();

    AppEventKind kind;
    INT integer = 0;
    UINT64 value64 = 0;
    BSTR text1 = nullptr;
    BSTR text2 = nullptr;
    BSTR text3 = nullptr;
    ComPtr<CVideoItem> item;  // kind SetCurrentVideoItem only
};

class AppEventQueue {
public:
    explicit AppEventQueue(CHaldorDlg* owner);
    AppEventQueue(const AppEventQueue&) = delete;
    AppEventQueue& operator=(const AppEventQueue&) = delete;
    ~AppEventQueue();

    // Where the page calls go; none while the shell page does not exist. Waits for a page call
    // in progress on another thread.
    void SetPageHost(ShellPageHost* host);
    // The window that gets the wake message; none while it does not exist. A new window has no
    // wake message waiting, so entries queued before it existed wake it at once.
    void SetWindow(HWND window);
    // The automation object whose clients get the events; null unregisters. Entries are queued
    // only while one is registered; see the ownership notes above.
    void RegisterAutomationObject(CHaldorProxy* proxy);
    // The registered automation object, null for none: the target of the events the dialog fires
    // at once rather than through the queue. For a dialog an automation object built it is that
    // object; for the main dialog, the object attached to it for the clients of the studio on
    // screen. UI thread.
    CHaldorProxy* RegisteredAutomationObject();

    // The posting operations: the page call first (texts escaped for single-quoted script
    // strings, a null text as the empty text), then the entry for the automation clients. All
    // answer S_OK.
    HRESULT PostAppOnEvent(const WCHAR* name, const WCHAR* argument1, const WCHAR* argument2);
    HRESULT PostShowSettings(const WCHAR* text);
    HRESULT PostNewFile(const WCHAR* fileText, INT flags, UINT64 duration, const WCHAR* text2);
    HRESULT PostLiveStreamSelected(const WCHAR* text);
    HRESULT PostBandwidthUsage(const WCHAR* a, const WCHAR* b, const WCHAR* c);
    HRESULT PostRTMPCmdRecv(const WCHAR* a, const WCHAR* b, const WCHAR* c);
    HRESULT PostSoundInputAbort(UINT code, const WCHAR* text);
    HRESULT NotifyItemAdded(const WCHAR* a, const WCHAR* b);
    HRESULT NotifyItemRemoved(const WCHAR* a);
    // Queues an entry without a page call (kinds FlashConfig and SetCurrentVideoItem); dropped
    // when no automation object is registered.
    void QueueEntry(std::unique_ptr<AppEventQueueEntry> entry);

    // Run on the UI thread for the wake message: fires every queued entry in posting order,
    // also those posted while it runs; drops them all when no automation object is registered,
    // also when it stops being registered in the middle.
    void Deliver();

    // False while the queue has no owner or no page host, or the host's page is not ready.
    bool IsPageAttached();
    HRESULT RunPageScript(const CString& script);

private:
    // Runs the script that `makeScript` formats, only when a page is attached.
    template <class MakeScript>
    void CallPage(MakeScript makeScript);
    // Appends an entry of these values while an automation object is registered.
    void Queue(AppEventKind kind, const WCHAR* text1, const WCHAR* text2, const WCHAR* text3,
               INT integer, UINT64 value64);
    // Appends `entry` and posts the wake message unless one is waiting. Under the queue lock,
    // while an automation object is registered.
    void AppendLocked(std::unique_ptr<AppEventQueueEntry> entry);
    void WakeLocked();
    HRESULT FireAutomationEvent(CHaldorProxy& proxy, const AppEventQueueEntry& entry);

    CHaldorDlg* const m_owner;

    CCritSec m_pageLock;  // guards the page host and is held by every page call
    ShellPageHost* m_pageHost = nullptr;

    CCritSec m_lock;  // guards everything below
    std::deque<std::unique_ptr<AppEventQueueEntry>> m_entries;
    CHaldorProxy* m_automationObject = nullptr;
    bool m_posted = false;  // a wake message is waiting or being handled
    HWND m_window = nullptr;
};
