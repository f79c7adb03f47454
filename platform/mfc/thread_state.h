// What MFC-lite keeps per thread: the handle maps of windows, menus and device contexts, the
// window being created and the message being handled. Windows belong to the thread that made
// them, so their C++ objects are found through that thread's map only. Internal.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/hooks.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_classes.h"

class CWnd;
class CMenu;
class CDC;

namespace haldor::mfc {

struct ThreadState {
    ThreadState();
    ~ThreadState();

    // Objects that own their handle (Attach, Create, SubclassWindow).
    std::unordered_map<HWND, CWnd*> permanentWindows;
    // Objects made by FromHandle for handles nobody attached; they live until the next idle
    // time (DeleteTemporaries) and never destroy their handle.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporaryWindows;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporaryMenus;
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporaryDcs;
    // The object whose window CreateEx is making: the creation hook binds it to the new window
    // before the window's first message.
    CWnd* windowInCreation = nullptr;
    // The thread's WH_CBT hook that does the binding, installed while CreateEx runs.
    HHOOK creationHook = nullptr;
    // The message the innermost window procedure is handling (CWnd::Default).
    MSG currentMessage{};
};

ThreadState& CurrentThreadState();

// Deletes the temporary objects of the calling thread after taking their handles away.
void DeleteTemporaries();

}  // namespace haldor::mfc
