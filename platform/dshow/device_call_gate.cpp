#include "platform/dshow/device_call_gate.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

#include "platform/dshow/device_catalogue_testing.h"
#include "platform/kernel/threads.h"

namespace haldor::devices {
namespace {

using testing::Blocking;
using testing::DeviceCall;
using testing::ScriptedCall;

// A call waiting in a blocking script.
struct BlockedCall {
    DWORD threadId;
    Blocking blocking;
    bool cancelled = false;
};

struct GateState {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<DeviceCall> journal;
    std::vector<ScriptedCall> scripts;
    std::list<BlockedCall> blocked;
    int cancelRequests = 0;
    // Raised by a release; blocked calls compare it with the value they started with.
    unsigned releaseGeneration = 0;
};

GateState& TheGate() {
    static GateState* gate = new GateState;  // lives to the end of the process
    return *gate;
}

bool ScriptMatches(const ScriptedCall& script, const std::u16string& device, const char* operation,
                   const std::string& detail) {
    return (script.device.empty() || script.device == device) && script.operation == operation &&
           detail.compare(0, script.detailPrefix.size(), script.detailPrefix) == 0;
}

// The script that answers this call, used up by one when it has a count.
std::optional<ScriptedCall> TakeScript(GateState& gate, const std::u16string& device,
                                       const char* operation, const std::string& detail) {
    for (auto it = gate.scripts.begin(); it != gate.scripts.end(); ++it) {
        if (!ScriptMatches(*it, device, operation, detail)) {
            continue;
        }
        ScriptedCall taken = *it;
        if (it->times > 0 && --it->times == 0) {
            gate.scripts.erase(it);
        }
        return taken;
    }
    return std::nullopt;
}

// Waits as the script says; false when the wait ended by a cancel.
bool WaitAsScripted(GateState& gate, std::unique_lock<std::mutex>& held, Blocking blocking) {
    auto call =
        gate.blocked.insert(gate.blocked.end(), BlockedCall{GetCurrentThreadId(), blocking});
    const unsigned generation = gate.releaseGeneration;
    gate.changed.notify_all();
    gate.changed.wait(held, [&] {
        return gate.releaseGeneration != generation ||
               (blocking == Blocking::UntilCancelled && call->cancelled);
    });
    const bool cancelled = gate.releaseGeneration == generation;
    gate.blocked.erase(call);
    return !cancelled;
}

}  // namespace

HRESULT GateDeviceCall(const std::u16string& device, const char* operation,
                       const std::string& detail, Journaling journaling,
                       const std::function<HRESULT()>& perform) {
    GateState& gate = TheGate();
    std::optional<ScriptedCall> script;
    HRESULT result = S_OK;
    bool answered = false;
    {
        std::unique_lock held(gate.lock);
        script = TakeScript(gate, device, operation, detail);
        if (script && script->blocking != Blocking::None &&
            !WaitAsScripted(gate, held, script->blocking)) {
            result = HRESULT_FROM_WIN32(ERROR_OPERATION_ABORTED);
            answered = true;
        } else if (script && (script->blocking == Blocking::None || FAILED(script->result))) {
            result = script->result;
            answered = true;
        }
    }
    if (!answered) {
        result = perform();
    }
    if (journaling == Journaling::On) {
        std::lock_guard guard(gate.lock);
        gate.journal.push_back(DeviceCall{device, operation, detail, result});
    }
    return result;
}

namespace testing {

std::vector<DeviceCall> DeviceJournal() {
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    return gate.journal;
}

void ClearDeviceJournal() {
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    gate.journal.clear();
}

void ScriptDeviceCall(ScriptedCall script) {
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    gate.scripts.push_back(std::move(script));
}

int BlockedDeviceCallCount() {
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    return static_cast<int>(gate.blocked.size());
}

int CancelRequestCount() {
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    return gate.cancelRequests;
}

void ReleaseBlockedDeviceCalls() {
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    ++gate.releaseGeneration;
    gate.changed.notify_all();
}

void ResetDeviceCatalogue() {
    SetCatalogue({});
    GateState& gate = TheGate();
    std::lock_guard guard(gate.lock);
    gate.journal.clear();
    gate.scripts.clear();
    gate.cancelRequests = 0;
    ++gate.releaseGeneration;
    gate.changed.notify_all();
}

}  // namespace testing
}  // namespace haldor::devices

BOOL CancelSynchronousIo(HANDLE thread) {
    const DWORD threadId = GetThreadId(thread);
    if (threadId == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto& gate = haldor::devices::TheGate();
    std::lock_guard guard(gate.lock);
    bool found = false;
    for (auto& call : gate.blocked) {
        if (call.threadId == threadId) {
            call.cancelled = true;
            found = true;
        }
    }
    if (!found) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    ++gate.cancelRequests;
    gate.changed.notify_all();
    return TRUE;
}
