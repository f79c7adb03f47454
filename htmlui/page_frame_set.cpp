#include "htmlui/page_frame_set.h"

void PageFrameSet::Add(const CString& frame) {
    CAutoLock lock(&m_lock);
    m_frames.insert(frame);
}

void PageFrameSet::Remove(const CString& frame) {
    CAutoLock lock(&m_lock);
    m_frames.erase(frame);
}

std::vector<CString> PageFrameSet::Frames() const {
    CAutoLock lock(&m_lock);
    return {m_frames.begin(), m_frames.end()};
}
