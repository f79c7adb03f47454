// The dialog's audio proxy server: the thread that serves the audio proxy channel to other
// processes, with the handles it was started with and its server object. The initialisation
// starts it; Stop ends it. A server never started holds nothing and Stop does nothing.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

struct AudioProxyServer {
    AudioProxyServer() = default;
    // Stops the server when it still runs.
    ~AudioProxyServer();
    AudioProxyServer(const AudioProxyServer&) = delete;
    AudioProxyServer& operator=(const AudioProxyServer&) = delete;

    // The thread's message loop is asked to quit and its handle closed; then the wait handle is
    // waited for without limit and closed, the other handles closed and the server released.
    // Every handle is none afterwards, so a second Stop does nothing.
    void Stop() noexcept;

    HANDLE waitHandle = nullptr;    // signalled once the server has let go of the channel
    HANDLE threadHandle = nullptr;  // the serving thread, whose message loop quits on WM_QUIT
    HANDLE otherHandles[3] = {};    // the channel's events and shared memory
    ComPtr<IUnknown> server;
};
