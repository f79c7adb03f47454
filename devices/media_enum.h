// A snapshot list of the devices of one device category, sorted by name: filled once, used and
// thrown away. Nothing is cached between lists and nothing watches for devices coming or going.
// The entries share one enumeration context, so that their DeckLink lookups use one companion.
#pragma once

#include <cstddef>
#include <vector>

#include "common/xml/serialize_node.h"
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
    // context; the list is not sorted again (Sort). E_OUTOFMEMORY, the list unchanged, when it
    // holds kMaxDevices entries already.
    HRESULT AddDevice(const CString& name, const CString& displayName);
    // Sorts by the upper-cased names as unsigned 16-bit units, ascending; stable, so that devices
    // of one name keep the system's order.
    void Sort();

    // Lookups answer the empty entry (no moniker, empty texts) when nothing matches: callers
    // test the moniker, or the display name of entries added by name.
    // The entry at a zero-based index.
    CJXMediaEnumDev& GetAt(std::size_t index);
    // The entries whose name equals `name` exactly; all entries for no name (null or empty).
    std::size_t CountByName(const WCHAR* name) const;
    // The first entry whose display name equals `displayName` without regard to case; never one
    // for no text (null or empty).
    CJXMediaEnumDev& FindByMoniker(const WCHAR* displayName);
    // The first entry whose property bag holds `propertyName` with the unsigned 32-bit `value`.
    CJXMediaEnumDev& FindByUIntProperty(const WCHAR* propertyName, DWORD value);

    // The list as one "dev" element per entry in list order (CJXMediaEnumDev::ExchangeXml).
    // Reading empties the list first. False when an element cannot be made or read.
    virtual bool WriteDeviceList(CXMLSerializeNode& node);

    std::vector<CJXMediaEnumDev> devices;
    bool filled = false;
    GUID category = GUID_NULL;  // the category last enumerated
    ComPtr<CJXMediaEnumCtx> context;
    CJXMediaEnumDev empty;  // what a lookup that finds nothing answers

protected:
    // Enumerates `category` at once; the result goes to `result` when one is given.
    CJXMediaEnum(REFGUID category, HRESULT* result);

private:
    void Fill(IEnumMoniker& monikers);
};

// The video capture devices, enumerated at construction; the enumeration's result goes to
// `result` when one is given.
class CJXMediaEnumVSrc : public CJXMediaEnum {
public:
    explicit CJXMediaEnumVSrc(HRESULT* result = nullptr);
};

// The audio capture devices, enumerated at construction.
class CJXMediaEnumASrc : public CJXMediaEnum {
public:
    explicit CJXMediaEnumASrc(HRESULT* result = nullptr);

    // The device whose property bag holds this "WaveInId".
    CJXMediaEnumDev& FindByWaveInId(DWORD waveInId);
};

// The audio compressors, enumerated at construction.
class CJXMediaEnumAEnc : public CJXMediaEnum {
public:
    explicit CJXMediaEnumAEnc(HRESULT* result = nullptr);
};
