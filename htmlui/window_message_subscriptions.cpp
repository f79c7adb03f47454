#include "htmlui/window_message_subscriptions.h"

#include <iterator>

bool WindowMessageSubscriptions::Subscribe(UINT message, const CString& frame) {
    CAutoLock lock(&m_lock);
    const auto found = m_frames.find(message);
    if (found != m_frames.end() && found->second.count(frame) != 0) {
        return true;
    }
    if (m_count >= kMaxSubscriptions) {
        return false;
    }
    m_frames[message].insert(frame);
    ++m_count;
    return true;
}

bool WindowMessageSubscriptions::Unsubscribe(UINT message, const CString& frame) {
    CAutoLock lock(&m_lock);
    const auto found = m_frames.find(message);
    if (found == m_frames.end() || found->second.erase(frame) == 0) {
        return false;
    }
    --m_count;
    if (found->second.empty()) {
        m_frames.erase(found);
    }
    return true;
}

bool WindowMessageSubscriptions::UnsubscribeEverywhere(const CString& frame) {
    CAutoLock lock(&m_lock);
    bool removed = false;
    for (auto entry = m_frames.begin(); entry != m_frames.end();) {
        if (entry->second.erase(frame) != 0) {
            removed = true;
            --m_count;
        }
        entry = entry->second.empty() ? m_frames.erase(entry) : std::next(entry);
    }
    return removed;
}

std::vector<CString> WindowMessageSubscriptions::FramesFor(UINT message) const {
    CAutoLock lock(&m_lock);
    const auto found = m_frames.find(message);
    if (found == m_frames.end()) {
        return {};
    }
    return {found->second.begin(), found->second.end()};
}
