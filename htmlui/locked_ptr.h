// One value that threads other than its owner's read: set and read only under its own lock.
// A counted interface is kept as a ComPtr, so that a read hands out its own reference.
#pragma once

#include <utility>

#include "platform/kernel/critical_section.h"

template <typename T>
class CLockedPtr {
public:
    CLockedPtr() = default;
    CLockedPtr(const CLockedPtr&) = delete;
    CLockedPtr& operator=(const CLockedPtr&) = delete;

    void Set(T value) {
        CAutoLock lock(&m_lock);
        m_value = std::move(value);
    }
    T Get() const {
        CAutoLock lock(&m_lock);
        return m_value;
    }

private:
    mutable CCritSec m_lock;
    T m_value{};
};
