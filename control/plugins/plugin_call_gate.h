// The gate a script context's calls into its plug-ins pass one at a time (plug-ins rely on it).
// A thread inside enters again at will. A thread that would have to wait for one that waits,
// directly or through other gates, for a gate this thread is inside would wait for ever: two
// contexts whose plug-ins call each other from two threads. Such an entry is refused instead.
#pragma once

#include <cstddef>
#include <thread>

class PluginCallGate {
public:
    PluginCallGate() = default;
    PluginCallGate(const PluginCallGate&) = delete;
    PluginCallGate& operator=(const PluginCallGate&) = delete;

    // Enters, waiting while another thread is inside. False, without entering, when that wait
    // would close a circle of waiting threads.
    bool Enter();
    // Each successful Enter is matched by one Leave on the same thread.
    void Leave();
    // Threads waiting to enter; for tests.
    std::size_t Waiting() const;

private:
    bool WaitWouldCloseACircle(std::thread::id self) const;

    std::thread::id m_owner;  // under the gates' shared lock
    unsigned m_depth = 0;     // under the gates' shared lock
    std::size_t m_waiting = 0;
};

// Holds a gate for its own lifetime when it could enter it.
class PluginCallGateEntry {
public:
    explicit PluginCallGateEntry(PluginCallGate& gate) : m_gate(gate), m_entered(gate.Enter()) {}
    ~PluginCallGateEntry() {
        if (m_entered) {
            m_gate.Leave();
        }
    }
    PluginCallGateEntry(const PluginCallGateEntry&) = delete;
    PluginCallGateEntry& operator=(const PluginCallGateEntry&) = delete;

    bool Entered() const { return m_entered; }

private:
    PluginCallGate& m_gate;
    const bool m_entered;
};
