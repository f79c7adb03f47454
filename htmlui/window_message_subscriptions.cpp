#include "htmlui/window_message_subscriptions.h"

void WindowMessageSubscriptions::Subscribe(UINT message, const CString& frame) {
    CAutoLock lock(&m_lock);
    m_frames[message].insert(frame);
}

void WindowMessageSubscriptions::Unsubscribe(UINT message, const CString& frame) {
    CAutoLock lock(&m_lock);
    const auto found = m_frames.find(message);
    if (found == m_frames.end()) {
        return;
    }
    found->second.erase(frame);
    if (found->second.empty()) {
        m_frames.erase(found);
    }
}

std::vector<CString> WindowMessageSubscriptions::FramesFor(UINT message) const {
    CAutoLock lock(&m_lock);
    const auto found = m_frames.find(message);
    if (found == m_frames.end()) {
        return {};
    }
    return {found->second.begin(), found->second.end()};
}
