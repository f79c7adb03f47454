// Records whose persisted fields live as values directly under one registry key: a table of
// fields in exchange order, and one loop that reads or writes them in either direction.
//
// Each field type has one registry form, the one CJXRegParser gives it: unsigned and flag
// values REG_DWORD, 64-bit values REG_QWORD, texts REG_SZ. Loading takes a value only in that
// form; a value that is missing, or of another type or size, leaves the field as it is.
#pragma once

#include <span>
#include <type_traits>
#include <variant>

#include "common/settings/reg_parser.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// The three operations every such record has, in this order.
class CRegistryRecord {
public:
    static constexpr int kLoad = 0;
    static constexpr int kSave = 1;

    virtual ~CRegistryRecord() = default;

    // Writes (kSave) or reads (kLoad) the persisted fields. Every field is tried, so one value
    // that cannot be written or read costs only itself; the result is S_OK or the first failure.
    virtual HRESULT Exchange(CJXRegParser& store, int direction) = 0;
    virtual HRESULT Save(CJXRegParser& store) { return Exchange(store, kSave); }
    virtual HRESULT Load(CJXRegParser& store) { return Exchange(store, kLoad); }
};

// One persisted field: its value name and the member it carries (the member's type decides
// the registry form). A text may have `storedForm`, the text that is written in its place.
template <class Record>
struct RegistryField {
    const WCHAR* name;
    std::variant<DWORD Record::*, LONG Record::*, INT64 Record::*, CString Record::*> member;
    CString (*storedForm)(const CString&) = nullptr;
};

template <class Record>
HRESULT ExchangeRegistryFields(Record& record, CJXRegParser& store, int direction,
                               std::span<const RegistryField<Record>> fields) {
    HRESULT first = S_OK;
    for (const RegistryField<Record>& field : fields) {
        const HRESULT hr = std::visit(
            [&](auto member) -> HRESULT {
                auto& value = record.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, CString>) {
                    if (direction == CRegistryRecord::kSave) {
                        const CString stored =
                            field.storedForm != nullptr ? field.storedForm(value) : value;
                        return store.WriteString(field.name, stored.GetString());
                    }
                    const CString current = value;
                    return store.ReadString(field.name, value, current.GetString());
                } else if constexpr (std::is_same_v<Value, DWORD>) {
                    return direction == CRegistryRecord::kSave
                               ? store.WriteDword(field.name, value)
                               : store.ReadDwordRaw(field.name, &value, value);
                } else if constexpr (std::is_same_v<Value, LONG>) {
                    return direction == CRegistryRecord::kSave
                               ? store.WriteDword(field.name, value)
                               : store.ReadDword(field.name, &value, value);
                } else {
                    return direction == CRegistryRecord::kSave
                               ? store.WriteQword(field.name, static_cast<LONGLONG>(value))
                               : store.ReadQword(field.name, &value, value);
                }
            },
            field.member);
        if (FAILED(hr) && SUCCEEDED(first)) {
            first = hr;
        }
    }
    return first;
}
