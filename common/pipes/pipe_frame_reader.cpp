#include "common/pipes/pipe_frame_reader.h"

#include <cstring>
#include <new>

#include "common/pipes/pipe_message.h"

bool PipeFrameReader::Reset(DWORD initialCapacity, DWORD slack, DWORD maxBody) {
    m_initialCapacity = initialCapacity;
    m_slack = slack;
    m_maxBody = maxBody;
    m_begin = 0;
    m_end = 0;
    m_buffer.reset(new (std::nothrow) BYTE[initialCapacity]);
    m_capacity = m_buffer ? initialCapacity : 0;
    return m_buffer != nullptr;
}

bool PipeFrameReader::MoveToFront(DWORD capacity) {
    const DWORD buffered = Buffered();
    if (capacity != m_capacity) {
        std::unique_ptr<BYTE[]> replacement(new (std::nothrow) BYTE[capacity]);
        if (!replacement) {
            return false;
        }
        if (buffered != 0) {
            std::memcpy(replacement.get(), m_buffer.get() + m_begin, buffered);
        }
        m_buffer = std::move(replacement);
        m_capacity = capacity;
    } else if (buffered != 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, buffered);
    }
    m_begin = 0;
    m_end = buffered;
    return true;
}

PipeFrameReader::Next PipeFrameReader::NextFrame(const BYTE** body, UINT* length) {
    if (Buffered() < kPipeFramePrefixBytes) {
        return Next::kNeedMore;
    }
    const DWORD bodyLength = LoadLittleEndian32(m_buffer.get() + m_begin);
    if (bodyLength > m_maxBody) {
        return Next::kTooLong;
    }
    if (Buffered() - kPipeFramePrefixBytes < bodyLength) {
        return Next::kNeedMore;
    }
    BYTE* start = m_buffer.get() + m_begin + kPipeFramePrefixBytes;
    // The buffer itself is aligned. The body of a frame that follows an odd-sized one moves one
    // byte down, over the last byte of its own length prefix, which has been read: only this
    // frame's bytes move, never the rest of what is buffered.
    if ((m_begin & 1) != 0) {
        std::memmove(start - 1, start, bodyLength);
        --start;
    }
    *body = start;
    *length = bodyLength;
    m_begin += kPipeFramePrefixBytes + bodyLength;
    return Next::kFrame;
}

bool PipeFrameReader::PrepareRead(BYTE** where, DWORD* room) {
    if (m_begin == m_end) {
        m_begin = 0;
        m_end = 0;
    }
    // NextFrame has refused a length above the maximum, so this cannot overflow.
    const DWORD needed = Buffered() < kPipeFramePrefixBytes
                             ? kPipeFramePrefixBytes
                             : kPipeFramePrefixBytes + LoadLittleEndian32(m_buffer.get() + m_begin);
    if (needed > m_capacity) {
        if (!MoveToFront(needed + m_slack)) {
            return false;
        }
    } else if (needed <= m_initialCapacity && m_capacity > m_initialCapacity) {
        // Giving the memory of a large frame back is not worth failing the link for: without the
        // smaller buffer the larger one serves on.
        if (!MoveToFront(m_initialCapacity)) {
            MoveToFront(m_capacity);
        }
    } else if (m_begin + needed > m_capacity) {
        MoveToFront(m_capacity);
    }
    *where = m_buffer.get() + m_end;
    *room = m_capacity - m_end;
    return true;
}
