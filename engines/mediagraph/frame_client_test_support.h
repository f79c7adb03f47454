// A client of a frame target (frame_server_backend.h) for tests: it connects to the target's
// pipe and keeps the pictures it receives, with the fields of their headers. Test code only.
#pragma once

#include <mutex>
#include <vector>

#include "common/pipes/pipe_connection.h"
#include "common/settings/kv_node.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/named_pipes.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace haldor::mediagraph::testing {

// The platform's pipe completion thread starts with the first pipe operation that waits and
// runs until the process ends; tests that count threads start it before they count.
inline void StartPipeCompletionThread() {
    HANDLE instance = CreateNamedPipeW(
        u"\\\\.\\pipe\\frame-client-warm-up", PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
    if (instance == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED waiting{};
    waiting.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ConnectNamedPipe(instance, &waiting) && GetLastError() == ERROR_IO_PENDING) {
        CancelIo(instance);
        WaitForSingleObject(waiting.hEvent, INFINITE);
    }
    CloseHandle(waiting.hEvent);
    CloseHandle(instance);
}

struct ReceivedFrame {
    INT number = 0;
    INT width = 0;
    INT height = 0;
    INT stride = 0;
    CString subtype;
    std::vector<BYTE> bytes;
};

class FrameClient : public CJXPipesConn {
public:
    FrameClient() : CJXPipesConn(0) {}
    ~FrameClient() override { Disconnect(0); }

    // Connects to `pipeName` once the target serves it; false when it never did in time.
    bool ConnectTo(const std::u16string& pipeName) {
        return haldor::testing::WaitUntil([&] {
            WaitNamedPipeW(pipeName.c_str(), 20);
            return SUCCEEDED(Connect(pipeName.c_str(), 100, 0));
        });
    }

    HRESULT OnMessage(const WCHAR* header, const BYTE* payload, UINT length) override {
        KvNode node;
        if (FAILED(node.Parse(CString(header))) || node.name != u"frame") {
            return S_OK;
        }
        ReceivedFrame frame;
        node.GetInt(nullptr, frame.number);
        node.GetInt(u"width", frame.width);
        node.GetInt(u"height", frame.height);
        node.GetInt(u"stride", frame.stride);
        node.GetString(u"subtype", frame.subtype, u"");
        if (payload != nullptr) {
            frame.bytes.assign(payload, payload + length);
        }
        std::lock_guard lock(m_lock);
        m_frames.push_back(std::move(frame));
        return S_OK;
    }

    bool WaitForFrames(std::size_t count) {
        return haldor::testing::WaitUntil([&] { return Frames().size() >= count; });
    }

    std::vector<ReceivedFrame> Frames() {
        std::lock_guard lock(m_lock);
        return m_frames;
    }

private:
    std::mutex m_lock;
    std::vector<ReceivedFrame> m_frames;  // under the lock
};

}  // namespace haldor::mediagraph::testing
