#include "common/pipes/pipe_send_batch.h"

#include <cstring>
#include <new>
#include <utility>

bool PipeSendBatch::Init() {
    m_staging.reset(new (std::nothrow) BYTE[kStagingCapacity]);
    Clear();
    return m_staging != nullptr;
}

bool PipeSendBatch::Add(ComPtr<CJXPipesMsg> message) {
    if (m_direct) {
        return false;
    }
    const UINT size = message->GetTotalSize();
    const bool copied = size <= kCopiedBodyLimit;
    const DWORD staged = kPipeFramePrefixBytes + (copied ? size : 0);
    if (m_stagingSize + staged > kStagingCapacity) {
        return false;
    }
    StoreLittleEndian32(m_staging.get() + m_stagingSize, size);
    if (copied && size != 0) {
        std::memcpy(m_staging.get() + m_stagingSize + kPipeFramePrefixBytes, message->GetBody(),
                    size);
    }
    m_frameStarts.push_back(m_stagingSize);
    m_stagingSize += staged;
    if (!copied) {
        m_direct = message;
        m_directSize = size;
    }
    m_messages.push_back(std::move(message));
    return true;
}

const BYTE* PipeSendBatch::UnwrittenData() const {
    if (m_stagingWritten < m_stagingSize) {
        return m_staging.get() + m_stagingWritten;
    }
    return m_direct ? m_direct->GetBody() + m_directWritten : nullptr;
}

DWORD PipeSendBatch::UnwrittenSize() const {
    if (m_stagingWritten < m_stagingSize) {
        return m_stagingSize - m_stagingWritten;
    }
    return m_directSize - m_directWritten;
}

void PipeSendBatch::Written(DWORD bytes) {
    // A write covers either the staged frames or the direct body, never both.
    if (m_stagingWritten < m_stagingSize) {
        m_stagingWritten += bytes;
    } else {
        m_directWritten += bytes;
    }
}

ComPtr<CJXPipesMsg> PipeSendBatch::TakeWrittenWhole() {
    if (m_handedBack == m_messages.size()) {
        return nullptr;
    }
    const std::size_t next = m_handedBack;
    // Frames lie back to back in the staging buffer; the direct body, when there is one, belongs
    // to the last message and is written after all of it.
    const bool last = next + 1 == m_messages.size();
    const DWORD stagedEnd = last ? m_stagingSize : m_frameStarts[next + 1];
    const bool whole =
        stagedEnd <= m_stagingWritten && (!last || !m_direct || m_directWritten == m_directSize);
    if (!whole) {
        return nullptr;
    }
    ++m_handedBack;
    return std::move(m_messages[next]);
}

void PipeSendBatch::TakeUnstarted(std::deque<ComPtr<CJXPipesMsg>>* out) {
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        if (m_frameStarts[i] >= m_stagingWritten) {
            out->push_back(std::move(m_messages[i]));
        }
    }
    Clear();
}

void PipeSendBatch::Clear() {
    m_stagingSize = 0;
    m_stagingWritten = 0;
    m_direct = nullptr;
    m_directSize = 0;
    m_directWritten = 0;
    m_messages.clear();
    m_frameStarts.clear();
    m_handedBack = 0;
}
