#include "app/audio_proxy_server.h"

#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

AudioProxyServer::~AudioProxyServer() {
    Stop();
}

void AudioProxyServer::Stop() noexcept {
    if (threadHandle != nullptr) {
        PostThreadMessageW(GetThreadId(threadHandle), WM_QUIT, 0, 0);
        CloseHandle(threadHandle);
        threadHandle = nullptr;
    }
    if (waitHandle != nullptr) {
        WaitForSingleObject(waitHandle, INFINITE);
        CloseHandle(waitHandle);
        waitHandle = nullptr;
    }
    for (HANDLE& handle : otherHandles) {
        if (handle != nullptr) {
            CloseHandle(handle);
            handle = nullptr;
        }
    }
    server.Reset();
}
