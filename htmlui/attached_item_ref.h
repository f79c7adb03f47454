// A scene item that a page of an HTML dialog works with. While the page wants the attachment
// active and an item is held, the item's attach counter carries exactly one raise on behalf of
// this reference, and the applied flag says whether it does; a raised counter keeps the item's
// device graph alone while the page works with it. Page calls arrive on the browser component's
// threads, so every change happens under the reference's own lock.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

class CVideoItem;

class CAttachedItemRef {
public:
    CAttachedItemRef();
    // The held item is released as it is; a dialog gives its raises back first
    // (CControlHtmlDlg::DetachVideoItems).
    ~CAttachedItemRef();
    CAttachedItemRef(const CAttachedItemRef&) = delete;
    CAttachedItemRef& operator=(const CAttachedItemRef&) = delete;

    // Gives the held item back (taking back its raise) and holds `item` instead, raised when the
    // page wants the attachment active; none leaves the reference empty.
    void Attach(CVideoItem* item);
    // Whether the page wants the attachment active; applied to the held item at once, and to
    // each item attached later.
    void SetActive(INT active);
    // Gives the held item back, with its raise. What the page wants stays, so the next attached
    // item starts as the page asked.
    void Detach();
    // The held item with a reference of its own; none while the reference is empty.
    ComPtr<CVideoItem> GetItem() const;
    // What the page wants: 1 for an active attachment, else 0.
    INT WantsActive() const;
    // The held item, its raise taken back first: a write that restarts the item's source must
    // see the counter as a newly attached item does. Resume gives the raise back as wanted.
    ComPtr<CVideoItem> SuspendItem();
    void Resume();

private:
    // Brings the item's counter and the applied flag in line with the wanted flag. The caller
    // holds m_lock.
    void ApplyActive();
    // Takes back the raise, when one is applied, and lets the item go. The caller holds m_lock.
    void ReleaseItem();

    mutable CCritSec m_lock;
    ComPtr<CVideoItem> m_item;
    INT m_wantActive = 0;
    INT m_applied = 0;  // 1 while m_item's counter carries this reference's raise
};
