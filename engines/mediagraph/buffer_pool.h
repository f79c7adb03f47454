// Buffers a writer hands from the thread that fills them to the thread that writes them and
// back, so that a running recording allocates nothing per frame. Buffers of another size than
// the one asked for are released: after a size change the pool holds only buffers of the new
// size. At most `limit` buffers are kept; more than that are freed when they come back.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace haldor::mediagraph {

template <class Element>
class BufferPool {
public:
    explicit BufferPool(std::size_t limit) : m_limit(limit) { m_free.reserve(limit); }

    // A buffer of `count` elements, contents undefined (a new one is zeroed). Kept buffers of
    // room for `count` but not more than twice that are used; smaller or much larger ones are
    // of an old size and go.
    std::vector<Element> Take(std::size_t count) {
        std::vector<Element> buffer;
        {
            std::lock_guard lock(m_lock);
            for (std::size_t index = m_free.size(); index-- > 0;) {
                const std::size_t capacity = m_free[index].capacity();
                if (capacity >= count && capacity / 2 <= count) {
                    buffer = std::move(m_free[index]);
                    m_free[index] = std::move(m_free.back());
                    m_free.pop_back();
                    break;
                }
            }
            if (buffer.capacity() == 0) {
                m_free.clear();
            }
        }
        buffer.resize(count);
        return buffer;
    }

    // Takes a buffer back for a later Take.
    void Give(std::vector<Element>&& buffer) {
        if (buffer.capacity() == 0) {
            return;
        }
        std::vector<Element> released;
        std::lock_guard lock(m_lock);
        if (m_free.size() < m_limit) {
            m_free.push_back(std::move(buffer));
        } else {
            released = std::move(buffer);  // freed after the lock
        }
    }

    std::size_t Kept() const {
        std::lock_guard lock(m_lock);
        return m_free.size();
    }

private:
    const std::size_t m_limit;
    mutable std::mutex m_lock;
    std::vector<std::vector<Element>> m_free;
};

}  // namespace haldor::mediagraph
