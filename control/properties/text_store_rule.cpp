#include "control/properties/text_store_rule.h"

HRESULT AccessStoredText(std::map<CString, CString>& store, const CString& name, CString& value,
                         bool read, const TextStoreBounds& bounds) {
    const auto found = store.find(name);
    if (read) {
        value = found != store.end() ? found->second : CString();
        return S_OK;
    }
    if (value.IsEmpty()) {
        if (found != store.end()) {
            store.erase(found);
        }
        return S_OK;
    }
    if (!FitsStoreBounds(store, name, value, bounds)) {
        return kPageStoreFull;
    }
    if (found != store.end()) {
        found->second = value;
    } else {
        store.emplace(name, value);
    }
    return S_OK;
}
