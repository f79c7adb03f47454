#include "devices/camera_control_thread.h"

#include <memory>
#include <mutex>
#include <vector>

#include "common/threads/worker_thread.h"
#include "platform/clock/clock.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_call_gate.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/text/number_parse.h"

namespace camera_control_thread {

// COM initialisation in the multithreaded apartment without OLE1 DDE (COINIT_DISABLE_OLE1DDE).
constexpr DWORD kWorkerApartmentFlags = 4;
constexpr HRESULT kNotAnswered = MakeHresult(0x80010002);  // RPC_E_CALL_CANCELED

// Ends the worker by its stop event; the base class only knows how to wait for it.
class CCameraControlThreadBase : public CAMThread2 {
public:
    CCameraControlThreadBase() : CAMThread2(1, kWorkerApartmentFlags) {}
    ~CCameraControlThreadBase() override;

    // The three events and the thread; the Win32 error as an HRESULT when one cannot be made.
    HRESULT Create();
    // Hands one Set to the worker and waits for its answer within the bound: false when the
    // worker was not done by then (it is then to be abandoned).
    bool Request(long property, long value, long flags);
    // Asks the worker to end without waiting for it.
    void AskToEnd() { SetEvent(m_stopEvent); }
    // Whether the worker thread has ended.
    bool Ended() { return !IsRunning(); }

protected:
    virtual HRESULT SetControl(long property, long value, long flags) = 0;

private:
    DWORD ThreadProc() override;

    HANDLE m_requestEvent = nullptr;  // auto reset
    HANDLE m_answerEvent = nullptr;   // auto reset
    HANDLE m_stopEvent = nullptr;     // auto reset
    // The current request; written by the caller only before it sets the request event, read by
    // the worker only after it.
    long m_property = 0;
    long m_value = 0;
    long m_flags = 0;
    HRESULT m_result = kNotAnswered;
};

template <class Control>
class CCameraControlThread final : public CCameraControlThreadBase {
public:
    explicit CCameraControlThread(Control* control) : m_control(control) {}
    // The worker's thread must end before the control it calls goes.
    ~CCameraControlThread() override { Stop(0); }

private:
    HRESULT SetControl(long property, long value, long flags) override {
        return m_control->Set(property, value, flags);
    }

    ComPtr<Control> m_control;
};

CCameraControlThreadBase::~CCameraControlThreadBase() {
    for (HANDLE event : {m_requestEvent, m_answerEvent, m_stopEvent}) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
}

HRESULT CCameraControlThreadBase::Create() {
    m_requestEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_answerEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_stopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_result = kNotAnswered;
    if (m_requestEvent == nullptr || m_answerEvent == nullptr || m_stopEvent == nullptr ||
        !Start()) {
        return HRESULT_FROM_WIN32(GetLastError() != 0 ? GetLastError() : ERROR_OUTOFMEMORY);
    }
    return S_OK;
}

bool CCameraControlThreadBase::Request(long property, long value, long flags) {
    HANDLE thread = m_thread.load();
    if (thread == nullptr) {
        return true;
    }
    m_property = property;
    m_value = value;
    m_flags = flags;
    m_result = kNotAnswered;
    ResetEvent(m_answerEvent);
    SetEvent(m_requestEvent);
    const HANDLE handles[] = {thread, m_answerEvent};
    const ULONGLONG start = GetTickCount64();
    DWORD wait = WaitForMultipleObjects(2, handles, FALSE, haldor::camera_control::kFirstWaitMs);
    while (wait == WAIT_TIMEOUT) {
        if (GetTickCount64() - start >= haldor::camera_control::kAbandonAfterMs) {
            return false;
        }
        CancelSynchronousIo(thread);
        wait = WaitForMultipleObjects(2, handles, FALSE, haldor::camera_control::kCancelIntervalMs);
    }
    if (wait == WAIT_OBJECT_0) {
        ResetEvent(m_requestEvent);
    }
    return true;
}

DWORD CCameraControlThreadBase::ThreadProc() {
    const HANDLE handles[] = {m_stopEvent, m_requestEvent};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        m_result = SetControl(m_property, m_value, m_flags);
        SetEvent(m_answerEvent);
    }
    return 0;
}

// Workers whose Set outlived the bound. They are never waited for: a driver may never return.
struct AbandonedWorkers {
    std::mutex lock;
    std::vector<std::unique_ptr<CCameraControlThreadBase>> workers;
};

AbandonedWorkers& TheAbandonedWorkers() {
    static auto* abandoned = new AbandonedWorkers;  // lives to the end of the process
    return *abandoned;
}

void DestroyEndedAbandonedWorkers() {
    std::vector<std::unique_ptr<CCameraControlThreadBase>> ended;
    {
        AbandonedWorkers& abandoned = TheAbandonedWorkers();
        std::lock_guard guard(abandoned.lock);
        auto& workers = abandoned.workers;
        for (auto it = workers.begin(); it != workers.end();) {
            if ((*it)->Ended()) {
                ended.push_back(std::move(*it));
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroyed outside the lock: their destructors release the device interfaces.
}

template <class Control>
HRESULT ApplyControls(Control* control, const WCHAR* settings) {
    if (control == nullptr || settings == nullptr) {
        return E_POINTER;
    }
    DestroyEndedAbandonedWorkers();
    std::unique_ptr<CCameraControlThread<Control>> worker;
    HRESULT result = S_OK;
    const std::u16string_view text(settings);
    size_t entryStart = 0;
    while (entryStart <= text.size()) {
        const size_t entryEnd = std::min(text.find(u';', entryStart), text.size());
        const std::u16string_view entry = text.substr(entryStart, entryEnd - entryStart);
        entryStart = entryEnd + 1;
        long fields[3] = {};
        size_t count = 0;
        size_t fieldStart = 0;
        while (count < 3 && fieldStart <= entry.size()) {
            const size_t fieldEnd = std::min(entry.find(u',', fieldStart), entry.size());
            fields[count++] = ParseLong(entry.substr(fieldStart, fieldEnd - fieldStart), 10);
            fieldStart = fieldEnd + 1;
        }
        if (count < 3) {
            continue;
        }
        if (!worker) {
            worker = std::make_unique<CCameraControlThread<Control>>(control);
            if (const HRESULT hr = worker->Create(); FAILED(hr)) {
                return hr;
            }
        }
        if (!worker->Request(fields[0], fields[1], fields[2])) {
            // The driver is stuck in this Set: the rest would wait as long.
            worker->AskToEnd();
            AbandonedWorkers& abandoned = TheAbandonedWorkers();
            std::lock_guard guard(abandoned.lock);
            abandoned.workers.push_back(std::move(worker));
            result = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
            break;
        }
    }
    if (worker) {
        worker->AskToEnd();
    }
    return result;
}

}  // namespace camera_control_thread

HRESULT ApplyCameraControls(IAMCameraControl* control, const WCHAR* settings) {
    return camera_control_thread::ApplyControls(control, settings);
}

HRESULT ApplyVideoProcAmpControls(IAMVideoProcAmp* control, const WCHAR* settings) {
    return camera_control_thread::ApplyControls(control, settings);
}

namespace haldor::camera_control {

size_t AbandonedWorkerCount() {
    camera_control_thread::DestroyEndedAbandonedWorkers();
    camera_control_thread::AbandonedWorkers& abandoned =
        camera_control_thread::TheAbandonedWorkers();
    std::lock_guard guard(abandoned.lock);
    return abandoned.workers.size();
}

}  // namespace haldor::camera_control
