// The browser callback of an item's overlay page. The browser component calls it on its own
// threads and may keep it after the item let go of its page; the item is detached then and the
// callback answers without it.
//
// Locks: the callback lock guards only the item pointer. Every operation takes a reference to
// the item under it and works on the item after releasing it, so the callback lock and the item's
// own lock are never held together. The lock is the item's overlay link lock, which the item
// also holds while it lets go of a reference: a reference is never taken from an item whose
// last one is going, since the item detaches its callback before it is gone.
#pragma once

#include <memory>

#include "engines/browser/browser_callback_defaults.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

class CVideoItem;

// Overlay pages are served "html:" resources at the level of a browser source's page: an overlay
// may show any address, so it learns no more than such a page could ask for.
inline constexpr UINT kOverlayPageLevel = 10;

// Hears only that the page loaded and what it asks to be served; everything else is answered
// as a page callback that does not handle it.
class CVideoItemCefOverlayCB : public CefBrowserCallbackDefaults {
public:
    CVideoItemCefOverlayCB(CVideoItem* item, std::shared_ptr<CCritSec> lock)
        : m_lock(std::move(lock)), m_item(item) {}

    // Forgets the item; later calls answer without it.
    void Detach();

    // The page (re)loaded: the next configuration push sends its text again.
    HRESULT OnLoadEnd(BSTR url, LONG status) override;
    // The owner's "html:" properties and registered markup, at kOverlayPageLevel. E_POINTER for a
    // null argument; E_FAIL without item or owner.
    HRESULT OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) override;

private:
    // The item with a reference; none after Detach.
    ComPtr<CVideoItem> TakeItem();

    const std::shared_ptr<CCritSec> m_lock;  // shared with the item, which may go first
    CVideoItem* m_item;                      // not counted: the item detaches before it goes
};
