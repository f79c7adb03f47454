#include "platform/com/unknown.h"

#include <cassert>

namespace {
constinit std::atomic<LONG> g_objectsActive{0};
}

CUnknown::CUnknown(IUnknown* outer) : m_owner(outer != nullptr ? outer : &m_nonDelegating) {
    g_objectsActive.fetch_add(1, std::memory_order_relaxed);
}

CUnknown::~CUnknown() {
    g_objectsActive.fetch_sub(1, std::memory_order_relaxed);
}

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown) {
        return GetInterface(&m_nonDelegating, out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() {
    // Acquire: a holder that reads back from the count that it now shares the object with no
    // one but itself (a kept buffer taken for reuse) must see all the other holders did with it
    // before they let go.
    return static_cast<ULONG>(m_refCount.fetch_add(1, std::memory_order_acquire) + 1);
}

ULONG CUnknown::NonDelegatingRelease() {
    LONG remaining = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) {
        delete this;
        return 0;
    }
    if (remaining < 0) {
        assert(remaining >= 0 && "CUnknown released more often than it was referenced");
        m_refCount.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    return static_cast<ULONG>(remaining);
}

bool CUnknown::ReleaseUnlessLast(ULONG& remaining) {
    LONG count = m_refCount.load(std::memory_order_relaxed);
    while (count > 1) {
        // A failed exchange reloads `count`: another release or a new reference came first.
        if (m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                             std::memory_order_relaxed)) {
            remaining = static_cast<ULONG>(count - 1);
            return true;
        }
    }
    return false;
}

LONG CUnknown::ObjectsActive() {
    return g_objectsActive.load(std::memory_order_relaxed);
}
