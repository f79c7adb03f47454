#include "platform/text/format_buffer.h"

#include <algorithm>
#include <limits>
#include <new>

namespace text_format {

template <class Char>
void FormatBuffer<Char>::Grow(std::size_t extra) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max() / sizeof(Char);
    if (extra > kMax - m_size) {
        throw std::bad_alloc();
    }
    const std::size_t needed = m_size + extra;
    const std::size_t capacity = std::max(needed, m_capacity <= kMax / 2 ? m_capacity * 2 : kMax);
    auto heap = std::make_unique_for_overwrite<Char[]>(capacity);
    std::copy(m_data, m_data + m_size, heap.get());
    m_heap = std::move(heap);
    m_data = m_heap.get();
    m_capacity = capacity;
}

template class FormatBuffer<char>;
template class FormatBuffer<char16_t>;

}  // namespace text_format
