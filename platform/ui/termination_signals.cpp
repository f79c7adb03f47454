#include "platform/ui/termination_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

#include "platform/base/hresult.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

namespace {

sigset_t TerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

void CloseMainWindow(HWND mainWindow) {
    if (!PostMessageW(mainWindow, WM_CLOSE, 0, 0)) {
        PostQuitMessage(0);
    }
}

void EndSession(HWND mainWindow) {
    haldor::ui::EndSessionOfTopLevelWindows(ENDSESSION_CLOSEAPP);
    CloseMainWindow(mainWindow);
}

}  // namespace

namespace haldor::ui {

void HandleTerminationSignals(ThreadQueue& queue) {
    if (queue.signalFd < 0) {
        return;
    }
    signalfd_siginfo info{};
    while (read(queue.signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGTERM) {
            EndSession(queue.signalWindow);
        } else if (info.ssi_signo == SIGINT) {
            CloseMainWindow(queue.signalWindow);
        }
    }
}

}  // namespace haldor::ui

void HoldTerminationSignals() {
    sigset_t signals = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

bool TakeHeldTerminationSignal() {
    const sigset_t signals = TerminationSignals();
    const timespec now{};
    return sigtimedwait(&signals, nullptr, &now) > 0;
}

BOOL WatchTerminationSignals(HWND mainWindow) {
    haldor::ui::ThreadQueue& queue = haldor::ui::CurrentQueue();
    sigset_t signals = TerminationSignals();
    if (mainWindow == nullptr) {
        if (queue.signalFd >= 0) {
            close(queue.signalFd);
            queue.signalFd = -1;
        }
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        return TRUE;
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (queue.signalFd < 0) {
        queue.signalFd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
        if (queue.signalFd < 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    queue.signalWindow = mainWindow;
    return TRUE;
}
