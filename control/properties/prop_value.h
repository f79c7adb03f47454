// The answer record of the property dispatcher's device and list keys: either a list of texts
// in a given order, or one value as a BSTR.
#pragma once

#include <list>
#include <vector>

#include "platform/base/types.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

struct PropValue {
    PropValue() = default;
    PropValue(PropValue&& other) noexcept;
    PropValue& operator=(PropValue&& other) noexcept;
    PropValue(const PropValue&) = delete;
    PropValue& operator=(const PropValue&) = delete;
    ~PropValue();

    // A record holding the decimal text of `number` as its value. Out of memory throws
    // std::bad_alloc, as do the setters.
    static PropValue FromUnsigned(UINT number);
    static PropValue FromInt64(INT64 number);
    // Replaces the value with the decimal text of `number`.
    void SetUnsigned(UINT number);

    std::list<CString> values;  // entries of a list answer
    // The entries by position, for answers that address them by number; stale while
    // `indexDirty` is set (a list edit sets it, RebuildListIndex clears it).
    std::vector<const CString*> index;
    INT indexDirty = 0;
    INT hasValue = 0;      // 1 once a value is stored
    BSTR value = nullptr;  // owned

private:
    void SetValue(const CString& text);
};

// After the list was edited: the index holds every entry, in list order, and is clean again.
// Answers the position after the last entry.
std::list<CString>::const_iterator RebuildListIndex(PropValue& record);
