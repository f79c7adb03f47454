#include "common/pipes/pipe_send_queue.h"

#include <utility>

bool PipeSendQueue::TryPush(ComPtr<CJXPipesMsg> message) {
    const UINT64 size = message->GetTotalSize();
    if (m_messages.size() >= kMaxMessages || m_bytes + size > kMaxBytes) {
        return false;
    }
    m_messages.push_back({std::move(message), static_cast<UINT>(size)});
    m_bytes += size;
    return true;
}

ComPtr<CJXPipesMsg> PipeSendQueue::PopFront() {
    if (m_messages.empty()) {
        return nullptr;
    }
    Entry entry = std::move(m_messages.front());
    m_messages.pop_front();
    m_bytes -= entry.size;
    return std::move(entry.message);
}

void PipeSendQueue::TakeFront(std::size_t maxCount, std::deque<ComPtr<CJXPipesMsg>>* out) {
    for (; maxCount != 0 && !m_messages.empty(); --maxCount) {
        out->push_back(PopFront());
    }
}

void PipeSendQueue::ReturnToFront(std::deque<ComPtr<CJXPipesMsg>> messages) {
    while (!messages.empty()) {
        const UINT size = messages.back()->GetTotalSize();
        m_messages.push_front({std::move(messages.back()), size});
        m_bytes += size;
        messages.pop_back();
    }
}

void PipeSendQueue::Clear() {
    m_messages.clear();
    m_bytes = 0;
}
