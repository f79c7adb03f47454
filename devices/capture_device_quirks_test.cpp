#include "devices/capture_device_quirks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engines/mediagraph/stub_media_graph_test_support.h"
#include "platform/clock/clock_test_support.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/device_filter.h"
#include "platform/dshow/device_test_support.h"

namespace capture_device_quirks_test {

using haldor::devices::CrossbarEntry;
using haldor::devices::DeviceEntry;
using haldor::devices::KsValueEntry;
using haldor::devices::testing::CatalogueBuilder;
using haldor::devices::testing::DeviceJournal;

constexpr char16_t kSpdifCard[] =
    u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a001&subsys_a0011af2#4&1#{65e8773d}\\global";
constexpr char16_t kCard[] = u"capture card";

// A graph of named parts, as a built device graph offers them.
class PartsGraph : public haldor::testing::StubMediaGraph {
public:
    HRESULT FindPart(const WCHAR* name, LONG, IUnknown** part) override {
        const auto found = m_parts.find(name);
        if (found == m_parts.end()) {
            return E_FAIL;
        }
        *part = found->second.Get();
        (*part)->AddRef();
        return S_OK;
    }
    std::map<std::u16string, ComPtr<IUnknown>> m_parts;
};

template <class T>
ComPtr<T> Filter(const char16_t* device) {
    ComPtr<T> filter;
    EXPECT_EQ(haldor::devices::CreateDeviceFilter(device, uuidof<T>(),
                                                  reinterpret_cast<void**>(filter.GetAddressOf())),
              S_OK);
    return filter;
}

ComPtr<IAMCrossbar> Crossbar(const char16_t* device) {
    ComPtr<IAMCrossbar> crossbar;
    EXPECT_EQ(haldor::devices::CreateDeviceCrossbar(device, 0, crossbar.GetAddressOf()), S_OK);
    return crossbar;
}

std::vector<std::string> Routes() {
    std::vector<std::string> routes;
    for (const auto& call : DeviceJournal()) {
        if (call.operation == "Route") {
            routes.push_back(call.detail);
        }
    }
    return routes;
}

DeviceEntry Card(const char16_t* name, const char16_t* filterName) {
    DeviceEntry card;
    card.category = CLSID_VideoInputDeviceCategory;
    card.displayName = name;
    card.filterName = filterName;
    return card;
}

using CaptureDeviceQuirksTest = haldor::devices::testing::DeviceCatalogueTest;

TEST_F(CaptureDeviceQuirksTest, TheAudioDecoderOfTheOneCardIsRoutedToSpdif) {
    struct Case {
        const char16_t* device;
        std::vector<long> outputTypes;
        long audioRoute;
        HRESULT result;
        std::vector<std::string> routes;
    };
    const std::vector<Case> cases = {
        {kSpdifCard,
         {PhysConn_Video_VideoDecoder, PhysConn_Audio_AudioDecoder},
         -1,
         S_OK,
         {"0:1,2"}},
        {kSpdifCard, {PhysConn_Video_VideoDecoder, PhysConn_Audio_AudioDecoder}, 1, 1, {}},
        {kSpdifCard, {PhysConn_Video_VideoDecoder}, -1, E_NOINTERFACE, {}},
        {u"@device:pnp:\\\\?\\pci#ven_1af2&dev_a002#4&1#{65e8773d}",
         {PhysConn_Video_VideoDecoder, PhysConn_Audio_AudioDecoder},
         -1,
         E_FAIL,
         {}},
    };
    for (const Case& c : cases) {
        CrossbarEntry crossbar;
        crossbar.inputs = {{PhysConn_Video_Composite, -1},
                           {PhysConn_Audio_Line, -1},
                           {PhysConn_Audio_SPDIFDigital, -1}};
        for (long type : c.outputTypes) {
            crossbar.outputs.push_back({type, -1});
        }
        crossbar.routing = {0, c.audioRoute};
        crossbar.routing.resize(crossbar.outputs.size());
        CatalogueBuilder().Camera(c.device, u"Card").Crossbar(crossbar).Install();
        haldor::devices::testing::ClearDeviceJournal();
        EXPECT_EQ(RouteSpdifAudioCrossbar(CString(c.device), Crossbar(c.device).Get()), c.result)
            << "case " << (&c - cases.data());
        EXPECT_EQ(Routes(), c.routes) << "case " << (&c - cases.data());
    }
    EXPECT_EQ(RouteSpdifAudioCrossbar(CString(kSpdifCard), nullptr), E_POINTER);
}

class CaptureCardSettingTest : public CaptureDeviceQuirksTest {
protected:
    void Install(size_t blockSize, bool takesSetting = true) {
        DeviceEntry card = Card(kCard, u"Card");
        if (takesSetting) {
            card.vendorInterfaces = {uuidof<ICaptureCardSettingTarget>(),
                                     uuidof<ICaptureCardSettings>()};
        }
        card.vendorSettingsBlock.assign(blockSize, 0xAB);
        CatalogueBuilder().Device(card).Install();
    }
    static int32_t BlockField(size_t offset) {
        const auto block = haldor::devices::FindDevice(kCard)->vendorSettingsBlock;
        int32_t value = 0;
        std::memcpy(&value, block.data() + offset, sizeof(value));
        return value;
    }
};

TEST_F(CaptureCardSettingTest, ASettingOfZeroIsWrittenAsSixteenWithItsSwitch) {
    Install(600);
    CVideoPlaceGlobalCam camera;
    EXPECT_EQ(ApplyCaptureCardSetting(Filter<IBaseFilter>(kCard).Get(), CString(kCard), camera),
              S_OK);
    EXPECT_EQ(camera.aux2, 16);
    EXPECT_EQ(BlockField(520), 16);
    EXPECT_EQ(BlockField(556), 1);
    EXPECT_EQ(BlockField(0), static_cast<int32_t>(0xABABABAB)) << "the rest is the driver's own";
    LONG read = 0;
    EXPECT_EQ(ReadCaptureCardSetting(Filter<IBaseFilter>(kCard).Get(), &read), S_OK);
    EXPECT_EQ(read, 16);

    camera.aux2 = 5;
    EXPECT_EQ(ApplyCaptureCardSetting(Filter<IBaseFilter>(kCard).Get(), CString(kCard), camera),
              S_OK);
    EXPECT_EQ(BlockField(520), 5);
}

// The shortest block that holds the setting's fields and the longest that is read both take it.
TEST_F(CaptureCardSettingTest, TheShortestAndTheLongestBlockTakeTheSetting) {
    for (const size_t blockSize : {size_t{560}, size_t{65536}}) {
        Install(blockSize);
        CVideoPlaceGlobalCam camera;
        camera.aux2 = 7;
        EXPECT_EQ(ApplyCaptureCardSetting(Filter<IBaseFilter>(kCard).Get(), CString(kCard), camera),
                  S_OK)
            << blockSize;
        EXPECT_EQ(BlockField(520), 7) << blockSize;
        EXPECT_EQ(BlockField(556), 1) << blockSize;
        EXPECT_EQ(haldor::devices::FindDevice(kCard)->vendorSettingsBlock.size(), blockSize);
    }
}

TEST_F(CaptureCardSettingTest, RefusalsWriteNothing) {
    struct Case {
        size_t blockSize;
        bool takesSetting;
        const char16_t* device;
        HRESULT result;
    };
    const Case cases[] = {
        {600, false, kCard, 1},
        {600, true, u"@device:pnp:\\\\?\\pci#card", E_ACCESSDENIED},
        {559, true, kCard, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},  // 556 + 4 would overrun
        {0, true, kCard, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
        {65537, true, kCard, HRESULT_FROM_WIN32(ERROR_MORE_DATA)},  // longer than is read
    };
    for (const Case& c : cases) {
        Install(c.blockSize, c.takesSetting);
        haldor::devices::testing::ClearDeviceJournal();
        CVideoPlaceGlobalCam camera;
        EXPECT_EQ(
            ApplyCaptureCardSetting(Filter<IBaseFilter>(kCard).Get(), CString(c.device), camera),
            c.result)
            << "case " << (&c - cases);
        EXPECT_TRUE(DeviceJournal().empty()) << "case " << (&c - cases);
    }
}

class SignalDetectionTest : public CaptureDeviceQuirksTest {
protected:
    // A card with inputs composite (0), S-Video (1), audio line (2) and component (3); its
    // video output is routed to `route`, and only `withSignal` carry a picture.
    ComPtr<PartsGraph> Install(const char16_t* filterName, long route,
                               std::vector<long> withSignal) {
        DeviceEntry card = Card(kCard, filterName);
        card.horizontalLocked = 0;
        card.inputsWithSignal = std::move(withSignal);
        CrossbarEntry crossbar;
        crossbar.inputs = {{PhysConn_Video_Composite, -1},
                           {PhysConn_Video_SVideo, -1},
                           {PhysConn_Audio_Line, -1},
                           {PhysConn_Video_YRYBY, -1}};
        crossbar.outputs = {{PhysConn_Video_VideoDecoder, -1}};
        crossbar.routing = {route};
        card.crossbars = {crossbar};
        CatalogueBuilder().Device(card).Install();
        ComPtr<PartsGraph> graph(new PartsGraph);
        graph->m_parts[u"Live:VideoSource"] = Filter<IUnknown>(kCard);
        graph->m_parts[u"Live:VideoCrossbar1"] = Crossbar(kCard);
        haldor::devices::testing::ClearDeviceJournal();
        return graph;
    }
    static long RoutedInput() {
        return haldor::devices::FindDevice(kCard)->crossbars[0].routing[0];
    }
};

TEST_F(SignalDetectionTest, TheFirstVideoInputWithAPictureIsKept) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    const ComPtr<PartsGraph> graph = Install(u"Capture Card", 0, {3});
    haldor::testing::WaitingCall call([&] { return DetectCrossbarSignal(graph.Get()); });
    EXPECT_EQ(call.ResultSteppingTheClock(50), 0);
    EXPECT_EQ(Routes(), (std::vector<std::string>{"0:0,0", "0:0,1", "0:0,3"}));
    EXPECT_EQ(RoutedInput(), 3);
}

TEST_F(SignalDetectionTest, WithoutAPictureTheRouteIsRestored) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    const ComPtr<PartsGraph> graph = Install(u"Capture Card", 1, {});
    haldor::testing::WaitingCall call([&] { return DetectCrossbarSignal(graph.Get()); });
    EXPECT_EQ(call.ResultSteppingTheClock(50), 1);
    EXPECT_EQ(Routes(), (std::vector<std::string>{"0:0,0", "0:0,1", "0:0,3", "0:0,1"}));
    EXPECT_EQ(RoutedInput(), 1);
    EXPECT_GE(GetTickCount64(), 3 * 250u) << "a second look after 250 ms at each input";
}

TEST_F(SignalDetectionTest, ALockedSignalAndTheExcludedCardsAreLeftAlone) {
    struct Case {
        const char16_t* filterName;
        std::vector<long> withSignal;
        HRESULT result;
        std::vector<std::string> routes;
    };
    const std::vector<Case> cases = {
        {u"Capture Card", {0}, 0, {}},                                     // already locked
        {u"AVerMedia HD C985 Capture", {3}, 1, {}},                        // never re-routed
        {u"AVerMedia C875", {3}, 1, {}},                                   // never re-routed
        {u"Capture AVerMedia C985", {3}, 0, {"0:0,0", "0:0,1", "0:0,3"}},  // another maker's name
    };
    for (const Case& c : cases) {
        haldor::testing::Watchdog watchdog;
        haldor::ManualClock clock;
        const ComPtr<PartsGraph> graph = Install(c.filterName, 0, c.withSignal);
        haldor::testing::WaitingCall call([&] { return DetectCrossbarSignal(graph.Get()); });
        EXPECT_EQ(call.ResultSteppingTheClock(50), c.result) << "case " << (&c - cases.data());
        EXPECT_EQ(Routes(), c.routes) << "case " << (&c - cases.data());
    }
    EXPECT_EQ(DetectCrossbarSignal(nullptr), E_POINTER);
    ComPtr<PartsGraph> empty(new PartsGraph);
    EXPECT_EQ(DetectCrossbarSignal(empty.Get()), 1);
}

// {1BD55918-BAF5-4781-8D76-E0A0A5E1D2B8}
constexpr GUID kInputSizeSet{
    0x1BD55918, 0xBAF5, 0x4781, {0x8D, 0x76, 0xE0, 0xA0, 0xA5, 0xE1, 0xD2, 0xB8}};
// {A1DFC885-1DFB-4A70-8F99-A5CBAF52ACC4}
constexpr GUID kSignalInfoSet{
    0xA1DFC885, 0x1DFB, 0x4A70, {0x8F, 0x99, 0xA5, 0xCB, 0xAF, 0x52, 0xAC, 0xC4}};

std::vector<BYTE> Block(std::initializer_list<int32_t> fields) {
    std::vector<BYTE> block(fields.size() * 4);
    std::memcpy(block.data(), std::data(fields), block.size());
    return block;
}

class InputSizeTest : public CaptureDeviceQuirksTest {
protected:
    ComPtr<IKsPropertySet> Install(const char16_t* filterName, std::vector<KsValueEntry> values) {
        DeviceEntry card = Card(kCard, filterName);
        card.ksValues = std::move(values);
        CatalogueBuilder().Device(card).Install();
        return Filter<IKsPropertySet>(kCard);
    }
};

TEST_F(InputSizeTest, TheReportedInputSizeIsComparedAndKept) {
    struct Case {
        const char16_t* filterName;
        LONG inputWidth;
        LONG inputHeight;
        LONG outputWidth;
        LONG outputHeight;
        INT result;
        INT keptWidth;
        INT keptHeight;
    };
    const Case cases[] = {
        {u"Capture Card", 1280, 720, 1920, 1080, 1, 1280, 720},
        {u"Capture Card", 1920, 1080, 1920, 1080, 0, 1920, 1080},
        // This card scales full HD down itself when the output is no larger than 720p.
        {u"AVerMedia HD C985", 1920, 1080, 1280, 720, 1, 1280, 720},
        {u"AVerMedia HD C985", 1920, 1080, 1920, 1080, 0, 1920, 1080},
        {u"Capture AVerMedia C985", 1920, 1080, 1280, 720, 0, 1920, 1080},
    };
    // The card takes the program's output format and answers with its input size: the write
    // is accepted without changing what the card reports.
    haldor::devices::testing::ScriptDeviceCall(
        {kCard, "KsProperty", "", S_OK, haldor::devices::testing::Blocking::None, -1});
    for (const Case& c : cases) {
        KsValueEntry size{kInputSizeSet, 0, {}, {}, Block({2, c.inputWidth, c.inputHeight, 0})};
        const ComPtr<IKsPropertySet> properties = Install(c.filterName, {size});
        CVideoPlaceGlobalCam camera;
        camera.width = 1280;
        camera.height = 720;
        EXPECT_EQ(CheckCaptureInputSize(camera, properties.Get(), 1280, 720,
                                        {c.outputWidth, c.outputHeight, 333333}),
                  c.result)
            << "case " << (&c - cases);
        EXPECT_EQ(camera.width, c.keptWidth) << "case " << (&c - cases);
        EXPECT_EQ(camera.height, c.keptHeight) << "case " << (&c - cases);
    }
}

TEST_F(InputSizeTest, OlderCardsAnswerThroughTheSignalInformation) {
    std::vector<BYTE> info = Block({2, 0, 0});
    info.resize(14);
    const uint16_t size[] = {720, 576};
    std::memcpy(info.data() + 4, size, sizeof(size));
    const ComPtr<IKsPropertySet> properties =
        Install(u"Capture Card", {{kSignalInfoSet, 20, {}, {}, info}});
    CVideoPlaceGlobalCam camera;
    EXPECT_EQ(CheckCaptureInputSize(camera, properties.Get(), 720, 480, {1280, 720, 333333}), 0);
    EXPECT_EQ(camera.width, 720);
    EXPECT_EQ(camera.height, 576);
    EXPECT_EQ(CheckCaptureInputSize(camera, properties.Get(), 720, 576, {1280, 720, 333333}), 1);

    const ComPtr<IKsPropertySet> silent =
        Install(u"Capture Card", {{kCaptureSignalPropertySet, 1, {}, {}, {}}});
    EXPECT_TRUE(FAILED(CheckCaptureInputSize(camera, silent.Get(), 720, 576, {1280, 720, 0})));
}

class SignalPollTest : public CaptureDeviceQuirksTest {
protected:
    void Install(long decoderInputType, int32_t code) {
        DeviceEntry card = Card(kCard, u"Capture Card");
        CrossbarEntry crossbar;
        crossbar.inputs = {{PhysConn_Video_Composite, -1}, {decoderInputType, -1}};
        crossbar.outputs = {{PhysConn_Audio_AudioDecoder, -1}, {PhysConn_Video_VideoDecoder, -1}};
        crossbar.routing = {-1, 1};
        card.crossbars = {crossbar};
        card.ksValues = {{kCaptureSignalPropertySet, 1, {}, {}, Block({code, 0, 0, 0, 0})},
                         {kCaptureSignalPropertySet, 2, {}, {}, Block({code + 100, 0, 0, 0, 0})}};
        CatalogueBuilder().Device(card).Install();
    }
    INT Poll(CVideoPlaceGlobalCam& camera) {
        return PollCaptureSignalProperty(camera, Crossbar(kCard).Get(),
                                         Filter<IKsPropertySet>(kCard).Get());
    }
};

TEST_F(SignalPollTest, TheFirstCodeIsRecordedAndOnlyAChangeToANonZeroCodeAsksForARebuild) {
    CVideoPlaceGlobalCam camera;
    ASSERT_EQ(camera.aux1, -1);
    Install(PhysConn_Video_YRYBY, 7);
    EXPECT_EQ(Poll(camera), 1);
    EXPECT_EQ(camera.aux1, 7);
    EXPECT_EQ(Poll(camera), 1);
    Install(PhysConn_Video_YRYBY, 0);
    EXPECT_EQ(Poll(camera), 1) << "no signal never asks for a rebuild";
    Install(PhysConn_Video_YRYBY, 9);
    EXPECT_EQ(Poll(camera), 0);
    EXPECT_EQ(camera.aux1, 9);
    Install(PhysConn_Video_SerialDigital, 9);  // the serial input reads property 2: code 109
    EXPECT_EQ(Poll(camera), 0);
    EXPECT_EQ(camera.aux1, 109);
    Install(PhysConn_Video_Composite, 9);
    EXPECT_EQ(Poll(camera), E_FAIL);
}

}  // namespace capture_device_quirks_test
