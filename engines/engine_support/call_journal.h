// The journal of calls an engine stand-in received: tests read back what the host asked for,
// in order. Thread-safe; entries are copied out so a reader never races the engine. It keeps the
// newest kCapacity calls, so an engine that runs for hours (a frame every 33 ms) holds bounded
// memory; tests read far fewer.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

struct JournalEntry {
    std::string object;     // the engine object's id or kind; empty for the engine itself
    std::string operation;  // the operation's name as the interface declares it
    std::string arguments;  // the arguments as text, in the engine's own short form
    HRESULT result = S_OK;

    bool operator==(const JournalEntry&) const = default;
};

class CallJournal {
public:
    static constexpr std::size_t kCapacity = 100000;

    void Record(std::string object, std::string operation, std::string arguments, HRESULT result);
    // A call whose arguments cost something to spell (calls made every frame): `spell` runs only
    // while the journal keeps what it is told.
    template <class Spell>
    void RecordSpelled(std::string_view object, std::string_view operation, Spell&& spell,
                       HRESULT result) {
        if (Keeps()) {
            Record(std::string(object), std::string(operation), spell(), result);
        }
    }

    // A journal keeps what it is told until told not to: nothing reads the journals of the
    // program's engines, which would otherwise grow and allocate with every frame.
    void SetKeeping(bool keeping) { keeping_.store(keeping, std::memory_order_relaxed); }
    bool Keeps() const { return keeping_.load(std::memory_order_relaxed); }

    std::vector<JournalEntry> Entries() const;
    // The entries of one operation, in order.
    std::vector<JournalEntry> EntriesOf(std::string_view operation) const;
    std::size_t CountOf(std::string_view operation) const;
    std::size_t Size() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::atomic<bool> keeping_{true};
    std::deque<JournalEntry> entries_;
};

// A text argument as the journal shows it: UTF-8, "(null)" for none.
std::string JournalText(const WCHAR* text);
