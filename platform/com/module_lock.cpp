#include "platform/com/module_lock.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<LONG> g_count{0};
std::mutex g_handlerLock;
std::function<void()> g_handler;

}  // namespace

LONG LockModule() {
    return ++g_count;
}

LONG UnlockModule() {
    const LONG count = --g_count;
    if (count == 0) {
        std::function<void()> handler;
        {
            std::lock_guard<std::mutex> hold(g_handlerLock);
            handler = g_handler;
        }
        if (handler) {
            handler();
        }
    }
    return count;
}

LONG ModuleLockCount() {
    return g_count.load();
}

void SetModuleReleasedHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> hold(g_handlerLock);
    g_handler = std::move(handler);
}
