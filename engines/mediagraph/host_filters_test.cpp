#include "engines/mediagraph/host_filters.h"

#include "engines/mediagraph/media_graph_test_support.h"
#include "platform/base/guid_text.h"

namespace haldor::mediagraph::testing {
namespace {

using HostFilters = MediaGraphTest;

template <class Interface>
ComPtr<Interface> Create(const CLSID& clsid) {
    ComPtr<Interface> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, uuidof<Interface>(),
                               reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
    return object;
}

std::vector<std::string> Entries(const std::string& object) {
    std::vector<std::string> entries;
    for (const JournalEntry& entry : media_graph_testing::FilterJournal().Entries()) {
        if (entry.object == object) {
            entries.push_back(entry.operation + " " + entry.arguments);
        }
    }
    return entries;
}

TEST_F(HostFilters, FrameRateConverterKeepsItsSixSettingsInOrder) {
    ComPtr<IJXFrameRateConv> converter = Create<IJXFrameRateConv>(CLSID_JXFrameRateConverter);
    converter->SetEnabled(1);
    converter->SetFrameTime(333333);
    converter->SetFrameTimeMode(2);
    converter->SetModeResetTime(50000000);
    converter->SetEventCode(0x8003);
    converter->SetMaxInsertedFrames(3);
    EXPECT_EQ(
        Entries("JXFrameRateConv"),
        (std::vector<std::string>{"SetInt enabled=1", "SetInt64 frametime=333333",
                                  "SetInt frametimemode=2", "SetInt64 frametimemodereset=50000000",
                                  "SetInt eventcode=32771", "SetInt frametimemaxinsertframes=3"}));
    ComPtr<IJXEffectSettings> settings;
    ASSERT_EQ(converter->QueryInterface(uuidof<IJXEffectSettings>(),
                                        reinterpret_cast<void**>(settings.GetAddressOf())),
              S_OK);
    LONG mode = 0;
    EXPECT_EQ(settings->GetInt(u"FrameTimeMode", &mode), S_OK);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(settings->GetInt(u"unknown", &mode), E_INVALIDARG);
}

TEST_F(HostFilters, FlagBitsAreSetClearedAndTestedAsAWholeMask) {
    ComPtr<IJXFilterProp> flags = Create<IJXFilterProp>(CLSID_JXStreamSchedule);
    EXPECT_EQ(flags->SetFlagBits(0x20000000000ULL), S_OK);
    EXPECT_EQ(flags->SetFlagBits(1), S_OK);
    EXPECT_EQ(flags->TestFlagBits(0x20000000001ULL), S_OK);
    EXPECT_EQ(flags->TestFlagBits(0x3), S_FALSE);
    EXPECT_EQ(flags->ClearFlagBits(1), S_OK);
    ULONGLONG word = 0;
    EXPECT_EQ(flags->GetFlags(&word), S_OK);
    EXPECT_EQ(word, 0x20000000000ULL);
    EXPECT_EQ(flags->SetFlags(4), S_OK);
    flags->GetFlags(&word);
    EXPECT_EQ(word, 4u);
    EXPECT_EQ(flags->GetFlags(nullptr), E_POINTER);
}

TEST_F(HostFilters, StreamDelayTakesItsConfigurationAndKeepsOneDumpSource) {
    ComPtr<IBaseFilter> filter = Create<IBaseFilter>(CLSID_JXStreamDelay);
    ComPtr<IJXEffectSettings> settings;
    ASSERT_EQ(filter->QueryInterface(uuidof<IJXEffectSettings>(),
                                     reinterpret_cast<void**>(settings.GetAddressOf())),
              S_OK);
    EXPECT_EQ(settings->Configure(u"<configuration enable=\"1\" delay=\"1000000\" />"), S_OK);
    LONG delay = 0;
    EXPECT_EQ(settings->GetInt(u"delay", &delay), S_OK);
    EXPECT_EQ(delay, 1000000);
    EXPECT_EQ(settings->Configure(u"<other />"), E_INVALIDARG);
    EXPECT_EQ(settings->Configure(u"<configuration"), E_INVALIDARG);
    EXPECT_EQ(settings->GetInt(u"delay", &delay), S_OK);  // a refused text changes nothing

    ComPtr<IJXStreamDelayControl> control;
    ASSERT_EQ(filter->QueryInterface(uuidof<IJXStreamDelayControl>(),
                                     reinterpret_cast<void**>(control.GetAddressOf())),
              S_OK);
    ComPtr<IUnknown> first, second;
    EXPECT_EQ(control->GetDumpSource(first.GetAddressOf()), S_OK);
    EXPECT_EQ(control->GetDumpSource(second.GetAddressOf()), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    FILTER_INFO info{};
    EXPECT_EQ(filter->QueryFilterInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.achName), u"JXStreamDelay");
}

TEST_F(HostFilters, OutputsRecordTheirDriverAndTheEncoderItsCodec) {
    for (const CLSID& clsid : {CLSID_JXVirtualCameraOutput, CLSID_JXCustomAudioRenderer}) {
        ComPtr<IJXDeviceTarget> target = Create<IJXDeviceTarget>(clsid);
        GUID driver{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        EXPECT_EQ(target->SetDeviceId(driver), S_OK);
        ComPtr<IJXEffectSettings> settings;
        target->QueryInterface(uuidof<IJXEffectSettings>(),
                               reinterpret_cast<void**>(settings.GetAddressOf()));
        BSTR text = nullptr;
        ASSERT_EQ(settings->GetText(u"device", &text), S_OK);
        EXPECT_EQ(std::u16string(text), UuidToStringW(driver));
        SysFreeString(text);
    }
    ComPtr<IJXVideoEncoder> encoder = Create<IJXVideoEncoder>(CLSID_JXVideoEncoder);
    EXPECT_EQ(encoder->SetCodecName(u"libx264ext"), S_OK);
    EXPECT_EQ(encoder->SetCodecParameters(u"ctx:b:400000&ctx:g:4"), S_OK);
    EXPECT_EQ(encoder->SetCodecName(u""), E_INVALIDARG);
    EXPECT_EQ(Entries("VideoEncoder"),
              (std::vector<std::string>{"Configure codec=libx264ext",
                                        "Configure parameters=ctx:b:400000&ctx:g:4"}));
    // The writers reading the encoder's graph take its settings from here.
    ComPtr<IJXEffectSettings> encoderSettings;
    encoder->QueryInterface(uuidof<IJXEffectSettings>(),
                            reinterpret_cast<void**>(encoderSettings.GetAddressOf()));
    BSTR codec = nullptr;
    ASSERT_EQ(encoderSettings->GetText(u"parameters", &codec), S_OK);
    EXPECT_EQ(std::u16string(codec), u"ctx:b:400000&ctx:g:4");
    SysFreeString(codec);
}

TEST_F(HostFilters, ProbedEffectClassesAreRegistered) {
    const char16_t* classes[] = {u"{D54AA1A0-6FBB-498F-BD79-627B5FBF16D9}",
                                 u"{B1367E5A-7B46-44F8-B8DD-AEA973561E75}",
                                 u"{65014ED9-3651-483A-94AA-0DDDE28B6154}"};
    for (const char16_t* text : classes) {
        CLSID clsid;
        ASSERT_EQ(CLSIDFromString(text, &clsid), S_OK);
        ComPtr<IBaseFilter> filter = Create<IBaseFilter>(clsid);
        ASSERT_TRUE(filter);
        CLSID reported{};
        EXPECT_EQ(filter->GetClassID(&reported), S_OK);
        EXPECT_EQ(reported, clsid);
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
