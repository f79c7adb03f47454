#include "htmlui/page_text_store_bounds.h"

bool FitsPageStoreBounds(const std::map<CString, CString>& store, const CString& name,
                         const CString& value) {
    const std::size_t length =
        static_cast<std::size_t>(name.GetLength()) + static_cast<std::size_t>(value.GetLength());
    return length <= kMaxPageStoreEntryLength &&
           (store.size() < kMaxPageStoreNames || store.contains(name));
}
