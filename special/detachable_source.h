// The source a scripting object serves, as the object's callers on other threads reach it: each
// call holds the source for its duration, and the source's unload detaches it, after which calls
// find none. The lock guards the pointer only and is never held while a call runs.
#pragma once

#include <mutex>

#include "platform/com/com_ptr.h"

class CVideoSource;

namespace haldor::special {

class DetachableSource {
public:
    explicit DetachableSource(CVideoSource& source) : m_source(&source) {}

    // The source with a reference for the call; none once detached.
    ComPtr<CVideoSource> Hold();
    void Detach();

private:
    std::mutex m_lock;
    CVideoSource* m_source;
};

}  // namespace haldor::special
