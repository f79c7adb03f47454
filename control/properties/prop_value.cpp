#include "control/properties/prop_value.h"

#include <new>
#include <utility>

PropValue::PropValue(PropValue&& other) noexcept
    : values(std::move(other.values)),
      index(std::move(other.index)),
      indexDirty(std::exchange(other.indexDirty, 0)),
      hasValue(std::exchange(other.hasValue, 0)),
      value(std::exchange(other.value, nullptr)) {}

PropValue& PropValue::operator=(PropValue&& other) noexcept {
    if (this != &other) {
        values = std::move(other.values);
        index = std::move(other.index);
        indexDirty = std::exchange(other.indexDirty, 0);
        hasValue = std::exchange(other.hasValue, 0);
        SysFreeString(std::exchange(value, std::exchange(other.value, nullptr)));
    }
    return *this;
}

PropValue::~PropValue() {
    SysFreeString(value);
}

PropValue PropValue::FromUnsigned(UINT number) {
    PropValue record;
    record.SetUnsigned(number);
    return record;
}

PropValue PropValue::FromInt64(INT64 number) {
    CString text;
    text.Format(u"%I64d", number);
    PropValue record;
    record.SetValue(text);
    return record;
}

void PropValue::SetUnsigned(UINT number) {
    CString text;
    text.Format(u"%u", number);
    SetValue(text);
}

void PropValue::SetValue(const CString& text) {
    BSTR replacement = SysAllocString(text.GetString());
    if (replacement == nullptr) {
        throw std::bad_alloc();
    }
    SysFreeString(std::exchange(value, replacement));
    hasValue = 1;
}

std::list<CString>::const_iterator RebuildListIndex(PropValue& record) {
    record.index.resize(record.values.size());
    auto entry = record.values.cbegin();
    for (const CString*& slot : record.index) {
        slot = &*entry++;
    }
    record.indexDirty = 0;
    return entry;
}
