// Capture device and format records: one device of a DirectShow device category with the video
// formats of its capture pin, as the device list writes them ("dev" elements holding "format"
// elements). Writing adds what only the device's property bag and the DeckLink lookup know;
// reading restores the stored fields and the formats.
#pragma once

#include <list>

#include "common/xml/serialize_node.h"
#include "platform/com/com_object.h"
#include "platform/dshow/device_moniker.h"

// The DeckLink companion component: it knows which capture devices are DeckLink devices.
inline constexpr CLSID CLSID_DeckLinkCompanion{
    0xDA5E1647, 0x5D84, 0x43EB, {0x90, 0x75, 0x8E, 0x52, 0xFC, 0x2A, 0x48, 0x6C}};

struct IDeckLinkCompanion : IUnknown {
    static constexpr InterfaceId<IDeckLinkCompanion> iid{
        {0x3E29CC92, 0x4EDB, 0x459E, {0xAF, 0xD6, 0x2C, 0xD6, 0xBF, 0x38, 0x87, 0x38}}};

    // The DeckLink device text of the device with this moniker display name, allocated with
    // CoTaskMemAlloc for the caller to free. Fails for a device that is not a DeckLink device.
    virtual HRESULT GetDeviceText(const WCHAR* displayName, WCHAR** deviceText) = 0;
    // The playout devices: an object that answers IEnumMoniker over them. S_FALSE with none when
    // there are none.
    virtual HRESULT GetPlayoutDevices(IUnknown** collection) = 0;
};

// The enumeration context shared by the entries of one device list.
class CJXMediaEnumCtx : public ComObject<IUnknown> {
public:
    // Creates the DeckLink companion. Without it the context holds none: every DeckLink lookup
    // then fails, while enumeration works on.
    CJXMediaEnumCtx();

    ComPtr<IDeckLinkCompanion> decklink;
};

// One video format of a device's capture pin.
class CJXMediaEnumFormat : public CXMLSerializable {
public:
    // "subtype", "AvgTimePerFrame", "InterlaceFlags", "Width", "Height". Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    GUID subtype = GUID_NULL;
    INT64 AvgTimePerFrame = 0;  // 100-nanosecond units
    DWORD InterlaceFlags = 0;   // 0 for a format without interlace information
    INT Width = 0;
    INT Height = 0;
};

// One device of a device category.
class CJXMediaEnumDev : public CXMLSerializable {
public:
    CJXMediaEnumDev() = default;
    // A device without moniker, known by its name and display name (such as a "clsid:" text).
    CJXMediaEnumDev(const CString& name, const CString& disp);

    // Writing: "disp", "name", "type" when set, then "AcmId", "WaveInId", "WaveOutId",
    // "EndpointGuid", "EndpointId", "DSGuid" and "DecklinkDev" for those the device's property
    // bag and the DeckLink lookup answer, then one "format" child per format. Reading: "disp",
    // "name" and the formats only. Gives the format list's result.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // The named property of the moniker's property bag as an unsigned 32-bit number / as text.
    // S_OK with the output set; E_UNEXPECTED without moniker; E_POINTER for a null name;
    // otherwise the failure of binding, reading or converting, with the output untouched.
    HRESULT ReadUIntProperty(const WCHAR* propertyName, DWORD& value) const;
    HRESULT ReadStringProperty(const WCHAR* propertyName, CString& text) const;
    // The DeckLink device text of this device's display name. E_FAIL without context or
    // companion, or when the companion answers no text; the companion's own failure otherwise.
    HRESULT GetDeckLinkDevice(CString& text) const;
    // Fills the format list from the first pin of the device's filter that answers
    // IAMStreamConfig: one format per video capability whose block is a whole VIDEOINFOHEADER or
    // VIDEOINFOHEADER2, in the pin's order, duplicates kept; other capabilities (MPEG-2, audio,
    // short blocks) are skipped. S_FALSE without moniker or without such a pin; otherwise the
    // first failing call's result or S_OK. At most kMaxFormats capabilities are asked for.
    HRESULT EnumerateStreamCaps();

    // A driver that claims more capabilities than any device has is not believed beyond this.
    static constexpr int kMaxFormats = 4096;

    ComPtr<IMoniker> moniker;  // none for a device known by name only; not persisted
    CString name;              // friendly name
    CString upperName;         // name in upper case, for matching; not persisted
    CString disp;              // display name: the device's identity
    CString type;              // kind text; written when set, never read
    std::list<CJXMediaEnumFormat> format;
    ComPtr<CJXMediaEnumCtx> context;  // shared by the entries of one list; not persisted
};
