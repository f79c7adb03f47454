// How much text pages may keep in a store of the host, by name: far above what a page keeps, so
// that no page can grow the host's memory, or the settings a store is saved with, without end.
#pragma once

#include <cstddef>
#include <map>

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

inline constexpr std::size_t kMaxPageStoreNames = 1024;
inline constexpr std::size_t kMaxPageStoreEntryLength = 16384;  // name and value, in characters
// The refusal of a write past the bounds: ERROR_NOT_ENOUGH_QUOTA.
inline constexpr HRESULT kPageStoreFull = HRESULT_FROM_WIN32(1816);

// The most names a store holds and the longest entry (name and value, in characters).
struct TextStoreBounds {
    std::size_t maxNames;
    std::size_t maxEntryLength;
};
inline constexpr TextStoreBounds kPageStoreBounds{kMaxPageStoreNames, kMaxPageStoreEntryLength};

// Whether `store` may hold `value` under `name`: the entry is short enough, and the name is one
// the store holds already or there is room for one more.
bool FitsStoreBounds(const std::map<CString, CString>& store, const CString& name,
                     const CString& value, const TextStoreBounds& bounds);
inline bool FitsPageStoreBounds(const std::map<CString, CString>& store, const CString& name,
                                const CString& value) {
    return FitsStoreBounds(store, name, value, kPageStoreBounds);
}
