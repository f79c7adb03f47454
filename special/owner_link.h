// The link from a callback object handed to a component back to the object that owns it: no
// reference is held, so that the owner can go while the component still holds the callback. The
// owner sets the link once, before it hands the callback out, and clears it when it goes; the
// callback takes the owner with a reference under the link's lock and calls it after leaving it.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

template <class Owner>
class OwnerLink {
public:
    void Set(Owner* owner) {
        CAutoLock lock(&m_lock);
        m_owner = owner;
    }
    void Clear() { Set(nullptr); }
    // The owner with a reference; none once the link is cleared.
    ComPtr<Owner> Take() {
        CAutoLock lock(&m_lock);
        return ComPtr<Owner>(m_owner);
    }

private:
    CCritSec m_lock;
    Owner* m_owner = nullptr;  // under the lock
};
