#include "app/mta_worker_call.h"

#include "common/threads/worker_thread.h"
#include "platform/com/com_init.h"

namespace haldor::app {
namespace {

// A worker whose body is the work itself: it runs once and ends.
class OneCallWorker final : public CAMThread2 {
public:
    explicit OneCallWorker(const std::function<HRESULT()>& work)
        : CAMThread2(1, COINIT_MULTITHREADED), m_work(work) {}
    ~OneCallWorker() override { Stop(0); }

    DWORD ThreadProc() override {
        m_result = m_work();
        return 0;
    }

    HRESULT Result() const { return m_result; }

private:
    const std::function<HRESULT()>& m_work;
    HRESULT m_result = E_FAIL;
};

}  // namespace

HRESULT RunOnMultithreadedWorker(const std::function<HRESULT()>& work) {
    OneCallWorker worker(work);
    if (!worker.Start()) {
        return E_FAIL;
    }
    worker.Stop(0);
    return worker.Result();
}

}  // namespace haldor::app
