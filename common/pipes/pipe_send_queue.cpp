#include "common/pipes/pipe_send_queue.h"

#include <utility>

bool PipeSendQueue::TryPush(ComPtr<CJXPipesMsg> message) {
    const UINT64 size = message->GetTotalSize();
    if (m_messages.size() >= kMaxMessages || m_bytes + size > kMaxBytes) {
        return false;
    }
    m_messages.push_back({std::move(message), static_cast<UINT>(size), false});
    m_bytes += size;
    return true;
}

PipeSendQueue::Entry PipeSendQueue::PopEntry() {
    Entry entry = std::move(m_messages.front());
    m_messages.pop_front();
    m_bytes -= entry.size;
    return entry;
}

ComPtr<CJXPipesMsg> PipeSendQueue::PopFront() {
    if (m_messages.empty()) {
        return nullptr;
    }
    return PopEntry().message;
}

void PipeSendQueue::TakeFront(std::size_t maxCount, std::deque<Taken>* out) {
    for (; maxCount != 0 && !m_messages.empty(); --maxCount) {
        Entry entry = PopEntry();
        out->push_back({std::move(entry.message), entry.filtered});
    }
}

void PipeSendQueue::ReturnToFront(std::deque<Taken> messages) {
    while (!messages.empty()) {
        Taken& taken = messages.back();
        const UINT size = taken.message->GetTotalSize();
        m_messages.push_front({std::move(taken.message), size, taken.filtered});
        m_bytes += size;
        messages.pop_back();
    }
}

void PipeSendQueue::Clear() {
    m_messages.clear();
    m_bytes = 0;
}
