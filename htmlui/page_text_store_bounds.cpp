#include "htmlui/page_text_store_bounds.h"

bool FitsStoreBounds(const std::map<CString, CString>& store, const CString& name,
                     const CString& value, const TextStoreBounds& bounds) {
    const std::size_t length =
        static_cast<std::size_t>(name.GetLength()) + static_cast<std::size_t>(value.GetLength());
    return length <= bounds.maxEntryLength &&
           (store.size() < bounds.maxNames || store.contains(name));
}
