// The questions pages ask about a source's capture device, answered from synthetic capabilities
// and from the fixed-size records a capture card's driver fills.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "platform/com/com_object.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_type.h"
#include "platform/text/convert.h"
#include "sources/capture_card_record.h"
#include "sources/scripted_graph_test_support.h"
#include "sources/source_properties.h"
#include "sources/video_source_test_support.h"

namespace source_device_queries_test {

using haldor::testing::ScriptedGraph;

// One capability of a device: its format type, subtype, block size and header values.
struct Capability {
    GUID formatType;
    GUID subtype;
    ULONG blockSize;
    LONG width = 0;
    LONG height = 0;
    REFERENCE_TIME frameTime = 0;
    bool fails = false;
};

// A capture pin that offers the capabilities it is given, and checks the block it is handed is
// as large as it said.
class CapabilityPin final : public ComObject<IAMStreamConfig> {
public:
    std::vector<Capability> capabilities;
    int blockSize = 128;
    // What it writes into the block, when not what it claims: a device that claims too little.
    std::optional<int> writtenBytes;

    HRESULT SetFormat(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetFormat(AM_MEDIA_TYPE**) override { return E_NOTIMPL; }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override {
        *count = static_cast<int>(capabilities.size());
        *size = blockSize;
        return S_OK;
    }
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override {
        const Capability& capability = capabilities.at(static_cast<std::size_t>(index));
        // The caller's block must hold what the pin said it writes.
        std::memset(caps, 0xA5,
                    static_cast<std::size_t>(std::max(writtenBytes.value_or(blockSize), 0)));
        if (capability.fails) {
            return E_FAIL;
        }
        auto* made = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
        *made = AM_MEDIA_TYPE{};
        made->majortype = MEDIATYPE_Video;
        made->subtype = capability.subtype;
        made->formattype = capability.formatType;
        made->cbFormat = capability.blockSize;
        made->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(capability.blockSize));
        std::memset(made->pbFormat, 0, capability.blockSize);
        if (capability.formatType == FORMAT_VideoInfo2 ||
            capability.formatType == FORMAT_MPEG2Video) {
            VIDEOINFOHEADER2 header{};
            header.AvgTimePerFrame = capability.frameTime;
            header.bmiHeader.biWidth = capability.width;
            header.bmiHeader.biHeight = capability.height;
            std::memcpy(made->pbFormat, &header,
                        std::min<ULONG>(sizeof header, capability.blockSize));
        } else {
            VIDEOINFOHEADER header{};
            header.AvgTimePerFrame = capability.frameTime;
            header.bmiHeader.biWidth = capability.width;
            header.bmiHeader.biHeight = capability.height;
            std::memcpy(made->pbFormat, &header,
                        std::min<ULONG>(sizeof header, capability.blockSize));
        }
        *type = made;
        return S_OK;
    }
};

class DeviceQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        source->type = SOURCE_KIND_CAPTURE_DEVICE;
        source->graphObject = graph;
        graph->parts[u"Live:VideoCapturePin"] = pin;
    }

    HRESULT Get(const WCHAR* name, std::u16string& value) {
        CString text;
        const HRESULT hr = DispatchSourceProperty(*source, name, text, true, 255);
        value = std::u16string(text.GetString());
        return hr;
    }

    ComPtr<CVideoSource> source = NewSource();
    ComPtr<ScriptedGraph> graph{new ScriptedGraph};
    ComPtr<CapabilityPin> pin{new CapabilityPin};
};

// Video headers of both kinds are listed with the header's own values; short blocks and other
// formats are skipped, and a block smaller than 128 bytes is never handed out.
TEST_F(DeviceQueryTest, CaptureFormatsListTheVideoCapabilities) {
    pin->blockSize = 40;
    pin->capabilities = {
        {FORMAT_VideoInfo, MEDIASUBTYPE_YUY2, 88, 640, 480, 333333},
        {FORMAT_VideoInfo2, MEDIASUBTYPE_MJPG, 112, 1920, 1080, 166666},
        {FORMAT_VideoInfo, MEDIASUBTYPE_YUY2, 87, 320, 240, 1},
        {FORMAT_VideoInfo2, MEDIASUBTYPE_YUY2, 111, 320, 240, 1},
        {FORMAT_WaveFormatEx, MEDIASUBTYPE_PCM, 18},
        {FORMAT_VideoInfo, MEDIASUBTYPE_YUY2, 88, 1, 1, 1, true},
        {FORMAT_MPEGVideo, MEDIASUBTYPE_MJPG, 200, 1280, -720, 400000},
    };
    std::u16string value;
    ASSERT_EQ(Get(u"LiveSrcFormats", value), S_OK);
    EXPECT_EQ(value,
              u"width:640,height:480,frametime:333333,subtype:{32595559-0000-0010-8000-"
              u"00AA00389B71}|width:1920,height:1080,frametime:166666,subtype:{47504A4D-0000-"
              u"0010-8000-00AA00389B71}|width:1280,height:-720,frametime:400000,subtype:{47504A4D-"
              u"0000-0010-8000-00AA00389B71}");
    pin->capabilities.clear();
    ASSERT_EQ(Get(u"LiveSrcFormats", value), S_OK);
    EXPECT_EQ(value, u"");
}

// A device that claims a smaller block than the 128 bytes a capability takes is handed 128,
// which it may fill; one that claims more is handed all it claims.
TEST_F(DeviceQueryTest, TheCapabilityBlockIsAtLeastACapabilitysSizeAndAsLargeAsClaimed) {
    pin->capabilities = {{FORMAT_VideoInfo, MEDIASUBTYPE_YUY2, 88, 640, 480, 333333}};
    const struct {
        int claimed;
        int written;
    } cases[] = {{0, 128}, {127, 128}, {128, 128}, {129, 129}, {4096, 4096}};
    for (const auto& c : cases) {
        pin->blockSize = c.claimed;
        pin->writtenBytes = c.written;
        std::u16string value;
        ASSERT_EQ(Get(u"LiveSrcFormats", value), S_OK) << c.claimed;
        EXPECT_EQ(value.substr(0, 18), u"width:640,height:4") << c.claimed;
    }
}

// A device that claims many capabilities costs one pass over them.
TEST_F(DeviceQueryTest, CaptureFormatsOfAManyFormatDevice) {
    constexpr std::size_t kCount = 20000;
    pin->capabilities.assign(kCount, {FORMAT_VideoInfo, MEDIASUBTYPE_YUY2, 88, 64, 48, 1});
    std::u16string value;
    ASSERT_EQ(Get(u"LiveSrcFormats", value), S_OK);
    const std::u16string one =
        u"width:64,height:48,frametime:1,subtype:{32595559-0000-0010-8000-"
        u"00AA00389B71}";
    EXPECT_EQ(value.size(), kCount * (one.size() + 1) - 1);
}

TEST_F(DeviceQueryTest, CaptureFormatsNeedADeviceWithAGraph) {
    std::u16string value;
    source->type = SOURCE_KIND_MEDIA_FILE;
    EXPECT_EQ(Get(u"LiveSrcFormats", value), E_UNEXPECTED);
    source->type = SOURCE_KIND_CAPTURE_DEVICE;
    graph->parts.clear();
    EXPECT_EQ(Get(u"LiveSrcFormats", value), VFW_E_NOT_FOUND);
    graph->parts[u"Live:VideoCapturePin"] = ComPtr<IUnknown>(new ScriptedGraph);
    EXPECT_EQ(Get(u"LiveSrcFormats", value), E_NOINTERFACE);
    source->graphObject.Reset();
    EXPECT_EQ(Get(u"LiveSrcFormats", value), E_INVALIDARG);
}

// What a capture card's filter reports: its delay for the stream it delivers, and the record of
// the device it serves now, picked by the index in its state record.
class CardFilter final : public ComObject<IBaseFilter, ICaptureCardDeviceList,
                                          ICaptureCardDeviceState, ICaptureCardDelay> {
public:
    std::vector<std::vector<BYTE>> devices;
    DWORD currentDevice = 0;
    ULONG stateSizeSeen = 0;
    ULONG deviceSizeSeen = 0;
    HRESULT stateAnswer = S_OK;
    BYTE compressedAsked = 0xFF;

    // IBaseFilter: no pins, so its stream is not compressed.
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT Pause() override { return E_NOTIMPL; }
    HRESULT Run(REFERENCE_TIME) override { return E_NOTIMPL; }
    HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
    HRESULT SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
    HRESULT GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
    HRESULT EnumPins(IEnumPins**) override { return E_NOTIMPL; }
    HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
    HRESULT QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }

    HRESULT GetDeviceCount(ULONG* count) override {
        *count = static_cast<ULONG>(devices.size());
        return S_OK;
    }
    HRESULT GetDeviceDescription(ULONG index, BYTE* record, ULONG size) override {
        deviceSizeSeen = size;
        if (index >= devices.size()) {
            return E_INVALIDARG;
        }
        std::memcpy(record, devices[index].data(),
                    std::min<std::size_t>(size, devices[index].size()));
        return S_OK;
    }
    HRESULT GetState(BYTE* record, ULONG size) override {
        stateSizeSeen = size;
        if (FAILED(stateAnswer)) {
            return stateAnswer;
        }
        // A driver writes its whole state record, the current device at its offset.
        std::memset(record, 0x5A, size);
        std::memcpy(record + kCardStateCurrentDeviceOffset, &currentDevice, sizeof currentDevice);
        return S_OK;
    }
    HRESULT GetDelay(LONG* delay, BYTE compressed) override {
        compressedAsked = compressed;
        *delay = 120;
        return S_OK;
    }
};

// A 1104-byte device record: name at 512, the type and bus fields, ids and flags.
std::vector<BYTE> DeviceRecord(const std::u16string& name, DWORD type, DWORD bus, WORD vendor,
                               WORD product, WORD subVendor, WORD subProduct, BYTE raw,
                               BYTE compressed) {
    std::vector<BYTE> record(kCaptureCardDeviceRecordSize, 0);
    std::memcpy(record.data() + kCardDeviceNameOffset, name.data(),
                std::min<std::size_t>(name.size() * 2, kCaptureCardDeviceRecordSize - 512));
    std::memcpy(record.data() + kCardDeviceTypeOffset, &type, 4);
    std::memcpy(record.data() + kCardDeviceBusOffset, &bus, 4);
    std::memcpy(record.data() + kCardDeviceVendorOffset, &vendor, 2);
    std::memcpy(record.data() + kCardDeviceProductOffset, &product, 2);
    std::memcpy(record.data() + kCardDeviceSubsystemVendorOffset, &subVendor, 2);
    std::memcpy(record.data() + kCardDeviceSubsystemOffset, &subProduct, 2);
    record[kCardDeviceRawOffset] = raw;
    record[kCardDeviceCompressedOffset] = compressed;
    return record;
}

TEST_F(DeviceQueryTest, CaptureCardCapabilitiesFromTheDeviceRecord) {
    const ComPtr<CardFilter> card(new CardFilter);
    graph->parts[u"Live:VideoSource"] = static_cast<IBaseFilter*>(card.Get());
    const struct {
        std::vector<BYTE> record;
        std::u16string name;
        const char16_t* caps;
    } cases[] = {
        {DeviceRecord(u"HD60", 3, 0, 0x0FD9, 0x0066, 7, 8, 1, 0), u"HD60",
         u"type:3,bustype:usb2,vid:4057,pid:102,raw:1,compressed:0"},
        {DeviceRecord(u"4K Pro", 9, 1, 0x12AB, 0x0380, 0x1CFA, 3, 0, 5), u"4K Pro",
         u"type:9,bustype:pci,vid:4779,pid:896,subvid:7418,subpid:3,raw:0,compressed:1"},
        {DeviceRecord(u"Odd", 1, 7, 1, 2, 3, 4, 2, 1), u"Odd",
         u"type:1,bustype:unk,raw:1,compressed:1"},
        // A name without its end stops after 256 units, before the type field.
        {DeviceRecord(std::u16string(400, u'N'), 2, 0, 1, 1, 0, 0, 0, 0), std::u16string(256, u'N'),
         u"type:2,bustype:usb2,vid:1,pid:1,raw:0,compressed:0"},
    };
    for (const auto& c : cases) {
        card->devices = {DeviceRecord(u"other", 0, 0, 0, 0, 0, 0, 0, 0), c.record};
        card->currentDevice = 1;
        std::u16string value;
        ASSERT_EQ(Get(u"elgato:devname", value), S_OK);
        EXPECT_EQ(value, c.name);
        ASSERT_EQ(Get(u"elgato:devcaps", value), S_OK);
        EXPECT_EQ(value, c.caps);
    }
    // The state record handed to the driver holds the device index's field; the description
    // record is the driver's full size.
    EXPECT_GE(card->stateSizeSeen, kCardStateCurrentDeviceOffset + 4);
    EXPECT_EQ(card->deviceSizeSeen, kCaptureCardDeviceRecordSize);
}

TEST_F(DeviceQueryTest, CaptureCardFailuresAndDelay) {
    std::u16string value;
    EXPECT_EQ(Get(u"elgato:devname", value), E_NOINTERFACE);
    graph->parts[u"Live:VideoSource"] = ComPtr<IUnknown>(new ScriptedGraph);
    EXPECT_EQ(Get(u"elgato:devcaps", value), E_NOINTERFACE);
    EXPECT_EQ(Get(u"elgatoactualdelay", value), E_NOINTERFACE);
    const ComPtr<CardFilter> card(new CardFilter);
    graph->parts[u"Live:VideoSource"] = static_cast<IBaseFilter*>(card.Get());
    // The driver's index names no device it lists: its refusal is the answer.
    card->currentDevice = 3;
    EXPECT_EQ(Get(u"elgato:devname", value), E_INVALIDARG);
    card->stateAnswer = E_ACCESSDENIED;
    EXPECT_EQ(Get(u"elgato:devname", value), E_ACCESSDENIED);
    ASSERT_EQ(Get(u"elgatoactualdelay", value), S_OK);
    EXPECT_EQ(value, u"120");
    EXPECT_EQ(card->compressedAsked, 0);
    source->graphObject.Reset();
    EXPECT_EQ(Get(u"elgatoactualdelay", value), E_INVALIDARG);
}

// The "utils:" questions are a capture device's; a device the system does not list has no
// built-in sound to find.
TEST_F(DeviceQueryTest, UtilityQueriesNeedACaptureDevice) {
    std::u16string value;
    EXPECT_EQ(Get(u"utils:detectbuiltinaud", value), E_FAIL);
    source->type = SOURCE_KIND_PICTURE;
    for (const WCHAR* name : {u"utils:detectassocaud", u"utils:detectbuiltinaud",
                              u"utils:detectcamactiveprocess", u"utils:detectusbspeed"}) {
        EXPECT_EQ(Get(name, value), E_UNEXPECTED) << Narrow(CString(name));
        CString text;
        EXPECT_EQ(DispatchSourceProperty(*source, name, text, false, 255), E_NOTIMPL);
    }
}

}  // namespace source_device_queries_test
