// The growable output of the format engine: a stack buffer that moves to the heap only when a
// result outgrows it, so the usual short numbers and lines cost no allocation before the result
// itself is stored.
#pragma once

#include <cstddef>
#include <memory>

namespace text_format {

template <class Char>
class FormatBuffer {
public:
    FormatBuffer() = default;
    FormatBuffer(const FormatBuffer&) = delete;
    FormatBuffer& operator=(const FormatBuffer&) = delete;

    void Append(const Char* text, std::size_t count) {
        Reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_data[m_size + i] = text[i];
        }
        m_size += count;
    }
    void AppendFill(Char ch, std::size_t count) {
        Reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_data[m_size + i] = ch;
        }
        m_size += count;
    }
    // Widens ASCII (digits, signs, "(null)") into the buffer's character type.
    void AppendAscii(const char* text, std::size_t count) {
        Reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            m_data[m_size + i] = static_cast<Char>(static_cast<unsigned char>(text[i]));
        }
        m_size += count;
    }

    const Char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void Reserve(std::size_t extra) {
        if (extra > m_capacity - m_size) {
            Grow(extra);
        }
    }
    void Grow(std::size_t extra);

    static constexpr std::size_t kInlineCapacity = 256;
    Char m_inline[kInlineCapacity];
    std::unique_ptr<Char[]> m_heap;
    Char* m_data = m_inline;
    std::size_t m_size = 0;
    std::size_t m_capacity = kInlineCapacity;
};

extern template class FormatBuffer<char>;
extern template class FormatBuffer<char16_t>;

}  // namespace text_format
