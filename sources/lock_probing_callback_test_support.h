// A duplication callback that tells whether it was called while the caller held a lock.
#pragma once

#include <thread>

#include "platform/com/com_object.h"
#include "platform/kernel/critical_section.h"
#include "sources/video_source.h"

namespace haldor::testing {

// Runs `probe` on another thread: whether that thread could take the render lock, that is,
// whether the caller holds it.
class LockProbingCallback : public ComObject<IVideoSourceDuplicationCB> {
public:
    explicit LockProbingCallback(CCritSec& lock) : m_lock(lock) {}
    HRESULT OnSourceDuplicated(const CString&, CVideoSource*) override {
        std::thread probe([this] {
            if (m_lock.TryLock()) {
                takenElsewhere = true;
                m_lock.Unlock();
            }
        });
        probe.join();
        ++calls;
        return S_OK;
    }
    bool takenElsewhere = false;
    int calls = 0;

private:
    CCritSec& m_lock;
};

}  // namespace haldor::testing
