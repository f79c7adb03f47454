#include "app/mta_worker_call.h"

#include <atomic>
#include <memory>

#include "platform/com/com_init.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"

namespace haldor::app {
namespace {

// Shared by the caller and the worker thread, so that either may be the last to let go.
struct MultithreadedCall {
    std::function<HRESULT()> work;
    std::atomic<HRESULT> result{E_FAIL};
};

DWORD RunMultithreadedCall(LPVOID parameter) {
    const std::unique_ptr<std::shared_ptr<MultithreadedCall>> handed(
        static_cast<std::shared_ptr<MultithreadedCall>*>(parameter));
    const std::shared_ptr<MultithreadedCall> call = *handed;
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    call->result.store(FAILED(entered) ? entered : call->work(), std::memory_order_release);
    if (SUCCEEDED(entered)) {
        CoUninitialize();
    }
    return 0;
}

}  // namespace

HRESULT RunOnMultithreadedWorker(const std::function<HRESULT()>& work) {
    return RunOnMultithreadedWorkerWithin(work, INFINITE);
}

HRESULT RunOnMultithreadedWorkerWithin(std::function<HRESULT()> work, DWORD milliseconds) {
    auto call = std::make_shared<MultithreadedCall>();
    call->work = std::move(work);
    auto* handed = new std::shared_ptr<MultithreadedCall>(call);
    HANDLE thread = CreateThread(nullptr, 0, RunMultithreadedCall, handed, 0, nullptr);
    if (thread == nullptr) {
        delete handed;
        return E_FAIL;
    }
    const DWORD waited = WaitForSingleObject(thread, milliseconds);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) {
        return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    }
    return call->result.load(std::memory_order_acquire);
}

}  // namespace haldor::app
