#include "htmlui/attached_item_ref.h"

#include <utility>

#include "items/video_item.h"

CAttachedItemRef::CAttachedItemRef() = default;

CAttachedItemRef::~CAttachedItemRef() = default;

void CAttachedItemRef::Attach(CVideoItem* item) {
    // Held before the old item goes: attaching the item already held must not free it on the way.
    ComPtr<CVideoItem> incoming(item);
    CAutoLock lock(&m_lock);
    ReleaseItem();
    m_item = std::move(incoming);
    if (m_item) {
        ApplyActive();
    }
}

void CAttachedItemRef::SetActive(INT active) {
    CAutoLock lock(&m_lock);
    m_wantActive = active != 0 ? 1 : 0;
    ApplyActive();
}

void CAttachedItemRef::Detach() {
    CAutoLock lock(&m_lock);
    ReleaseItem();
}

ComPtr<CVideoItem> CAttachedItemRef::GetItem() const {
    CAutoLock lock(&m_lock);
    return m_item;
}

INT CAttachedItemRef::WantsActive() const {
    CAutoLock lock(&m_lock);
    return m_wantActive;
}

ComPtr<CVideoItem> CAttachedItemRef::SuspendItem() {
    CAutoLock lock(&m_lock);
    if (m_item && m_applied != 0) {
        --m_item->attachCount;
        m_applied = 0;
    }
    return m_item;
}

void CAttachedItemRef::Resume() {
    CAutoLock lock(&m_lock);
    ApplyActive();
}

void CAttachedItemRef::ApplyActive() {
    if (!m_item) {
        m_applied = 0;
        return;
    }
    if (m_wantActive == m_applied) {
        return;
    }
    if (m_wantActive != 0) {
        ++m_item->attachCount;
    } else {
        --m_item->attachCount;
    }
    m_applied = m_wantActive;
}

void CAttachedItemRef::ReleaseItem() {
    if (m_item && m_applied != 0) {
        --m_item->attachCount;
    }
    m_applied = 0;
    m_item.Reset();
}
