// The send side of a framed pipe: messages taken off the send queue are written in batches.
// Small frames (length prefix and body) are copied one after another into a staging buffer and
// go out with one write; a large body is written from the message's own buffer, after the
// frames before it, and ends the batch. Each message is held until its frame has been written
// whole and handed back, or until the batch is given up.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "common/pipes/pipe_message.h"
#include "platform/com/com_ptr.h"

class PipeSendBatch {
public:
    // Bodies up to this size are copied; larger ones are written where they are.
    static constexpr UINT kCopiedBodyLimit = 16u << 10;
    static constexpr DWORD kStagingCapacity = 64u << 10;

    // False when out of memory.
    bool Init();

    // Adds the message's frame; false when the batch has no room left for it. Messages are added
    // before the batch's first write.
    bool Add(ComPtr<CJXPipesMsg> message);

    // The next bytes to write: empty once the whole batch is written.
    const BYTE* UnwrittenData() const;
    DWORD UnwrittenSize() const;
    // `bytes` of UnwrittenData have been written.
    void Written(DWORD bytes);

    bool IsEmpty() const { return m_messages.empty(); }
    bool IsWritten() const { return UnwrittenSize() == 0; }
    // The next message, in order, whose frame has been written whole and that has not been
    // handed back yet; null when there is none. Asked after every write, so that a message that
    // went out whole is known as sent even when the link fails right after.
    ComPtr<CJXPipesMsg> TakeWrittenWhole();
    // Moves the messages of which no byte has been written yet to the end of `out`, in order,
    // and starts a new batch (the others are released).
    void TakeUnstarted(std::deque<ComPtr<CJXPipesMsg>>* out);
    // Releases every message and starts a new batch.
    void Clear();

private:
    std::unique_ptr<BYTE[]> m_staging;
    DWORD m_stagingSize = 0;
    DWORD m_stagingWritten = 0;
    ComPtr<CJXPipesMsg> m_direct;  // the large body that ends the batch, if any
    DWORD m_directSize = 0;
    DWORD m_directWritten = 0;
    std::vector<ComPtr<CJXPipesMsg>> m_messages;
    std::vector<DWORD> m_frameStarts;  // where each message's frame begins in the staging buffer
    std::size_t m_handedBack = 0;      // messages given out by TakeWrittenWhole
};
