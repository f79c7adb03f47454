#include "control/plugins/plugin_call_gate.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// What every gate shares: which gate each waiting thread waits for.
struct PluginCallGates {
    std::mutex lock;
    std::condition_variable changed;
    std::map<std::thread::id, const PluginCallGate*> waitingFor;  // under the lock
};

PluginCallGates& Gates() {
    // Never destroyed: contexts may call their plug-ins while the process exits.
    static PluginCallGates* gates = new PluginCallGates;
    return *gates;
}

}  // namespace

bool PluginCallGate::Enter() {
    PluginCallGates& gates = Gates();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(gates.lock);
    if (m_depth != 0 && m_owner == self) {
        ++m_depth;
        return true;
    }
    while (m_depth != 0) {
        if (WaitWouldCloseACircle(self)) {
            gates.waitingFor.erase(self);
            return false;
        }
        gates.waitingFor[self] = this;
        ++m_waiting;
        gates.changed.wait(lock);
        --m_waiting;
    }
    gates.waitingFor.erase(self);
    m_owner = self;
    m_depth = 1;
    return true;
}

void PluginCallGate::Leave() {
    PluginCallGates& gates = Gates();
    {
        std::lock_guard lock(gates.lock);
        if (m_depth == 0 || m_owner != std::this_thread::get_id() || --m_depth != 0) {
            return;
        }
        m_owner = std::thread::id();
    }
    gates.changed.notify_all();
}

std::size_t PluginCallGate::Waiting() const {
    std::lock_guard lock(Gates().lock);
    return m_waiting;
}

// Under the shared lock: follows the owner of this gate to the gate it waits for, and on, until
// a thread that does not wait (no circle) or this thread (a circle). Each step visits another
// waiting thread, so the walk ends within as many steps as threads wait.
bool PluginCallGate::WaitWouldCloseACircle(std::thread::id self) const {
    const PluginCallGates& gates = Gates();
    std::thread::id holder = m_owner;
    for (std::size_t steps = 0; steps <= gates.waitingFor.size(); ++steps) {
        if (holder == self) {
            return true;
        }
        const auto waits = gates.waitingFor.find(holder);
        if (waits == gates.waitingFor.end() || waits->second->m_depth == 0) {
            return false;
        }
        holder = waits->second->m_owner;
    }
    return false;
}
