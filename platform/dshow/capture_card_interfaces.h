// The vendor interfaces of capture filters: of a capture card's own filter, the devices its
// driver serves, each described by a fixed-size record the driver fills, the record of the
// filter's current state and the delay it adds; of the depth camera's green-screen filter, its
// segmentation setting. Device filters answer them when their catalogue entry lists them
// (vendorInterfaces), from the entry's vendor records and values.
#pragma once

#include "platform/com/unknown.h"

// The size of one device description record and of the state record the driver fills.
inline constexpr ULONG kCaptureCardDeviceRecordSize = 1104;
inline constexpr ULONG kCaptureCardStateRecordSize = 1024;

struct ICaptureCardDeviceList : IUnknown {
    // {13DD0CCF-A773-4CB7-8C98-8E31E69F0252}
    static constexpr InterfaceId<ICaptureCardDeviceList> iid{
        {0x13DD0CCF, 0xA773, 0x4CB7, {0x8C, 0x98, 0x8E, 0x31, 0xE6, 0x9F, 0x02, 0x52}}};

    virtual HRESULT GetDeviceCount(ULONG* count) = 0;
    // Copies the description of device `index` into the `size` bytes of `record`: a shorter
    // description leaves the rest as it was, a longer one is cut. E_INVALIDARG for an index
    // not below the count.
    virtual HRESULT GetDeviceDescription(ULONG index, BYTE* record, ULONG size) = 0;
};

struct ICaptureCardDeviceState : IUnknown {
    // {7E6E9E9E-4062-4364-99B1-15C2F662B502}
    static constexpr InterfaceId<ICaptureCardDeviceState> iid{
        {0x7E6E9E9E, 0x4062, 0x4364, {0x99, 0xB1, 0x15, 0xC2, 0xF6, 0x62, 0xB5, 0x02}}};

    // Copies the state record into the `size` bytes of `record`, as a description is copied.
    virtual HRESULT GetState(BYTE* record, ULONG size) = 0;
};

struct ICaptureCardDelay : IUnknown {
    // {39F50F4C-99E1-464A-B6F9-D605B4FB5925}
    static constexpr InterfaceId<ICaptureCardDelay> iid{
        {0x39F50F4C, 0x99E1, 0x464A, {0xB6, 0xF9, 0xD6, 0x05, 0xB4, 0xFB, 0x59, 0x25}}};

    // The delay the card adds to its stream, for the compressed stream when `compressed` is not
    // 0.
    virtual HRESULT GetDelay(LONG* delay, BYTE compressed) = 0;
};

// What the filters of the cards that take a capture setting answer; it has no operations of its
// own.
struct ICaptureCardSettingTarget : IUnknown {
    // {39F50F4C-99E1-464A-B6F9-D605B4FB5920}
    static constexpr InterfaceId<ICaptureCardSettingTarget> iid{
        {0x39F50F4C, 0x99E1, 0x464A, {0xB6, 0xF9, 0xD6, 0x05, 0xB4, 0xFB, 0x59, 0x20}}};
};

// The settings block of such a card; the driver decides its size.
struct ICaptureCardSettings : IUnknown {
    // {585B2914-252E-49BD-B730-7B4C40F4D4E5}
    static constexpr InterfaceId<ICaptureCardSettings> iid{
        {0x585B2914, 0x252E, 0x49BD, {0xB7, 0x30, 0x7B, 0x4C, 0x40, 0xF4, 0xD4, 0xE5}}};

    // Copies the block into the `capacity` bytes of `block` and gives its size in *size;
    // HRESULT_FROM_WIN32(ERROR_MORE_DATA), with the size, when it does not fit.
    virtual HRESULT GetSettings(BYTE* block, ULONG capacity, ULONG* size) = 0;
    // Replaces the block; E_INVALIDARG for a block of another size than the driver's.
    virtual HRESULT SetSettings(const BYTE* block, ULONG size) = 0;
};

struct IGreenScreenFilterSettings : IUnknown {
    // {8EE2A9DE-218E-43EC-AB94-FC1F48E3A6FE}
    static constexpr InterfaceId<IGreenScreenFilterSettings> iid{
        {0x8EE2A9DE, 0x218E, 0x43EC, {0xAB, 0x94, 0xFC, 0x1F, 0x48, 0xE3, 0xA6, 0xFE}}};

    virtual HRESULT GetSegmentation(LONG* value) = 0;
    virtual HRESULT SetSegmentation(LONG value) = 0;
};

namespace haldor::devices {

// Registers the vendor objects behind these interfaces (device_filter.h); part of
// RegisterDirectShowClasses.
void RegisterCaptureCardInterfaces();

}  // namespace haldor::devices
