// The messages a pipe connection has yet to write, oldest first, within fixed bounds: a peer
// that stops reading must not make the sender grow without limit, and a message refused for
// space is refused to its sender, never dropped unseen.
#pragma once

#include <cstddef>
#include <deque>

#include "common/pipes/pipe_message.h"
#include "platform/com/com_ptr.h"

class PipeSendQueue {
public:
    // Room for a few full-size video frames, and for bursts of small messages.
    static constexpr std::size_t kMaxMessages = 4096;
    static constexpr UINT64 kMaxBytes = 256ull << 20;

    // Appends the message unless that would pass either bound; false when refused.
    bool TryPush(ComPtr<CJXPipesMsg> message);
    // A message taken off the queue for writing. `filtered`: the connection's send filter has
    // already let it through, before a failed link gave it back unwritten; it is not asked again.
    struct Taken {
        ComPtr<CJXPipesMsg> message;
        bool filtered = false;
    };

    // Takes the oldest message off; null when the queue is empty.
    ComPtr<CJXPipesMsg> PopFront();
    // Moves up to `maxCount` of the oldest messages to the end of `out`, in order.
    void TakeFront(std::size_t maxCount, std::deque<Taken>* out);
    // Puts messages taken off but not written back in front of everything queued, in their
    // order, each with its mark. The bounds do not apply: the messages were let in before.
    void ReturnToFront(std::deque<Taken> messages);
    // Removes every message for which `remove(const CJXPipesMsg&)` is true, keeping the order of
    // the rest.
    template <class Predicate>
    void RemoveIf(Predicate remove) {
        for (auto it = m_messages.begin(); it != m_messages.end();) {
            if (remove(static_cast<const CJXPipesMsg&>(*it->message))) {
                m_bytes -= it->size;
                it = m_messages.erase(it);
            } else {
                ++it;
            }
        }
    }
    void Clear();

    std::size_t Count() const { return m_messages.size(); }
    // The sum of the queued bodies' sizes.
    UINT64 Bytes() const { return m_bytes; }

private:
    struct Entry {
        ComPtr<CJXPipesMsg> message;
        UINT size;  // as queued, so that the byte count stays right whatever the sender does
        bool filtered;
    };
    Entry PopEntry();
    std::deque<Entry> m_messages;
    UINT64 m_bytes = 0;
};
