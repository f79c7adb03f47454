// SIGTERM and SIGINT as window messages, so that the message loop ends the program the way a
// log-off or a closed window would.
//
// SIGTERM sends WM_QUERYENDSESSION and then WM_ENDSESSION (wParam TRUE when every window
// agreed) to every top-level window, and posts WM_CLOSE to the main window; SIGINT only posts
// the WM_CLOSE. When the main window is gone, WM_QUIT is posted instead, so the loop still ends.
// The signals are read through a signalfd in the watching thread's message waits.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/session_end.h"
#include "platform/ui/ui_messages.h"

// Starts turning the signals into messages for `mainWindow`, handled on the calling thread while
// it retrieves or waits for messages. It blocks both signals in the calling thread; threads it
// starts afterwards inherit that, so call it before starting others. A null window stops
// watching and unblocks them. FALSE when the signal descriptor cannot be made.
BOOL WatchTerminationSignals(HWND mainWindow);
// Blocks both signals in the calling thread, and so in the threads it starts afterwards, without
// watching them yet: a program calls it first, before its start-up starts threads, and names the
// window with WatchTerminationSignals once it exists. A signal that comes in between waits.
void HoldTerminationSignals();
// For a program without windows: whether SIGTERM or SIGINT came since the calling thread held
// them (HoldTerminationSignals), taking it. It does not wait.
bool TakeHeldTerminationSignal();
