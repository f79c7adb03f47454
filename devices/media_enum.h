// A snapshot list of the devices of one device category, sorted by name: filled once, used and
// thrown away. Nothing is cached between lists and nothing watches for devices coming or going.
// The entries share one enumeration context, so that their DeckLink lookups use one companion.
#pragma once

#include <cstddef>
#include <list>

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/device_enumeration.h"
#include "records/capture_device_records.h"

class CJXMediaEnum {
public:
    // The most entries a list holds: what the system enumerator offers beyond it is not taken,
    // and AddDevice refuses more.
    static constexpr std::size_t kMaxDevices = 4096;

    CJXMediaEnum();
    virtual ~CJXMediaEnum() = default;
    CJXMediaEnum(const CJXMediaEnum&) = delete;
    CJXMediaEnum& operator=(const CJXMediaEnum&) = delete;

    // Fills the list with the devices of `category` through the system device enumerator.
    // E_UNEXPECTED when the list was filled before; the class enumerator's answer when it is not
    // S_OK (S_FALSE for an empty category), the list then staying empty; else S_OK.
    HRESULT Enumerate(REFGUID category);
    // The same from the caller's moniker enumerator; the category becomes all zero. E_POINTER
    // without one.
    HRESULT EnumerateMonikers(IEnumMoniker* monikers);
    // Appends a device known by name and display name only (no moniker), sharing the list's
    // context. E_OUTOFMEMORY, the list unchanged, when it holds kMaxDevices entries already.
    HRESULT AddDevice(const CString& name, const CString& displayName);

    std::list<CJXMediaEnumDev> devices;
    bool filled = false;
    GUID category = GUID_NULL;  // the category last enumerated
    ComPtr<CJXMediaEnumCtx> context;

private:
    void Fill(IEnumMoniker& monikers);
};

// The audio compressors, enumerated at construction; the enumeration's result goes to `result`
// when one is given.
class CJXMediaEnumAEnc : public CJXMediaEnum {
public:
    explicit CJXMediaEnumAEnc(HRESULT* result = nullptr);
};
