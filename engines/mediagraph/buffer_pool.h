// Buffers a writer hands from the thread that fills them to the thread that writes them and
// back, so that a running recording allocates nothing per frame. At most `limit` buffers are
// kept; more than that are freed when they come back.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace haldor::mediagraph {

enum class BufferSizes {
    // Every buffer of one size (pictures): a buffer serves that size only, and asking for
    // another size releases the buffers of the old one.
    kFixed,
    // Sizes that vary from buffer to buffer (sound blocks, which follow the ticks of the
    // graph's clock): any buffer with room serves, and a new one gets half as much room again.
    kVarying,
};

template <class Element>
class BufferPool {
public:
    BufferPool(std::size_t limit, BufferSizes sizes) : m_limit(limit), m_sizes(sizes) {
        m_free.reserve(limit);
    }

    // A buffer of `count` elements, contents undefined (a new one is zeroed).
    std::vector<Element> Take(std::size_t count) {
        std::vector<Element> buffer;
        {
            std::lock_guard lock(m_lock);
            for (std::size_t index = m_free.size(); index-- > 0;) {
                if (Serves(m_free[index], count)) {
                    buffer = std::move(m_free[index]);
                    m_free[index] = std::move(m_free.back());
                    m_free.pop_back();
                    break;
                }
            }
            if (buffer.capacity() == 0) {
                // What is kept is of an old size, or too small for the sizes now asked.
                m_free.clear();
            }
        }
        if (buffer.capacity() == 0 && m_sizes == BufferSizes::kVarying) {
            buffer.reserve(count + count / 2);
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
    bool Serves(const std::vector<Element>& buffer, std::size_t count) const {
        return m_sizes == BufferSizes::kFixed ? buffer.size() == count : buffer.capacity() >= count;
    }

    const std::size_t m_limit;
    const BufferSizes m_sizes;
    mutable std::mutex m_lock;
    std::vector<std::vector<Element>> m_free;
};

}  // namespace haldor::mediagraph
