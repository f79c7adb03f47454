#include "engines/mediagraph/graph_worker.h"

#include "platform/base/hresult.h"
#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"

namespace haldor::mediagraph {
namespace {

constexpr LONG kEndCommand = 1;

}  // namespace

GraphWorker::GraphWorker(std::function<DWORD()> tick)
    : CAMThread2(0, 0),
      m_tick(std::move(tick)),
      m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

GraphWorker::~GraphWorker() {
    Shutdown();
    CloseHandle(m_wake);
}

void GraphWorker::Wake() {
    Start();
    SetEvent(m_wake);
}

void GraphWorker::Shutdown() {
    if (CAMThread2::IsRunning()) {
        CallCommand(kEndCommand);
    }
    Stop(0);
}

DWORD GraphWorker::ThreadProc() {
    for (;;) {
        DWORD waitMs = m_tick();
        HANDLE handles[] = {m_commandEvent, m_wake};
        DWORD woken = WaitForMultipleObjects(2, handles, FALSE, waitMs);
        LONG command = 0;
        if (woken == WAIT_OBJECT_0 && PeekCommand(&command)) {
            ReplyCommand(S_OK);
            if (command == kEndCommand) {
                return 0;
            }
        }
    }
}

}  // namespace haldor::mediagraph
