// The receive side of a framed pipe: bytes come in as the pipe delivers them, frames go out one
// by one. Reads fill the buffer as far as it goes, so many small frames arrive with one read;
// a frame's body is handed on where it lies, 2-byte aligned (its header text starts with it).
// The bytes come from another process: taking frames off costs time linear in their size, and
// the buffer is only as large as the frame in progress needs.
#pragma once

#include <memory>

#include "platform/base/types.h"

class PipeFrameReader {
public:
    enum class Next { kFrame, kNeedMore, kTooLong };

    // `initialCapacity` bytes to begin with. A frame longer than the buffer grows it to that
    // frame plus `slack`; once the frame in progress fits the initial capacity again, the buffer
    // goes back to it, so that one large frame does not hold its memory for the rest of the link.
    // False when out of memory.
    bool Reset(DWORD initialCapacity, DWORD slack, DWORD maxBody);

    // Takes the next complete frame off: its body and length, valid until the next call of
    // NextFrame or PrepareRead. kTooLong when its length prefix is above the maximum.
    Next NextFrame(const BYTE** body, UINT* length);

    // Where the next read goes and how much room it has (always some), making room for the
    // frame in progress first. False when that frame does not fit in memory.
    bool PrepareRead(BYTE** where, DWORD* room);
    // `bytes` more have been read into the room PrepareRead gave.
    void Received(DWORD bytes) { m_end += bytes; }

    DWORD Capacity() const { return m_capacity; }

private:
    DWORD Buffered() const { return m_end - m_begin; }
    // Moves the unread bytes to the start of a buffer of `capacity` bytes (a new one when it
    // differs from the current).
    bool MoveToFront(DWORD capacity);

    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_initialCapacity = 0;
    DWORD m_capacity = 0;
    DWORD m_slack = 0;
    DWORD m_maxBody = 0;
    DWORD m_begin = 0;  // the first byte not yet taken off
    DWORD m_end = 0;    // the end of what was read
};
