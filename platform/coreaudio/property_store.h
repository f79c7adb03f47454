// Property stores: PROPERTYKEY, the few PROPVARIANT types device properties use (empty, 32-bit
// unsigned, wide text), IPropertyStore, and the device property keys the host reads.
#pragma once

#include "platform/com/storage_modes.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

struct PROPERTYKEY {
    GUID fmtid;
    DWORD pid;

    friend bool operator==(const PROPERTYKEY& a, const PROPERTYKEY& b) {
        return a.fmtid == b.fmtid && a.pid == b.pid;
    }
};
using REFPROPERTYKEY = const PROPERTYKEY&;

constexpr VARTYPE VT_LPWSTR = 31;

struct PROPVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        ULONG ulVal;
        LPWSTR pwszVal;  // task memory
        ULONGLONG uhVal;
        struct {
            ULONG cbSize;
            BYTE* pBlobData;
        } blob;
    };
};
static_assert(sizeof(PROPVARIANT) == 24);

inline void PropVariantInit(PROPVARIANT* value) {
    *value = PROPVARIANT{};
}
// Frees what the value owns and leaves it empty. E_INVALIDARG for a null pointer,
// DISP_E_BADVARTYPE (value untouched) for a type this platform does not know.
HRESULT PropVariantClear(PROPVARIANT* value);

constexpr HRESULT STG_E_ACCESSDENIED = MakeHresult(0x80030005);

struct IPropertyStore : IUnknown {
    static constexpr InterfaceId<IPropertyStore> iid{
        {0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}}};

    virtual HRESULT GetCount(DWORD* count) = 0;
    virtual HRESULT GetAt(DWORD index, PROPERTYKEY* key) = 0;
    // A key the store does not hold gives S_OK with an empty value.
    virtual HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* value) = 0;
    virtual HRESULT SetValue(REFPROPERTYKEY key, const PROPVARIANT& value) = 0;
    virtual HRESULT Commit() = 0;
};

inline constexpr PROPERTYKEY PKEY_Device_DeviceDesc{
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 2};
inline constexpr PROPERTYKEY PKEY_Device_FriendlyName{
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};
inline constexpr PROPERTYKEY PKEY_DeviceInterface_FriendlyName{
    {0x026E516E, 0xB814, 0x414B, {0x83, 0xCD, 0x85, 0x6D, 0x6F, 0xEF, 0x48, 0x22}}, 2};
inline constexpr PROPERTYKEY PKEY_Device_InstanceId{
    {0x78C34FC8, 0x104A, 0x4ACA, {0x9E, 0xA4, 0x52, 0x4D, 0x52, 0x99, 0x6E, 0x57}}, 256};
inline constexpr PROPERTYKEY PKEY_AudioEndpoint_FormFactor{
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 0};
inline constexpr PROPERTYKEY PKEY_AudioEndpoint_GUID{
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 4};
inline constexpr PROPERTYKEY PKEY_AudioEndpoint_JackSubType{
    {0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}}, 8};
